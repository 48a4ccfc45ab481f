#include "platform/TalVolumeInformation.h"

#include "platform/TalDriveType.h"
#include "platform/TalMountTable.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <sys/statvfs.h>

namespace
{
std::uint32_t FileSystemSerial(const std::string& rootPath)
{
    struct statvfs info = {};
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
    volume.DriveType = TalDriveType::OfFileSystem(volume.FileSystemType, volume.Device,
                                                  TalDriveType::IsRemovableDevice(volume.Device));
    return volume;
}
} // namespace

TalVolumeInformation TalVolumeInformation::ForPath(const std::string& path)
{
    return FromStorage(QStorageInfo(QString::fromStdString(path)));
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
        if (volume.Valid && !TalMountTable::IsPseudo(volume.FileSystemType))
            volumes.push_back(std::move(volume));
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const TalVolumeInformation& a, const TalVolumeInformation& b)
              { return a.RootPath < b.RootPath; });
    return volumes;
}
