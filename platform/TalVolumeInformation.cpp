/*
 * Describes mounted file systems in two ways. ForPath asks QStorageInfo about one path, while
 * MountedVolumes filters the kernel mount table itself. Both paths fill the serial from statvfs
 * and the drive type from TalDriveType, passing whether the device is removable. MountedVolumes
 * drops pseudo types and anything at or below a proc or sysfs mount point, keeps the last mount
 * per point, then drops points that are not folders. Labels come from a map keyed by canonical
 * device path, which LabelsIn builds from udev's label links.
 */
#include "platform/TalVolumeInformation.h"

#include "platform/TalDirectoryLister.h"
#include "platform/TalDriveType.h"
#include "platform/TalMountTable.h"
#include "platform/TalPathDelimiter.h"

#include <QStorageInfo>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace
{
std::uint32_t FileSystemSerial(const std::string& rootPath)
{
    struct statvfs info = {};
    if (statvfs(rootPath.c_str(), &info) != 0)
        return 0;
    // Only the low 32 bits of f_fsid are kept, so ids that differ only in their high bits give the
    // same serial. A failed statvfs gives 0.
    return static_cast<std::uint32_t>(info.f_fsid & 0xFFFFFFFFu);
}

TalVolumeInformation FromStorage(const QStorageInfo& storage)
{
    TalVolumeInformation volume;
    // Returning the default object leaves Valid false, Serial 0 and DriveType 1, the Fixed code.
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

// udev writes a blank and other unsafe bytes of a label as \x and two hex digits.
std::string UnescapeLabel(const std::string& name)
{
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const auto hex = [&name](std::size_t at)
        { return at < name.size() && std::isxdigit(static_cast<unsigned char>(name[at])) != 0; };
        if (name[i] == '\\' && i + 1 < name.size() && name[i + 1] == 'x' && hex(i + 2) &&
            hex(i + 3))
        {
            // Worked example: "My\x20Disk" decodes "20" in base 16 to 32, a blank, giving "My
            // Disk". i += 3 plus the loop's ++i skips all four characters.
            label += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            i += 3;
        }
        else
            label += name[i];
    }
    return label;
}

std::string Canonical(const std::string& path)
{
    // realpath resolves links and relative parts, so a by-label link and "/dev/sdb1" meet on one
    // key. When it fails, for example for a source like "tmpfs" that is no file, the text is kept
    // and the label lookup just misses.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string canonical(resolved);
    std::free(resolved);
    return canonical;
}

bool IsFolder(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsAtOrBelow(const std::string& path, const std::string& folder)
{
    // Worked example: "/mnt/data" is below "/mnt" because the prefix is followed by '/'. "/mntx"
    // is not, because 'x' follows. Every absolute path is below "/".
    return path == folder ||
           (path.rfind(folder, 0) == 0 &&
            (folder == TalPathDelimiterText || path[folder.size()] == TalPathDelimiter));
}
} // namespace

TalVolumeInformation TalVolumeInformation::ForPath(const std::string& path)
{
    return FromStorage(QStorageInfo(QString::fromStdString(path)));
}

std::vector<TalVolumeInformation> TalVolumeInformation::MountedVolumes()
{
    return MountedVolumes(TalMountTable::Read(), LabelsIn("/dev/disk/by-label"));
}

std::vector<TalVolumeInformation>
TalVolumeInformation::MountedVolumes(const TalMountTable& table,
                                     const std::map<std::string, std::string>& labels)
{
    // What lies inside /proc and /sys shows the kernel's state, whatever its type
    // (tmpfs at /sys/fs/cgroup, or over /proc/acpi in a container).
    std::vector<std::string> stateViews;
    // The state views are collected from the whole table first, so a proc or sysfs mount listed
    // after an inner mount still hides it.
    for (const TalMountTable::Mount& mount : table.GetMounts())
        if (mount.Type == "proc" || mount.Type == "sysfs")
            stateViews.push_back(mount.MountPoint);
    // Keying by mount point lets a later mount overwrite an earlier one, and yields the volumes
    // sorted by path.
    std::map<std::string, TalVolumeInformation> byPoint;
    for (const TalMountTable::Mount& mount : table.GetMounts())
    {
        if (TalMountTable::IsPseudo(mount.Type) ||
            std::any_of(stateViews.begin(), stateViews.end(),
                        [&mount](const std::string& view)
                        { return IsAtOrBelow(mount.MountPoint, view); }))
            continue;
        TalVolumeInformation volume;
        volume.Valid = true;
        volume.RootPath = mount.MountPoint;
        volume.FileSystemType = mount.Type;
        volume.Device = mount.Source;
        // The source is canonicalised the same way as the keys LabelsIn builds, so "/dev/sdb1" and
        // a link to it find the same label.
        const auto label = labels.find(Canonical(mount.Source));
        if (label != labels.end())
            volume.Label = label->second;
        // A later mount over the same point hides the earlier one.
        byPoint[mount.MountPoint] = std::move(volume);
    }
    std::vector<TalVolumeInformation> volumes;
    for (auto& [point, volume] : byPoint)
    {
        // Files mounted over files (as containers do for /etc/hosts) are no place to catalog.
        if (!IsFolder(point))
            continue;
        // Serial and drive type are filled only for points that survive, so statvfs and the
        // removable check run once per listed volume.
        volume.Serial = FileSystemSerial(point);
        volume.DriveType = TalDriveType::OfFileSystem(
            volume.FileSystemType, volume.Device, TalDriveType::IsRemovableDevice(volume.Device));
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::map<std::string, std::string> TalVolumeInformation::LabelsIn(const std::string& folder)
{
    std::map<std::string, std::string> labels;
    TalDirectoryLister lister;
    // When the folder cannot be opened, as on a system with no labelled disks, the map is empty
    // and every volume keeps an empty label.
    if (!lister.Open(folder, TalDirectoryLister::Detail::KindOnly))
        return labels;
    TalDirectoryEntry entry;
    while (lister.Next(entry))
        if (entry.Name != "." && !entry.IsFolder())
            labels[Canonical(folder + TalPathDelimiter + entry.Name)] = UnescapeLabel(entry.Name);
    return labels;
}
