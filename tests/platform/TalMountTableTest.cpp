/*
 * Tests how TalMountTable parses mountinfo text, finds a mount by device and tells kernel pseudo
 * file systems from others; it also reads the running system's table. Parse keeps only well-formed
 * lines, in input order, and FindDevice and IsPseudo work from the parsed mounts or from type
 * names.
 */
#include "platform/TalMountTable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

TEST(TalMountTable, ParsesEachLineOfMountinfo)
{
    // Eight lines, four kept: "broken line" has too few fields, "x:1" is not a major:minor device,
    // "/short" has nothing after the "-" separator, and the last is empty. The second line has
    // optional fields before "-"; the fourth uses mountinfo's octal escapes \040 (space), \011
    // (tab) and \134 (backslash).
    const std::string text =
        "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 shared:7 - ext3 /dev/root rw\n"
        "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
        "70 27 0:45 / /media/My\\040Disk\\011x rw - fuse.sshfs user@host:/a\\134b rw\n"
        "broken line\n"
        "71 27 x:1 / /bad rw - tmpfs none rw\n"
        "72 27 0:46 / /short rw -\n"
        "\n";
    const TalMountTable table = TalMountTable::Parse(text);
    const auto& mounts = table.GetMounts();
    ASSERT_EQ(mounts.size(), 4u);
    struct Case
    {
        const char* point;
        const char* type;
        const char* source;
        unsigned major;
        unsigned minor;
    };
    const Case cases[] = {{"/", "ext4", "/dev/vda", 254, 0},
                          {"/mnt/parent", "ext3", "/dev/root", 98, 0},
                          {"/proc", "proc", "proc", 0, 20},
                          {"/media/My Disk\tx", "fuse.sshfs", "user@host:/a\\b", 0, 45}};
    // Mounts come back in input order, so index i matches the ith kept line.
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(cases[i].point);
        EXPECT_EQ(mounts[i].MountPoint, cases[i].point);
        EXPECT_EQ(mounts[i].Type, cases[i].type);
        EXPECT_EQ(mounts[i].Source, cases[i].source);
        EXPECT_EQ(mounts[i].Device, makedev(cases[i].major, cases[i].minor));
    }
}

TEST(TalMountTable, FindsTheLastMountOfADevice)
{
    // Device 8:1 is mounted at /a and again at /c; the later line wins.
    const TalMountTable table = TalMountTable::Parse("1 0 8:1 / /a rw - ext4 /dev/sda1 rw\n"
                                                     "2 1 0:30 / /b rw - tmpfs tmpfs rw\n"
                                                     "3 1 8:1 /sub /c rw - ext4 /dev/sda1 rw\n");
    ASSERT_NE(table.FindDevice(makedev(8, 1)), nullptr);
    EXPECT_EQ(table.FindDevice(makedev(8, 1))->MountPoint, "/c");
    EXPECT_EQ(table.FindDevice(makedev(0, 30))->Type, "tmpfs");
    EXPECT_EQ(table.FindDevice(makedev(9, 9)), nullptr);
}

TEST(TalMountTable, PseudoFileSystemsAreTheKernels)
{
    for (const char* type : {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2",
                             "securityfs", "debugfs", "tracefs", "bpf", "mqueue", "configfs",
                             "pstore", "fusectl", "binfmt_misc", "autofs", "efivarfs", "hugetlbfs"})
        EXPECT_TRUE(TalMountTable::IsPseudo(type)) << type;
    // tmpfs and ramfs hold files in memory yet are not pseudo; an empty type is not pseudo either.
    for (const char* type : {"ext4", "tmpfs", "ramfs", "btrfs", "vfat", "nfs4", "fuse.sshfs",
                             "overlay", "iso9660", ""})
        EXPECT_FALSE(TalMountTable::IsPseudo(type)) << type;
}

// The system's own table holds the root, with the device its files report.
TEST(TalMountTable, ReadsThisSystemsTable)
{
    const TalMountTable table = TalMountTable::Read();
    struct stat root
    {
    };
    // The st_dev of /proc is the proc mount's device, so the table must map it back to type proc;
    // this needs /proc to be mounted.
    ASSERT_EQ(stat("/proc", &root), 0);
    const TalMountTable::Mount* proc = table.FindDevice(root.st_dev);
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->Type, "proc");
    bool rootFound = false;
    for (const TalMountTable::Mount& mount : table.GetMounts())
        rootFound = rootFound || mount.MountPoint == "/";
    EXPECT_TRUE(rootFound);
}
