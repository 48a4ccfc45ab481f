/*
 * Checks TalFileAttributes::FromMode against a table of st_mode values and names: ReadOnly when
 * the owner lacks write permission, Hidden for a leading dot, Directory for folders, and System
 * alone for links, FIFOs, sockets and device nodes.
 */
#include "platform/TalFileAttributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(TalFileAttributes, BitsFollowModeAndName)
{
    struct Case
    {
        std::uint32_t mode;
        const char* name;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {S_IFREG | 0644, "a.txt", 0},
        {S_IFREG | 0444, "a.txt", TalFileAttributes::ReadOnly},
        {S_IFREG | 0577, "a.txt", TalFileAttributes::ReadOnly}, // only the owner counts
        {S_IFREG | 0644, ".hidden", TalFileAttributes::Hidden},
        {S_IFDIR | 0755, "dir", TalFileAttributes::Directory},
        {S_IFDIR | 0555, ".git",
         TalFileAttributes::Directory | TalFileAttributes::Hidden | TalFileAttributes::ReadOnly},
        {S_IFLNK | 0777, "link", TalFileAttributes::System},
        {S_IFIFO | 0600, "fifo", TalFileAttributes::System},
        {S_IFSOCK | 0755, "sock", TalFileAttributes::System},
        {S_IFCHR | 0620, "tty", TalFileAttributes::System},
        {S_IFBLK | 0660, "sda", TalFileAttributes::System},
    };
    // SCOPED_TRACE names the failing case, since every case shares one EXPECT.
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(TalFileAttributes::FromMode(item.mode, item.name), item.bits);
    }
}
