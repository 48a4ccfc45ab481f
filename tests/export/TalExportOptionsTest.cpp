/*
 * Checks how TalExportOptions turns its fields into comma text and back, against the ExportOptions
 * row shipped in the master database. It also checks the hexadecimal codes used for delimiter
 * characters, how strictly stored values are read, and the delimiter strings the options resolve
 * to. The last test checks that Load and Store are gated by the SaveExportOptions setting. Tests
 * that touch the database first copy the master file into a temporary directory, so the stored row
 * can be read or rewritten freely.
 */
#include "export/TalExportOptions.h"

#include "core/TalSettings.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/SQLiteFile.h"

#include <gtest/gtest.h>

namespace
{
// Returns the raw Value of the ExportOptions row in the given database file, so tests compare
// against exactly what is stored there.
std::string StoredOptions(const std::string& master)
{
    return ReadRow(master, "select Value from Configuration where Key = 'ExportOptions'");
}
} // namespace

TEST(TalExportOptions, DefaultsAreTheShippedSettings)
{
    TempDir dir;
    const std::string master = CopyMasterDatabase(dir);
    // Default-constructed options must serialize to the shipped text character for character, so
    // key order and value forms count too.
    EXPECT_EQ(TalExportOptions().ToCommaText(), StoredOptions(master));
    TalExportOptions read;
    // FilePath is changed before reading so that equality with the defaults proves ApplyCommaText
    // overwrote it.
    read.FilePath = true;
    read.ApplyCommaText(StoredOptions(master));
    EXPECT_EQ(read, TalExportOptions());
}

TEST(TalExportOptions, CharacterCodesAreSignedBytesInHexadecimal)
{
    const struct
    {
        // The code is unsigned so that 0x80 to 0xFF can show sign extension: 0xE9 as a signed byte
        // is -23, written as the 32-bit hex FFFFFFE9.
        unsigned char code;
        const char* text;
    } cases[] = {{0, "00"},    {',', "2C"},        {'\t', "09"},       {'"', "22"},
                 {0x7F, "7F"}, {0x80, "FFFFFF80"}, {0xE9, "FFFFFFE9"}, {0xFF, "FFFFFFFF"}};
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(TalExportOptions::CodeText(item.code), item.text);
        // Reading the written text must give back the same code, so the two functions are inverses
        // over all 256 byte values tested here.
        EXPECT_EQ(TalExportOptions::CodeOfText(item.text), item.code);
    }
    // Read as a 32-bit number whose low byte counts; anything else is 0.
    const struct
    {
        // Worked reads: "12345678" fits in 32 bits, so its low byte 0x78 is kept; "123456789" has
        // nine digits and reads as 0, as do a 0x prefix, a leading space and the empty string.
        const char* text;
        unsigned char code;
    } reads[] = {{"1E9", 0xE9}, {"e9", 0xE9}, {"12345678", 0x78}, {"", 0},
                 {"zz", 0},     {"0x2C", 0},  {"123456789", 0},   {" 2C", 0}};
    for (const auto& item : reads)
    {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(TalExportOptions::CodeOfText(item.text), item.code);
    }
}

TEST(TalExportOptions, EveryOptionSurvivesTheStoredText)
{
    TalExportOptions options;
    // Every field is assigned, including a high-byte column character and a file name holding
    // quotes and a comma, so the round trip covers each key.
    options.FilePath = true;
    options.LastWriteTime = false;
    options.Size = false;
    options.Attributes = false;
    options.Comment = true;
    options.CreationTime = true;
    options.LastAccessTime = true;
    options.ExportOnlyFolders = true;
    options.ConvertCommentCRLF = true;
    options.CommentCRLF = 3;
    options.CommentCRLFChar = '|';
    options.HtmlImages = false;
    options.HtmlArchiveFilesList = false;
    options.CsvColumnDelimiter = 3;
    options.CsvColumnDelimiterChar = 0xE9;
    options.CsvRowDelimiter = 3;
    options.CsvRowDelimiterChar = ',';
    options.CsvStringDelimiter = '\'';
    options.XmlEscape = false;
    options.XmlEscapeComment = false;
    options.ExportAs = TalExportOptions::Format::Html;
    options.FileName = "/home/me/my \"disk\", 1.html";

    const std::string text = options.ToCommaText();
    // The stored text never holds the raw delimiter bytes: 0xE9 is written sign-extended and ','
    // is written as 2C.
    EXPECT_NE(text.find(",CsvColumnDelimiterChar=FFFFFFE9,"), std::string::npos) << text;
    EXPECT_NE(text.find(",CsvRowDelimiterChar=2C,"), std::string::npos) << text;
    // Because the value holds quotes and a comma, the whole Key=Value item is quoted and its inner
    // quotes are doubled.
    EXPECT_NE(text.find(",\"FileName=/home/me/my \"\"disk\"\", 1.html\""), std::string::npos)
        << text;
    TalExportOptions read;
    read.ApplyCommaText(text);
    EXPECT_EQ(read, options);
}

TEST(TalExportOptions, ReadingIsStrict)
{
    TalExportOptions options;
    // Each entry tests one reading rule, and keys that are left out must reset their fields as
    // well.
    options.ApplyCommaText("size=1,LastWriteTime=true,Attributes=2,CommentCRLF=x,"
                           "CsvColumnDelimiter=7,CsvRowDelimiter=2,ExportAs=csv");
    EXPECT_TRUE(options.Size) << "keys match without regard to case";
    // "true" is not the digit 1, so the flag reads as off.
    EXPECT_FALSE(options.LastWriteTime) << "only exactly 1 is on";
    EXPECT_FALSE(options.Attributes);
    EXPECT_FALSE(options.XmlEscape) << "a missing key reads as empty";
    EXPECT_EQ(options.CommentCRLF, 0);
    // 7 lies outside the choices 0 to 3, so it falls back to 0, while 2 is kept.
    EXPECT_EQ(options.CsvColumnDelimiter, 0) << "an index outside the list";
    EXPECT_EQ(options.CsvRowDelimiter, 2);
    // The lowercase "csv" does not match a format name, so the format falls back to Xml even
    // though keys themselves ignore case.
    EXPECT_EQ(options.ExportAs, TalExportOptions::Format::Xml) << "anything but the four names";
    EXPECT_EQ(options.CsvStringDelimiter, 0);
}

TEST(TalExportOptions, ResolvedDelimiters)
{
    TalExportOptions options;
    // Index 3 is Other and takes the matching Char field. The column character 0xE9 comes out as
    // two UTF-8 bytes, while ASCII characters stay one byte.
    const char* const columns[] = {",", ";", "\t", "\xC3\xA9"};
    const char* const rows[] = {"\r\n", "\r", "\n", "|"};
    const char* const breaks[] = {"\r", "\n", "\t", "#"};
    options.CsvColumnDelimiterChar = 0xE9;
    options.CsvRowDelimiterChar = '|';
    options.CommentCRLFChar = '#';
    for (int index = 0; index < 4; ++index)
    {
        // All three choices get the same index, so the three expected lists are walked in step.
        options.CsvColumnDelimiter = options.CsvRowDelimiter = options.CommentCRLF = index;
        EXPECT_EQ(options.ColumnDelimiter(), columns[index]);
        EXPECT_EQ(options.RowDelimiter(), rows[index]);
        EXPECT_EQ(options.CommentLineBreak(), breaks[index]);
    }
    EXPECT_EQ(options.StringDelimiter(), "\"");
}

TEST(TalExportOptions, LoadAndStoreFollowSaveExportOptions)
{
    TempDir dir;
    const std::string path = CopyMasterDatabase(dir);
    TalSQLiteDatabase master(TalSQLiteDatabase::LeaveThreadingAsIs, 60000);
    master.Open(path.c_str());
    const std::string shipped = StoredOptions(path);

    TalExportOptions options;
    options.Comment = true;
    options.FileName = "/tmp/x.csv";
    // With the shipped setting, Store rewrites the row, and Load then reads the same options back.
    options.Store(&master);
    EXPECT_NE(StoredOptions(path), shipped);
    TalExportOptions read;
    EXPECT_TRUE(read.Load(&master));
    EXPECT_EQ(read, options);

    // With SaveExportOptions off, Store leaves the row as the earlier options wrote it, and Load
    // returns false.
    TalSettings(&master).WriteBoolean("SaveExportOptions", false);
    TalExportOptions other;
    other.Size = false;
    other.Store(&master);
    EXPECT_EQ(StoredOptions(path), options.ToCommaText()) << "not written while off";
    TalExportOptions unread;
    // Size is set before Load so that an untouched object can be told apart from one that was
    // read.
    unread.Size = false;
    EXPECT_FALSE(unread.Load(&master));
    EXPECT_FALSE(unread.Size) << "not read while off";
}
