#pragma once

#include <Qt>

// What a row of the file list LVFiles stands for, kept on the item of its
// first column: the kind (1 volume, 2 folder, 3 file) and the volume's Id.
// The catalog actions read these to follow a selected volume into the tree.
constexpr int FileListKindRole = Qt::UserRole + 1;
constexpr int FileListVolumeIdRole = Qt::UserRole + 2;
