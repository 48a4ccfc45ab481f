#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TalMountTable;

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
    // Every mounted file system a user can catalog, by mount point: all that
    // /proc/self/mountinfo holds (removable drives, network mounts, tmpfs as
    // under /dev/shm) but the kernel's pseudo file systems, what is mounted
    // inside /proc or /sys, and files mounted over files. A point mounted over
    // twice is listed once.
    static std::vector<TalVolumeInformation> MountedVolumes();
    // The same from a mount table and labels by device (LabelsIn).
    static std::vector<TalVolumeInformation>
    MountedVolumes(const TalMountTable& table, const std::map<std::string, std::string>& labels);
    // The labels of a folder of links named by label, as udev keeps them in
    // /dev/disk/by-label ("My\x20Disk" -> ../../sdb1), by the canonical path
    // of the device each leads to.
    static std::map<std::string, std::string> LabelsIn(const std::string& folder);
};
