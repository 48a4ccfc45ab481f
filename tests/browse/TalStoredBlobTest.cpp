#include "browse/TalStoredBlob.h"

#include "core/TalDisplayText.h"
#include "storage/TalException.h"

#include <gtest/gtest.h>

TEST(TalStoredBlob, DescriptionsEndAtTheFirstZeroByte)
{
    const std::string blob = TalStoredBlob::CompressDescription("line one\r\nline two");
    EXPECT_EQ(static_cast<unsigned char>(blob[0]), 0x78); // a zlib stream
    EXPECT_EQ(TalStoredBlob::Decompress(blob), std::string("line one\r\nline two\0", 19));
    EXPECT_EQ(TalStoredBlob::DescriptionText(blob), "line one\r\nline two");
    // Bytes after the zero byte are not part of the text.
    EXPECT_EQ(TalStoredBlob::DescriptionText(TalStoredBlob::Compress(std::string("ab\0cd", 5))),
              "ab");
    // No zero byte at all: the whole text.
    EXPECT_EQ(TalStoredBlob::DescriptionText(TalStoredBlob::Compress("abc")), "abc");
    EXPECT_EQ(TalStoredBlob::DescriptionText(""), "");
}

TEST(TalStoredBlob, TruncatedAndForeignBlobs)
{
    const std::string text(5000, 'x');
    const std::string blob = TalStoredBlob::CompressDescription(text);
    // A stream cut short gives what could be decoded, never more.
    const std::string cut = TalStoredBlob::DescriptionText(blob.substr(0, blob.size() / 2));
    EXPECT_LE(cut.size(), text.size());
    EXPECT_EQ(cut, text.substr(0, cut.size()));
    EXPECT_THROW(TalStoredBlob::Decompress("not a zlib stream"), TalException);
}

TEST(TalDisplayText, Utf8OrLatin1)
{
    EXPECT_EQ(DisplayText(std::string("Caf\xc3\xa9")), QString::fromUtf8("Caf\xc3\xa9"));
    // A name written on Windows in Latin-1.
    EXPECT_EQ(DisplayText(std::string("Caf\xe9")), QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(DisplayText(nullptr), QString());
    EXPECT_EQ(DisplayMemoText("a\r\nb\rc\nd"), QString("a\nb\nc\nd"));
}
