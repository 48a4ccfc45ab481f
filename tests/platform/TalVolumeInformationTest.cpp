#include "platform/TalVolumeInformation.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(TalVolumeInformation, DriveTypeFollowsTheKindOfFileSystem)
{
    struct Case
    {
        const char* type;
        const char* device;
        std::int32_t code;
    };
    const Case cases[] = {
        {"nfs4", "server:/export", TalVolumeInformation::Network},
        {"cifs", "//server/share", TalVolumeInformation::Network},
        {"fuse.sshfs", "user@host:", TalVolumeInformation::Network},
        {"iso9660", "/dev/sr0", TalVolumeInformation::Optical},
        {"udf", "/dev/sr0", TalVolumeInformation::Optical},
        {"tmpfs", "tmpfs", TalVolumeInformation::Removable},
        {"ext4", "/dev/no-such-disk", TalVolumeInformation::Fixed},
        {"overlay", "overlay", TalVolumeInformation::Fixed},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.type);
        EXPECT_EQ(TalVolumeInformation::ClassifyDriveType(item.type, item.device), item.code);
    }
}

TEST(TalVolumeInformation, FindsTheFileSystemHoldingAFolder)
{
    TempDir dir;
    const TalVolumeInformation volume = TalVolumeInformation::ForPath(dir.Path().string());
    ASSERT_TRUE(volume.Valid);
    EXPECT_EQ(dir.Path().string().rfind(volume.RootPath, 0), 0u);
    EXPECT_FALSE(volume.FileSystemType.empty());
    EXPECT_EQ(TalVolumeInformation::DriveTypeOfPath(dir.Path().string()), volume.DriveType);
    EXPECT_EQ(TalVolumeInformation::DriveTypeOfPath(dir.File("missing/deeper")),
              TalVolumeInformation::Fixed);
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
