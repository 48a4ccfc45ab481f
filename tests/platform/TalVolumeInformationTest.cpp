/*
 * Tests TalVolumeInformation: ForPath finds the mount holding a folder, MountedVolumes lists this
 * system's volumes, and its overload filters, merges and labels the mounts of a parsed table using
 * a folder of label links. The last test builds its table and devices under a temporary folder, so
 * its result does not depend on the machine.
 */
#include "platform/TalVolumeInformation.h"

#include "platform/TalMountTable.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(TalVolumeInformation, FindsTheFileSystemHoldingAFolder)
{
    TempDir dir;
    const TalVolumeInformation volume = TalVolumeInformation::ForPath(dir.Path().string());
    ASSERT_TRUE(volume.Valid);
    // The volume's root path is a prefix of the folder's path.
    EXPECT_EQ(dir.Path().string().rfind(volume.RootPath, 0), 0u);
    EXPECT_FALSE(volume.FileSystemType.empty());
    EXPECT_GE(volume.DriveType, 0);
    EXPECT_LE(volume.DriveType, 3);
    // A path that does not exist gives no volume, even though its parent does.
    EXPECT_FALSE(TalVolumeInformation::ForPath(dir.File("missing/deeper")).Valid);
}

TEST(TalVolumeInformation, MountedVolumesHoldTheRootAndNoPseudoFileSystems)
{
    const auto volumes = TalVolumeInformation::MountedVolumes();
    bool root = false;
    for (const TalVolumeInformation& volume : volumes)
    {
        SCOPED_TRACE(volume.RootPath);
        root = root || volume.RootPath == "/";
        EXPECT_NE(volume.FileSystemType, "proc");
        EXPECT_NE(volume.FileSystemType, "sysfs");
        EXPECT_NE(volume.FileSystemType, "cgroup");
    }
    EXPECT_TRUE(root);
}

// Every mount of the table is a place but the kernel's own file systems,
// what lies inside /proc or /sys, files mounted over files and points that
// are gone; a point mounted over twice is listed once; the label is the one
// udev gives the device, found through links.
TEST(TalVolumeInformation, MountedVolumesComeFromTheMountTable)
{
    TempDir dir;
    const std::string base = dir.Path().string();
    for (const char* folder : {"usb", "nas", "shm", "proc/acpi", "sys/fs/cgroup", "backup"})
        std::filesystem::create_directories(base + "/" + folder);
    dir.Write("hosts", "");
    dir.Write("sdb1", "");
    dir.Write("sdc1", "");
    std::filesystem::create_directories(base + "/by-label");
    // Label links use udev's \x20 escape for a space and point to the device files through
    // relative paths.
    std::filesystem::create_symlink("../sdb1", base + "/by-label/USB\\x20Stick");
    std::filesystem::create_symlink("../sdc1", base + "/by-label/Backup");
    // A second name for sdc1, used as the backup mount's source, so the Backup label matches only
    // after links are resolved.
    std::filesystem::create_symlink("sdc1", base + "/mapper-backup");

    // Trace: proc, sys and cgroup2 are pseudo; sys/fs/cgroup and proc/acpi lie under them; shm is
    // mounted twice; hosts is a file mounted on a file; gone does not exist. What remains is shm,
    // usb, nas and backup.
    const std::string table =
        "20 1 0:5 / " + base + "/proc rw - proc proc rw\n" +                         //
        "21 1 0:6 / " + base + "/sys rw - sysfs sysfs rw\n" +                        //
        "22 21 0:7 / " + base + "/sys/fs/cgroup rw - tmpfs tmpfs rw\n" +             //
        "23 20 0:8 / " + base + "/proc/acpi rw - tmpfs tmpfs rw\n" +                 //
        "24 1 0:9 / " + base + "/shm rw - tmpfs tmpfs rw\n" +                        //
        "25 1 0:10 / " + base + "/shm rw - tmpfs shm rw\n" +                         //
        "26 1 8:17 / " + base + "/usb rw - vfat " + base + "/sdb1 rw\n" +            //
        "27 1 0:11 / " + base + "/nas rw - nfs4 server:/export rw\n" +               //
        "28 1 8:33 /etc/hosts " + base + "/hosts rw - ext4 " + base + "/sdc1 rw\n" + //
        "29 1 0:12 / " + base + "/gone rw - ext4 /dev/sdd1 rw\n" +                   //
        "30 1 8:33 / " + base + "/backup rw - ext4 " + base + "/mapper-backup rw\n" +
        "31 1 0:13 / " + base + "/nas/cgroup rw - cgroup2 cgroup2 rw\n";
    const auto volumes = TalVolumeInformation::MountedVolumes(
        TalMountTable::Parse(table), TalVolumeInformation::LabelsIn(base + "/by-label"));
    std::vector<std::string> seen;
    for (const TalVolumeInformation& volume : volumes)
        seen.push_back(volume.RootPath.substr(base.size()) + " " + volume.FileSystemType + " [" +
                       volume.Label + "] " + std::to_string(volume.DriveType));
    // Ordered by root path, not by table order; vfat and ext4 on device files give 1, nfs4 gives 2
    // and tmpfs gives 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"/backup ext4 [Backup] 1", "/nas nfs4 [] 2",
                                              "/shm tmpfs [] 0", "/usb vfat [USB Stick] 1"}));
}
