#pragma once

// The host's path separator. Paths inside catalogs, archives and disc images
// are written with it; no other file spells it.
inline constexpr char TalPathSeparator = '/';
