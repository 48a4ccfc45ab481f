/*
 * Checks how a path or a mounted file system is classed as fixed, removable, network or optical.
 * TalDriveType::OfFileSystem decides from the file system type, the device name and the removable
 * flag. DriveTypeOfPath is tried on strings with no mount to find, and against the mounts Qt lists
 * on this machine.
 */
#include "core/DriveType.h"

#include "platform/TalDriveType.h"

#include <QStorageInfo>
#include <gtest/gtest.h>

TEST(DriveType, PathsWithoutADrivePartAreFixed)
{
    for (const char* path : {"", "   ", "relative/folder", "./x", "C:\\Windows"})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(DriveTypeOfPath(path), TalDriveType::Fixed);
    }
}

TEST(DriveType, FileSystemKinds)
{
    const struct
    {
        const char* type;
        const char* device;
        bool removable;
        std::uint8_t code;
    } cases[] = {
        {"ext4", "/dev/sda1", false, TalDriveType::Fixed},
        {"overlay", "overlay", false, TalDriveType::Fixed},
        {"vfat", "/dev/sdb1", true, TalDriveType::Removable},
        {"tmpfs", "tmpfs", false, TalDriveType::Removable}, // RAM disk
        {"nfs4", "server:/export", false, TalDriveType::Network},
        {"cifs", "//server/share", false, TalDriveType::Network},
        {"fuse.sshfs", "user@host:", false, TalDriveType::Network},
        {"iso9660", "/dev/sr0", true, TalDriveType::Optical},
        {"udf", "/dev/loop3", false, TalDriveType::Optical},
        {"ext4", "/dev/sr1", false, TalDriveType::Optical},
        {"ext4", "/dev/mapper/srv-data", false, TalDriveType::Fixed},
    };
    // The device can outweigh the type: ext4 on /dev/sr1 counts as optical, while
    // /dev/mapper/srv-data stays fixed although its name contains sr. tmpfs is removable, and udf
    // is optical even on a loop device.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(TalDriveType::OfFileSystem(c.type, c.device, c.removable), c.code);
    }
}

TEST(DriveType, MountedFileSystemsOfThisMachine)
{
    // The root and a path below it that does not exist share their medium.
    EXPECT_EQ(DriveTypeOfPath("/"), DriveTypeOfPath("/no/such/folder/here"));
    // Spaces around the path are ignored.
    EXPECT_EQ(DriveTypeOfPath("  /  "), DriveTypeOfPath("/"));
    int checked = 0;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    {
        const QByteArray type = volume.fileSystemType();
        // 0xFF marks a mount the test makes no prediction for. Only network and optical types,
        // which the type name alone settles, are checked.
        std::uint8_t expected = 0xFF;
        if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "fuse.sshfs")
            expected = TalDriveType::Network;
        else if (type == "iso9660" || type == "udf")
            expected = TalDriveType::Optical;
        if (expected == 0xFF)
            continue;
        SCOPED_TRACE(volume.rootPath().toStdString());
        EXPECT_EQ(DriveTypeOfPath(volume.rootPath().toStdString()), expected);
        ++checked;
    }
    // With no such mount nothing was compared, so the test is skipped rather than reported as
    // passed.
    if (checked == 0)
        GTEST_SKIP() << "no network or optical file system is mounted here";
}
