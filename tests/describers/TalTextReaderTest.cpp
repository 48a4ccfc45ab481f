/*
 * Tests how TalTextReader reads the head of a text file or stream: the first lines up to a
 * settable line limit, capped at 1024 characters, with UTF-16 input turned into UTF-8. HeadCases
 * is one table of inputs and expected heads. It runs once through real files and again through
 * ChunkedStream, so the result must not depend on how reads are split. The other tests cover
 * telling UTF-16 from 8-bit text with and without a byte-order mark, where the character cap may
 * cut, zero bytes, the allowed range of the line limit, and the exact TalException messages.
 */
#include "describers/TalTextReader.h"

#include "storage/TalException.h"
#include "tests/describers/TestStreams.h"
#include "tests/describers/ToolOutput.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>

using TALTEXTREADER::TalTextReader;

namespace
{
std::string Lines(int count, const char* end)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + end;
    return text;
}

// One table row: the file's bytes, the line limit to set, and the exact head GetHead must return.
struct HeadCase
{
    const char* name;
    std::string file;
    std::uint32_t maxLines;
    std::string head;
};

std::vector<HeadCase> HeadCases()
{
    return {
        {"empty", "", 10, ""},
        {"no line break", "abc", 10, "abc"},
        {"12 CR LF lines, limit 10", Lines(12, "\r\n"), 10, Lines(9, "\r\n") + "line 10\r"},
        {"12 LF lines, limit 3", Lines(12, "\n"), 3, Lines(2, "\n") + "line 3\n"},
        {"blank lines count as one break", "a\r\n\r\nb\r\n\r\nc\r\nd", 2, "a\r\n\r\nb\r"},
        {"one long line", std::string(5000, 'x'), 10, std::string(1024, 'x')},
        {"UTF-16 little-endian", Utf16("Hi", false), 10, "Hi"},
        {"UTF-16 big-endian", Utf16("Hi", true), 10, "Hi"},
        {"UTF-16 lines", Utf16(Lines(4, "\r\n"), false), 2, "line 1\r\nline 2\r"},
        // A code unit above 0xFF is a character of its own, not its low byte.
        {"UTF-16 above 0xFF", std::string("\xFF\xFE\x41\x01z\0", 6), 10, "\xC5\x81z"},
        // U+010A (low byte LF) and U+0D0D (low byte CR) are no line breaks.
        {"UTF-16 units with a line-break low byte", Utf16Units(u"\u010A\u0D0Da\nb\nc", false), 1,
         "\u010A\u0D0Da\n"},
        {"UTF-16 odd last byte", std::string("\xFE\xFF\0H\0", 5), 10, "H"},
        {"UTF-8 mark is text", "\xEF\xBB\xBFok", 10, "\xEF\xBB\xBFok"},
        {"Latin-1 bytes pass", "caf\xE9", 10, "caf\xE9"},
    };
}
} // namespace

// Every case is written under the same name in one folder, so each write replaces the last file. A
// new reader per case keeps the line limit and open state from carrying over.
TEST(TalTextReader, HeadsOfFiles)
{
    TempDir dir;
    for (const HeadCase& c : HeadCases())
    {
        // SCOPED_TRACE adds the case name to any failure reported inside this loop body.
        SCOPED_TRACE(c.name);
        TalTextReader reader;
        reader.SetMaxLines(c.maxLines);
        ASSERT_TRUE(reader.Open(dir.Write("file.txt", c.file).c_str()));
        EXPECT_EQ(std::string(reader.GetHead()), c.head);
        // A second call reads the head again from the start.
        EXPECT_EQ(std::string(reader.GetHead()), c.head);
    }
}

// Chunks of 1, 3 and 7 bytes make reads end inside CR LF pairs and inside two-byte UTF-16 units.
// The reader has to join bytes across Read calls to give the same heads as from a file.
TEST(TalTextReader, HeadsThroughStreamsThatHandOutSmallChunks)
{
    for (const std::int32_t chunk : {1, 3, 7})
        for (const HeadCase& c : HeadCases())
        {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            TalTextReader reader;
            reader.SetMaxLines(c.maxLines);
            // The stream is handed over as a unique_ptr, so the reader owns it from here on.
            ASSERT_TRUE(reader.OpenStream(ChunkedStream::Make(c.file, chunk)));
            EXPECT_EQ(std::string(reader.GetHead()), c.head);
        }
}

// Each script is checked in both byte orders, with and without a mark, from a file and from a
// 3-byte chunked stream. Pairs outside the BMP must come out as 4-byte UTF-8, and a lone surrogate
// as U+FFFD (EF BF BD).
TEST(TalTextReader, Utf16FilesGiveUtf8InEveryScript)
{
    const struct
    {
        const char* script;
        std::u16string utf16;
        std::string utf8;
    } texts[] = {
        {"Greek", u"Καλημέρα κόσμε\r\nδεύτερη γραμμή", "Καλημέρα κόσμε\r\nδεύτερη γραμμή"},
        {"Cyrillic", u"Съешь же ещё этих мягких булок\nда", "Съешь же ещё этих мягких булок\nда"},
        {"Hebrew", u"שלום עולם, זה קובץ טקסט\nשורה", "שלום עולם, זה קובץ טקסט\nשורה"},
        {"Japanese", u"日本語のテキストファイルです。\r\n二行目",
         "日本語のテキストファイルです。\r\n二行目"},
        {"outside the BMP", u"clef \U0001D11E and \U0001F601 end",
         "clef \U0001D11E and \U0001F601 end"},
        {"lone surrogates", u"a\xD800z\xDC00", "a\xEF\xBF\xBDz\xEF\xBF\xBD"},
    };
    TempDir dir;
    for (const auto& text : texts)
        for (const bool bigEndian : {false, true})
            for (const bool mark : {true, false})
            {
                // Without a mark only text with enough zero bytes is known as UTF-16.
                if (!mark && (text.script == std::string("Japanese") ||
                              text.script == std::string("lone surrogates")))
                    continue;
                SCOPED_TRACE(std::string(text.script) + (bigEndian ? ", big-endian" : ", little") +
                             (mark ? ", with mark" : ", no mark"));
                // Utf16Units writes the mark only when mark is true, so the unmarked runs test
                // detection from the zero bytes alone.
                const std::string bytes = Utf16Units(text.utf16, bigEndian, mark);
                TalTextReader reader;
                ASSERT_TRUE(reader.Open(dir.Write("file.txt", bytes).c_str()));
                EXPECT_EQ(std::string(reader.GetHead()), text.utf8);
                // The same reader is opened a second time, on a stream this time; the head must
                // come from the new source.
                ASSERT_TRUE(reader.OpenStream(ChunkedStream::Make(bytes, 3)));
                EXPECT_EQ(std::string(reader.GetHead()), text.utf8);
            }
}

// The cap is 1024 UTF-16 code units, or 1024 bytes for 8-bit text. A character that would cross it
// is left out whole. In "pair at the limit" the pair fills units 1024 and 1025, so it goes; with
// 1022 x's it fills 1023 and 1024 and stays. A high byte at the cap is dropped only when the bytes
// after it continue a UTF-8 sequence. A lone E9 followed by "abc", or at the end of the file, is
// kept.
TEST(TalTextReader, CharacterLimitNeverSplitsACharacter)
{
    std::u16string greek;
    std::string greekUtf8;
    // The comma operator grows both strings in step. λ is one UTF-16 unit but two UTF-8 bytes,
    // which is why 1024 units give 2048 bytes.
    for (int i = 0; i < 1500; ++i)
        greek += u"λ", greekUtf8 += "λ";
    const struct
    {
        const char* name;
        std::string file;
        std::string head;
    } cases[] = {
        // 1024 code units of UTF-16 are 1024 characters, in 2048 bytes of UTF-8.
        {"Greek line", Utf16Units(greek, false), greekUtf8.substr(0, 2048)},
        // A pair that the limit falls inside is left out whole.
        {"pair at the limit", Utf16Units(std::u16string(1023, u'x') + u"\U0001F600y", true),
         std::string(1023, 'x')},
        {"pair before the limit", Utf16Units(std::u16string(1022, u'x') + u"\U0001F600y", true),
         std::string(1022, 'x') + "\U0001F600"},
        // An 8-bit file cut inside a UTF-8 character ends before it...
        {"UTF-8 cut after a lead byte", std::string(1023, 'x') + "é and more",
         std::string(1023, 'x')},
        {"UTF-8 cut inside a 4-byte character", std::string(1022, 'x') + "\U0001F600 and more",
         std::string(1022, 'x')},
        {"UTF-8 ending on a whole character", std::string(1022, 'x') + "é and more",
         std::string(1022, 'x') + "é"},
        // ...but Latin-1 bytes stay what they are.
        {"Latin-1 at the limit", std::string(1023, 'x') + "\xE9" + "abc",
         std::string(1023, 'x') + "\xE9"},
        {"Latin-1 at the end", std::string(1023, 'x') + "\xE9", std::string(1023, 'x') + "\xE9"},
        {"Latin-1 before the limit", "caf\xE9 \xC3", "caf\xE9 \xC3"},
    };
    // Chunk 1 feeds the reader byte by byte; chunk 4096 hands over the whole file in one Read.
    for (const auto& c : cases)
        for (const std::int32_t chunk : {1, 4096})
        {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            TalTextReader reader;
            ASSERT_TRUE(reader.OpenStream(ChunkedStream::Make(c.file, chunk)));
            EXPECT_EQ(std::string(reader.GetHead()), c.head);
        }
}

// These files are read as 8-bit text, so the head ends at the first zero byte, as in
// NulByteEndsTheTextTheCallerSees.
TEST(TalTextReader, StrayZeroBytesDoNotMakeAFileUtf16)
{
    // Three zero bytes in the high halves are too few; a single one too.
    const std::string threeZeros = std::string("a\0b\0c\0defgh", 11);
    TalTextReader reader;
    ASSERT_TRUE(reader.OpenStream(ChunkedStream::Make(threeZeros, 4096)));
    EXPECT_EQ(std::string(reader.GetHead()), "a");
    // Zero bytes in both halves: binary, or 8-bit text with NULs.
    const std::string both = std::string("ab\0\0cd\0\0ef\0\0gh\0\0", 16);
    ASSERT_TRUE(reader.OpenStream(ChunkedStream::Make(both, 4096)));
    EXPECT_EQ(std::string(reader.GetHead()), "ab");
}

// The files are made by iconv through RunTool, so the test needs iconv on the PATH. RunTool throws
// if the command fails. The trailing NUL padding must not show up in the head, since the expected
// head is the text alone.
TEST(TalTextReader, Utf16LittleEndianFilesWithoutAMarkAreKnownAsUtf16)
{
    // Made as Windows programs write them, by iconv: UTF-16LE, no mark. Some
    // characters have a zero low byte (U+3000, U+4E00, U+2500, U+0100), some
    // files end in NUL padding.
    const struct
    {
        const char* name;
        std::string text;
        std::string padding;
    } files[] = {
        {"table export", "Export\tAnzahl\r\n\u4E00\u89A7\t1\r\nZeile\u3000zwei\t2\r\n", ""},
        {"subtitles",
         "1\r\n00:00:01,000 --> 00:00:02,500\r\n\u2500\u2500 \u0100ber\u3000alles\r\n\r\n"
         "2\r\n00:00:03,000 --> 00:00:04,000\r\nEnde\r\n",
         std::string(64, '\0')},
        {"report padded", "Everything fine\r\n", std::string(16, '\0')},
    };
    TempDir dir;
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.name);
        const std::string utf8 = dir.Write("utf8.txt", file.text);
        const std::string bytes = RunTool("iconv -f UTF-8 -t UTF-16LE " + utf8) + file.padding;
        // Guards that iconv wrote no mark; otherwise the mark, not the detection, would make the
        // file UTF-16.
        ASSERT_NE(bytes.substr(0, 2), "\xFF\xFE");
        TalTextReader reader;
        // 64 is the highest limit SetMaxLines accepts. It leaves room for all lines of the
        // subtitles file, whose head must be the whole text.
        reader.SetMaxLines(64);
        ASSERT_TRUE(reader.Open(dir.Write("utf16.txt", bytes).c_str()));
        EXPECT_EQ(std::string(reader.GetHead()), file.text);
    }
}

// EXPECT_STREQ compares only up to the first zero byte. It checks what a caller sees who takes the
// head as a C string.
TEST(TalTextReader, NulByteEndsTheTextTheCallerSees)
{
    TalTextReader reader;
    ASSERT_TRUE(reader.OpenStream(ChunkedStream::Make(std::string("ab\0cd\nef", 8), 4096)));
    EXPECT_STREQ(reader.GetHead(), "ab");
}

// The default is 10. Values outside 1 to 64 are ignored and leave the previous limit in place.
TEST(TalTextReader, LineLimitTakesOnlyOneToSixtyFour)
{
    TalTextReader reader;
    EXPECT_EQ(reader.GetMaxLines(), 10u);
    reader.SetMaxLines(0);
    reader.SetMaxLines(65);
    EXPECT_EQ(reader.GetMaxLines(), 10u);
    reader.SetMaxLines(64);
    EXPECT_EQ(reader.GetMaxLines(), 64u);
    reader.SetMaxLines(1);
    EXPECT_EQ(reader.GetMaxLines(), 1u);
}

// One reader goes through all cases in order, so each case starts from the state the one before
// left behind. Every case must throw a TalException with exactly that message. A case that returns
// normally is reported by ADD_FAILURE.
TEST(TalTextReader, ErrorsAndMissingFiles)
{
    TempDir dir;
    TalTextReader reader;
    const struct
    {
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {[&] { reader.Open(nullptr); }, "[TalTextReader::Open] FileName is null"},
        {[&] { reader.GetHead(); }, "[TalTextReader::GetHead] No file available"},
        {[&]
         {
             // A failed Open returns false and leaves no file to read, so the following GetHead
             // throws.
             EXPECT_FALSE(reader.Open(dir.File("missing.txt").c_str()));
             reader.GetHead();
         },
         "[TalTextReader::GetHead] No file available"},
        {[&]
         {
             EXPECT_FALSE(reader.Open(dir.Path().c_str())); // a folder
             reader.GetHead();
         },
         "[TalTextReader::GetHead] No file available"},
        {[&]
         {
             ASSERT_TRUE(reader.Open(dir.Write("a.txt", "text").c_str()));
             // Close drops the opened file; GetHead afterwards behaves as if nothing had been
             // opened.
             reader.Close();
             reader.GetHead();
         },
         "[TalTextReader::GetHead] No file available"},
        // Read errors of the stream reach the caller as they are.
        {[&]
         {
             // After 40 bytes have been handed out in 16-byte chunks, the next Read throws. The
             // first ten lines span 71 bytes, so GetHead must reach that Read.
             ASSERT_TRUE(reader.OpenStream(ChunkedStream::Make(Lines(50, "\n"), 16, 40)));
             reader.GetHead();
         },
         "[TalFileStream::Read] An error has occured when reading!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        try
        {
            c.action();
            ADD_FAILURE() << "no exception";
        }
        catch (const TalException& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
