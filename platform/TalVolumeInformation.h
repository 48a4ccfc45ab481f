#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the system tells about the mounted file system that holds a path: the
// place of the drive letters, volume labels and serial numbers of other systems.
struct TalVolumeInformation
{
    bool Valid = false;         // false: nothing is mounted there or it cannot be examined
    std::string RootPath;       // the mount point
    std::string Label;          // the file-system label, empty when it has none
    std::uint32_t Serial = 0;   // 32 bits of the file-system id, 0 when unknown
    std::int32_t DriveType = 1; // code of TalDriveType
    std::string FileSystemType;
    std::string Device;

    // The file system holding path (which must exist).
    static TalVolumeInformation ForPath(const std::string& path);
    // Mounted file systems a user can catalog (folders, ready, not pseudo
    // file systems such as proc or cgroup), by mount point.
    static std::vector<TalVolumeInformation> MountedVolumes();
};
