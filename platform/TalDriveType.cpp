/*
 * Classifies where a path lives as network, optical, removable or fixed. OfMountedPath finds the
 * mount through QStorageInfo, and IsRemovableDevice reads the kernel's removable flag under
 * /sys/class/block. OfFileSystem weighs the file-system type, the device name and that flag in a
 * fixed order.
 */
#include "platform/TalDriveType.h"

#include <QStorageInfo>
#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace
{
constexpr std::array<std::string_view, 17> NetworkFileSystems = {
    "nfs",   "nfs4",       "cifs",        "smb3",      "smbfs",         "ncpfs",
    "afs",   "ceph",       "9p",          "lustre",    "davfs",         "glusterfs",
    "sshfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs"};
constexpr std::array<std::string_view, 2> OpticalFileSystems = {"iso9660", "udf"};
constexpr std::array<std::string_view, 2> MemoryFileSystems = {"tmpfs", "ramfs"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, const std::string& name)
{
    for (const std::string_view candidate : names)
        if (candidate == name)
            return true;
    return false;
}

// Optical drives are sr0, sr1... whatever file system the disc holds.
bool IsOpticalDeviceName(const std::string& name)
{
    // The name must be "sr" followed by at least one digit: "sr0" and "sr12" match, "sr" and "sra"
    // do not.
    if (name.size() < 3 || !name.starts_with("sr"))
        return false;
    for (std::size_t i = 2; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

bool ReadsOne(const std::filesystem::path& file)
{
    // A missing or unreadable file gives false, as does any first character other than '1'.
    std::ifstream in(file);
    char value = '0';
    return in >> value && value == '1';
}
} // namespace

std::uint8_t TalDriveType::OfFileSystem(const std::string& fileSystemType,
                                        const std::string& device, bool removableDevice)
{
    // Network wins over every other test; a device written "//server/share" counts as network
    // whatever its type.
    if (Contains(NetworkFileSystems, fileSystemType) || device.starts_with("//"))
        return Network;
    const std::string deviceName = std::filesystem::path(device).filename().string();
    if (Contains(OpticalFileSystems, fileSystemType) || IsOpticalDeviceName(deviceName))
        return Optical;
    // Memory file systems are reported as removable.
    if (Contains(MemoryFileSystems, fileSystemType) || removableDevice)
        return Removable;
    return Fixed;
}

bool TalDriveType::IsRemovableDevice(const std::string& devicePath)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!devicePath.starts_with("/dev/"))
        return false;
    // Resolves links such as the names under /dev/disk, so the kernel's own device name reaches
    // sysfs; any failure reads as not removable.
    const fs::path device = fs::canonical(devicePath, error);
    if (error)
        return false;
    const fs::path block = fs::path("/sys/class/block") / device.filename();
    const fs::path sysfs = fs::canonical(block, error);
    if (error)
        return false;
    // A partition's flag lives with the whole disk, one folder up.
    if (fs::exists(sysfs / "partition", error))
        return ReadsOne(sysfs.parent_path() / "removable");
    return ReadsOne(sysfs / "removable");
}

std::uint8_t TalDriveType::OfMountedPath(const std::string& absolutePath)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path folder(absolutePath);
    // Walks up to the nearest existing folder and stops at the root: "/media/usb/new/file" with no
    // "new" asks about "/media/usb".
    while (!fs::exists(folder, error) && folder.has_relative_path())
        folder = folder.parent_path();
    const QStorageInfo storage(QString::fromStdString(folder.string()));
    // A path for which no mount is found counts as a fixed drive.
    if (!storage.isValid())
        return Fixed;
    const std::string device = storage.device().toStdString();
    return OfFileSystem(storage.fileSystemType().toStdString(), device, IsRemovableDevice(device));
}
