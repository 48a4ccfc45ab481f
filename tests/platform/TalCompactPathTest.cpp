#include "platform/TalCompactPath.h"

#include <gtest/gtest.h>

TEST(TalCompactPath, FitsWithTheEllipsisInTheMiddle)
{
    struct Case
    {
        std::string path;
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"/usr/share/doc/a.txt", 50, "/usr/share/doc/a.txt"},
        {"/usr/share/doc/a.txt", 21, "/usr/share/doc/a.txt"}, // 20 characters and the zero
        {"/usr/share/doc/a.txt", 20, "/usr/share.../a.txt"},
        {"/usr/share/doc/package/changelog.Debian.gz", 30, "/usr/s.../changelog.Debian.gz"},
        // A last component too long for the room keeps its beginning.
        {"/a/averyveryverylongfilename.extension", 16, "averyveryver..."},
        {"noseparatorsatallinthisname", 10, "nosepa..."},
        {"/x/y", 3, ".."},
        {"/x/y", 1, ""},
        {"/x/y", 0, ""},
        // Characters, not bytes, are counted, and none is split.
        {"/données/été/réponse.txt", 21, "/donn.../réponse.txt"},
        {"/d/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 6, "\xC3\xA9\xC3\xA9..."},
        // Bytes that are not UTF-8 count one each.
        {"/d/\xFF\xFE\xFD\xFC\xFB\xFA", 6, "\xFF\xFE..."},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.path + " in " + std::to_string(item.max));
        EXPECT_EQ(TalCompactPath(item.path, item.max), item.expected);
    }
}
