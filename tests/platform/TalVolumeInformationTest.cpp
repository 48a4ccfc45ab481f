#include "platform/TalVolumeInformation.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(TalVolumeInformation, FindsTheFileSystemHoldingAFolder)
{
    TempDir dir;
    const TalVolumeInformation volume = TalVolumeInformation::ForPath(dir.Path().string());
    ASSERT_TRUE(volume.Valid);
    EXPECT_EQ(dir.Path().string().rfind(volume.RootPath, 0), 0u);
    EXPECT_FALSE(volume.FileSystemType.empty());
    EXPECT_GE(volume.DriveType, 0);
    EXPECT_LE(volume.DriveType, 3);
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
