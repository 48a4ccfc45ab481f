#pragma once

#include <cstdint>
#include <string>

// Our answer in place of the Windows drive type: which kind of medium holds a
// path, found in the mount table. Codes as the catalogs store them.
class TalDriveType
{
  public:
    static constexpr std::uint8_t Removable = 0; // removable medium or RAM disk
    static constexpr std::uint8_t Fixed = 1;     // also every unknown case
    static constexpr std::uint8_t Network = 2;
    static constexpr std::uint8_t Optical = 3;

    // The medium of the file system mounted at an absolute path, or at the
    // nearest existing folder above it; Fixed when nothing is found.
    static std::uint8_t OfMountedPath(const std::string& absolutePath);

    // The code for a file-system kind as the mount table names it ("nfs4",
    // "fuse.sshfs", "iso9660"...), its device, and its block device's removable flag.
    static std::uint8_t OfFileSystem(const std::string& fileSystemType, const std::string& device,
                                     bool removableDevice);

    // Whether the block device (a /dev path, links allowed) is marked removable
    // by the kernel, or is a partition of such a device; false when unknown.
    static bool IsRemovableDevice(const std::string& devicePath);
};
