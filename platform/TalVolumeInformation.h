#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the system tells about the mounted file system that holds a path: the
// place of the drive letters, volume labels and serial numbers of other systems.
struct TalVolumeInformation
{
    // Drive-type codes stored as a volume's Type.
    static constexpr std::int32_t Removable = 0; // also a RAM disk (tmpfs, ramfs)
    static constexpr std::int32_t Fixed = 1;     // also anything unknown
    static constexpr std::int32_t Network = 2;
    static constexpr std::int32_t Optical = 3;

    bool Valid = false;       // false: nothing is mounted there or it cannot be examined
    std::string RootPath;     // the mount point
    std::string Label;        // the file-system label, empty when it has none
    std::uint32_t Serial = 0; // 32 bits of the file-system id, 0 when unknown
    std::int32_t DriveType = Fixed;
    std::string FileSystemType;
    std::string Device;

    // The file system holding path (which must exist).
    static TalVolumeInformation ForPath(const std::string& path);
    // Drive-type code of the file system holding path; Fixed when unknown.
    static std::int32_t DriveTypeOfPath(const std::string& path);
    // The code for a file-system kind and its device; exposed for tests.
    static std::int32_t ClassifyDriveType(const std::string& fileSystemType,
                                          const std::string& device);
    // Mounted file systems a user can catalog (folders, ready, not pseudo
    // file systems such as proc or cgroup), by mount point.
    static std::vector<TalVolumeInformation> MountedVolumes();
};
