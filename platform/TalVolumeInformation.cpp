#include "platform/TalVolumeInformation.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <sys/statvfs.h>

namespace
{
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The removable flag of the block device, looked up for the whole disk
// when the device is a partition.
bool IsRemovableDevice(const std::string& device)
{
    if (!StartsWith(device, "/dev/"))
        return false;
    char resolved[PATH_MAX];
    if (realpath(device.c_str(), resolved) == nullptr)
        return false;
    const char* base = std::strrchr(resolved, '/');
    if (base == nullptr)
        return false;
    const std::string blockEntry = std::string("/sys/class/block") + base;
    char sysPath[PATH_MAX];
    if (realpath(blockEntry.c_str(), sysPath) == nullptr)
        return false;
    std::string folder = sysPath;
    if (QFileInfo::exists(QString::fromStdString(folder + "/partition")))
        folder = folder.substr(0, folder.rfind('/'));
    std::ifstream flag(folder + "/removable");
    int removable = 0;
    return (flag >> removable) && removable == 1;
}

std::uint32_t FileSystemSerial(const std::string& rootPath)
{
    struct statvfs info
    {
    };
    if (statvfs(rootPath.c_str(), &info) != 0)
        return 0;
    return static_cast<std::uint32_t>(info.f_fsid & 0xFFFFFFFFu);
}

TalVolumeInformation FromStorage(const QStorageInfo& storage)
{
    TalVolumeInformation volume;
    if (!storage.isValid() || !storage.isReady())
        return volume;
    volume.Valid = true;
    volume.RootPath = storage.rootPath().toStdString();
    volume.Label = storage.name().toStdString();
    volume.FileSystemType = storage.fileSystemType().toStdString();
    volume.Device = storage.device().toStdString();
    volume.Serial = FileSystemSerial(volume.RootPath);
    volume.DriveType =
        TalVolumeInformation::ClassifyDriveType(volume.FileSystemType, volume.Device);
    return volume;
}

bool IsPseudoFileSystem(const std::string& type)
{
    static const std::array<std::string_view, 21> pseudo = {
        "proc",    "sysfs",       "devpts", "devtmpfs", "cgroup",     "cgroup2",   "securityfs",
        "debugfs", "tracefs",     "pstore", "bpf",      "mqueue",     "hugetlbfs", "configfs",
        "fusectl", "binfmt_misc", "autofs", "efivarfs", "rpc_pipefs", "nsfs",      "selinuxfs"};
    return std::find(pseudo.begin(), pseudo.end(), type) != pseudo.end();
}
} // namespace

std::int32_t TalVolumeInformation::ClassifyDriveType(const std::string& fileSystemType,
                                                     const std::string& device)
{
    static const std::array<std::string_view, 10> network = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "fuse.sshfs", "sshfs"};
    if (std::find(network.begin(), network.end(), fileSystemType) != network.end())
        return Network;
    if (fileSystemType == "iso9660" || fileSystemType == "udf")
        return Optical;
    if (fileSystemType == "tmpfs" || fileSystemType == "ramfs")
        return Removable;
    if (IsRemovableDevice(device))
        return Removable;
    return Fixed;
}

TalVolumeInformation TalVolumeInformation::ForPath(const std::string& path)
{
    return FromStorage(QStorageInfo(QString::fromStdString(path)));
}

std::int32_t TalVolumeInformation::DriveTypeOfPath(const std::string& path)
{
    const TalVolumeInformation volume = ForPath(path);
    return volume.Valid ? volume.DriveType : Fixed;
}

std::vector<TalVolumeInformation> TalVolumeInformation::MountedVolumes()
{
    std::vector<TalVolumeInformation> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
    {
        // Files mounted over files (as containers do for /etc/hosts) are no place to catalog.
        if (!QFileInfo(storage.rootPath()).isDir())
            continue;
        TalVolumeInformation volume = FromStorage(storage);
        if (volume.Valid && !IsPseudoFileSystem(volume.FileSystemType))
            volumes.push_back(std::move(volume));
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const TalVolumeInformation& a, const TalVolumeInformation& b)
              { return a.RootPath < b.RootPath; });
    return volumes;
}
