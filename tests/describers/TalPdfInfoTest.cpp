/*
 * Tests TalPdfInfo, which reads a PDF's document information, version and page count into lines of
 * text. Most documents are built in memory with PdfWriter and fed through ChunkedStream, often a
 * few bytes per read as well, so results cannot depend on where read boundaries fall. The cases go
 * through classic cross-reference tables, cross-reference streams with predictors and field
 * widths, object streams, chains of incremental updates through /Prev, hybrid files, looping
 * chains, damaged data and files past four gigabytes. Real and qpdf-rewritten or encrypted
 * documents are compared with what pdfinfo reports. A refused file gives false from Open and an
 * empty GetInfo.
 */
#include "describers/TalPdfInfo.h"

#include "storage/TalException.h"
#include "tests/describers/PdfWriter.h"
#include "tests/describers/TestStreams.h"
#include "tests/describers/ToolOutput.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using TALPDFINFO::TalPdfInfo;

namespace
{
// Catalog 1, page tree 2 with the given count, information dictionary 3.
PdfWriter Document(const std::string& info, int pages = 12, const std::string& header = "%PDF-1.4")
{
    PdfWriter pdf(header);
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count " + std::to_string(pages) + " >>");
    pdf.Object(3, info);
    pdf.Xref("<< /Size 4 /Root 1 0 R /Info 3 0 R >>");
    return pdf;
}

// The information text, or "(refused)" when Open gives false.
std::string Describe(const std::string& bytes, std::int32_t chunk = 1 << 20)
{
    TalPdfInfo reader;
    if (!reader.OpenStream(ChunkedStream::Make(bytes, chunk)))
        return "(refused)";
    return reader.GetInfo();
}

} // namespace

// The reader writes the creation date as year-month-day hour:minute:second with the time zone
// dropped, and lists the version after the information keys and the page count last.
TEST(TalPdfInfo, DocumentInformationExample)
{
    const PdfWriter pdf = Document("<< /Title (Report) /Author (Ann) "
                                   "/CreationDate (D:20090315123456+01'00') /Producer (X) >>");
    const std::string expected = "Title: Report\nAuthor: Ann\nCreated: 2009-03-15 12:34:56\n"
                                 "Producer: X\nPdf version: 1.4 (Acrobat 5.x)\nNumber of pages: 12";
    EXPECT_EQ(Describe(pdf.Bytes()), expected);
    // Read a few bytes at a time, the file gives the same.
    EXPECT_EQ(Describe(pdf.Bytes(), 3), expected);

    TempDir dir;
    TalPdfInfo reader;
    // Reading from a file on disk must give the same text as reading from a stream.
    ASSERT_TRUE(reader.Open(dir.Write("report.pdf", pdf.Bytes()).c_str()));
    EXPECT_EQ(std::string(reader.GetInfo()), expected);
    // A second GetInfo gives the same text again, and after Close the text is empty.
    EXPECT_EQ(std::string(reader.GetInfo()), expected);
    reader.Close();
    EXPECT_STREQ(reader.GetInfo(), "");
}

// Keys print in a fixed order whatever their order in the dictionary; of two /Title entries the
// later one wins; a date with only year and month prints only those; a page count of 0 gives no
// page line, so the text ends with the version line and its newline.
TEST(TalPdfInfo, AllKeysInTheirOrder)
{
    const PdfWriter pdf =
        Document("<</Producer(p)/Creator(c)/ModDate(D:20100102030405Z)/CreationDate(D:200903)"
                 "/Keywords(k)/Subject(s)/Author(a)/Title(t)/Title(newer title)>>",
                 0);
    EXPECT_EQ(
        Describe(pdf.Bytes()),
        "Title: newer title\nAuthor: a\nSubject: s\nKeywords: k\nCreated: 2009-03\n"
        "Modified: 2010-01-02 03:04:05\nCreator: c\nProducer: p\nPdf version: 1.4 (Acrobat 5.x)\n");
}

// Versions 1.0 to 1.7 carry a product name in parentheses, while 2.0 and 1.9 carry none; the cut
// header "%PDF-1" prints as "1." because the header is read as it stands.
TEST(TalPdfInfo, VersionTexts)
{
    const struct
    {
        const char* header;
        const char* text;
    } cases[] = {
        {"%PDF-1.0", "Pdf version: 1.0 (Acrobat 1.x)"},
        {"%PDF-1.1", "Pdf version: 1.1 (Acrobat 2.x)"},
        {"%PDF-1.2", "Pdf version: 1.2 (Acrobat 3.x)"},
        {"%PDF-1.3", "Pdf version: 1.3 (Acrobat 4.x)"},
        {"%PDF-1.5", "Pdf version: 1.5 (Acrobat 6.x)"},
        {"%PDF-1.6", "Pdf version: 1.6 (Acrobat 7.x)"},
        {"%PDF-1.7", "Pdf version: 1.7 (Acrobat 8.x)"},
        {"%PDF-2.0", "Pdf version: 2.0"},
        {"%PDF-1.9", "Pdf version: 1.9"},
        {"%PDF-1", "Pdf version: 1."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(Describe(Document("<< /Title (T) >>", 1, c.header).Bytes()),
                  std::string("Title: T\n") + c.text + "\nNumber of pages: 1");
    }
}

// Each value sits in an otherwise fixed document, so any difference in the title line comes only
// from string decoding: hex and literal forms, byte-order marks in both orders, surrogate pairs,
// escapes and PDFDocEncoding.
TEST(TalPdfInfo, StringValues)
{
    using namespace std::string_literals; // the raw UTF-16 cases hold zero bytes
    const struct
    {
        std::string value;
        const char* title;
    } cases[] = {
        {"<FEFF00480069>", "Hi"},
        {"<feff 0048\n0069>", "Hi"}, // white space between the digits
        {"(\\376\\377\\000H\\000i)", "Hi"},
        {"(\xFE\xFF\0H\0i)"s, "Hi"},                // raw UTF-16 big-endian bytes
        {"(\xFE\xFF\0R\0\\r\0\\)\0\\\\)"s, "R)\\"}, // escaped bytes inside UTF-16 keep the pairs
        {"<4142>", "AB"},
        {"<41424>", "AB@"},       // an odd last digit is followed by 0
        {"<FEFF00FE00FF>", "þÿ"}, // not a second byte-order mark
        {"<FE>", "þ"},
        // UTF-16: every script, pairs outside the Basic Multilingual Plane.
        {"<FEFF039A03B103BB03B7002004140430>", "Καλη Да"},
        {"<FEFF65E5672C8A9E>", "日本語"},
        {"<FEFF0041D834DD1E0042D83DDE00>", "A\U0001D11EB\U0001F600"},
        {"(\376\377\330\065\335\042)", "\U0001D522"}, // octal escapes, one pair
        {"<FEFFD8340041>", "\uFFFDA"},                // a lone surrogate
        {"<FEFF001B006A0061001B65E5>", "日"},         // a language mark is no text
        {"<FFFE4100B103>", "Aα"},                     // little-endian writers
        // PDFDocEncoding where it is not Latin-1.
        {"<18191A1B1C1D1E1F>", "˘ˇˆ˙˝˛˚˜"},
        {"<808182838485868788898A8B8C8D8E8F>", "•†‡…—–ƒ⁄‹›−‰„“”‘"},
        {"<909192939495969798999A9B9C9D9E>", "’‚™ﬁﬂŁŒŠŸŽıłœšž"},
        {"<7F9FA0A1E9FF>", "\uFFFD\uFFFD€¡éÿ"},
        {"(\xEF\xBB\xBF"
         "caf\xC3\xA9)",
         "café"}, // UTF-8 after its mark
        {"(\xEF\xBB\xBF"
         "caf\xE9)",
         "café"}, // a broken one as PDFDocEncoding
        {"(A\\(B\\)C)", "A(B)C"},
        {"(a (b) c)", "a (b) c"}, // balanced parentheses belong to the string
        {"(Line\\nBreak)", "LineBreak"},
        {"(Tab\\tX)", "Tab\tX"},
        {"(back\\\\slash)", "back\\slash"},
        {"(back\\\\nX)", "back\\nX"},       // an escaped backslash, then the letter n
        {"(oct\\101\\60\\7x)", "octA0\ax"}, // one to three octal digits
        {"(slide-demo with gropdf/mom, 100% [draft] <a>)",
         "slide-demo with gropdf/mom, 100% [draft] <a>"},
        {"(two\r\nlines)", "twolines"},
        {"(con\\\ntinued)", "continued"},
        {"(\xEF\xBB\xBFutf-8)", "utf-8"},
        {"(a\\\0b)"s, "ab"},            // a backslash before a zero byte (found by fuzzing)
        {"5 0 R /Author (Ann)", "Ann"}, // an indirect value is not followed
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Describe(Document("<< /Title " + c.value + " >>", 0).Bytes()),
                  std::string("Title: ") + c.title + "\nPdf version: 1.4 (Acrobat 5.x)\n");
    }
}

// pad shifts the cut across all eight hex digits of one pair; the loop writes 525 pairs (4200 hex
// digits), so the value always runs past the 4095-byte limit.
TEST(TalPdfInfo, ValuesCutByTheDictionaryLimitEndOnAWholeCharacter)
{
    // The information dictionary is read up to 4095 bytes; a UTF-16 title
    // running past them ends on its last whole character.
    for (const std::size_t pad : {0, 1, 2, 3, 4, 5, 6, 7}) // every place of the cut in a pair
    {
        SCOPED_TRACE(pad);
        std::string hex;
        std::string expected;
        while (hex.size() < 4200)
            hex += "D83DDE01", expected += "\U0001F601";
        const std::string info =
            "<< /Producer (" + std::string(pad, 'p') + ") /Title <FEFF" + hex + "> >>";
        const std::string text = Describe(Document(info, 0).Bytes());
        const std::size_t start = text.find("Title: ") + 7;
        const std::string title = text.substr(start, text.find('\n', start) - start);
        ASSERT_FALSE(title.empty());
        // The title must be a prefix of the full text and a whole number of four-byte UTF-8
        // characters, so no half character survives the cut.
        EXPECT_EQ(expected.compare(0, title.size(), title), 0);
        EXPECT_EQ(title.size() % 4, 0u); // whole four-byte characters only
    }
}

// An empty literal, an empty hex string, a lone zero byte and a lone high surrogate each decode to
// nothing and print no line.
TEST(TalPdfInfo, EmptyValuesGiveNoLine)
{
    // Half a UTF-16 pair is nothing either.
    EXPECT_EQ(
        Describe(Document("<< /Subject () /Title <> /Author (\\000) /Keywords <FEFFD834> >>", 3)
                     .Bytes()),
        "Pdf version: 1.4 (Acrobat 5.x)\nNumber of pages: 3");
}

// The newer object 3 replaces the old one completely: its Author does not carry over, so only the
// new Title prints.
TEST(TalPdfInfo, IncrementalUpdates)
{
    PdfWriter pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 2 >>");
    pdf.Object(3, "<< /Title (Old) /Author (Ann) >>");
    const std::size_t first = pdf.Xref("<< /Size 4 /Root 1 0 R /Info 3 0 R >>");
    pdf.Object(3, "<< /Title (New) >>");
    const std::size_t second =
        pdf.Xref("<< /Size 4 /Root 1 0 R /Info 3 0 R /Prev " + std::to_string(first) + " >>");
    EXPECT_EQ(Describe(pdf.Bytes()),
              "Title: New\nPdf version: 1.4 (Acrobat 5.x)\nNumber of pages: 2");

    // An update that moves the information to a new object: the newest trailer
    // names it, although the older trailers name the old one.
    pdf.Object(4, "<< /Title (Newest) >>");
    // The newest trailer names object 4 and the newest entry for object 2 gives the count 5,
    // although older sections still list the old objects.
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 5 >>");
    pdf.Xref("<< /Size 5 /Root 1 0 R /Info 4 0 R /Prev " + std::to_string(second) + " >>");
    EXPECT_EQ(Describe(pdf.Bytes()),
              "Title: Newest\nPdf version: 1.4 (Acrobat 5.x)\nNumber of pages: 5");
}

// Every damaged variant must be refused, while a CRLF after %%EOF is still accepted.
TEST(TalPdfInfo, RefusedFiles)
{
    const std::string good = Document("<< /Title (T) >>").Bytes();
    std::string noInfo = good;
    // Eleven blanks replace the eleven bytes of "/Info 3 0 R", so every offset in the table stays
    // right and only the missing key decides.
    noInfo.replace(noInfo.find("/Info 3 0 R"), 11, "           ");
    PdfWriter xrefStream("%PDF-1.5");
    xrefStream.Object(1, "<< /Type /Catalog >>");
    const std::size_t streamAt =
        xrefStream.Object(5, "<< /Type /XRef /Info 1 0 R >>\nstream\nendstream");
    xrefStream.Raw("startxref\n" + std::to_string(streamAt) + "\n%%EOF\n");

    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no /Info in the trailer", noInfo},
        {"bytes after %%EOF", good + "garbage\n"},
        {"not a PDF", "%!PS-Adobe-3.0\n" + good},
        {"254 bytes", "%PDF-1.4\n" + std::string(245, ' ')},
        {"empty", ""},
        {"cross-reference stream without /W", xrefStream.Bytes()},
        {"startxref 0", good.substr(0, good.rfind("startxref")) + "startxref\n0\n%%EOF\n"},
        {"startxref past the end",
         good.substr(0, good.rfind("startxref")) + "startxref\n99999\n%%EOF\n"},
        {"no startxref keyword", good.substr(0, good.rfind("startxref")) + "\n123\n%%EOF\n"},
        {"information object not in the table",
         std::string(good).replace(good.find("/Info 3"), 7, "/Info 9")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(c.bytes), "(refused)");
    }
    EXPECT_NE(Describe(good + "\r\n"), "(refused)"); // line breaks after %%EOF are fine
}

// Each case must either give its text or be refused, never hang or crash; the cases cover trailer
// placement, over-long subsections, /Prev loops and bad targets, missing trailers, oversized
// numbers and tokens, and a dictionary that never closes.
TEST(TalPdfInfo, DamagedCrossReferenceDataNeitherHangsNorCrashes)
{
    PdfWriter base("%PDF-1.4");
    base.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    base.Object(2, "<< /Type /Pages /Count 7 >>");
    base.Object(3, "<< /Title (T) >>");
    const std::string head = base.Bytes();
    // The cross-reference section is appended right after head, so its offset is head's size.
    const std::size_t xrefAt = head.size();
    // Builds one 20-byte table entry: a ten-digit offset of the object's header in head,
    // generation 0 and type n.
    auto entry = [&](const char* object)
    {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", head.find(object));
        return std::string(line);
    };
    const std::string entries = "1 3\n" + entry("1 0 obj") + entry("2 0 obj") + entry("3 0 obj");
    auto file = [&](const std::string& section)
    { return head + section + "startxref\n" + std::to_string(xrefAt) + "\n%%EOF\n"; };
    const std::string expected = "Title: T\nPdf version: 1.4 (Acrobat 5.x)\nNumber of pages: 7";
    // The newest section names the objects; the older one it leads to lists
    // them and runs to the file's end without a trailer.
    const std::string newer =
        "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Root 1 0 R /Info 3 0 R /Prev " +
        std::to_string(xrefAt + 80) + " >>\n";
    // Blanks pad the newer section to exactly 80 bytes, which holds only while newer stays shorter
    // than 80; the older section reaches startxref without any trailer.
    const std::string olderWithoutTrailer = head + newer + std::string(80 - newer.size(), ' ') +
                                            "xref\n" + entries + "startxref\n" +
                                            std::to_string(xrefAt) + "\n%%EOF\n";
    const struct
    {
        const char* name;
        std::string bytes;
        std::string info;
    } cases[] = {
        {"trailer dictionary on the trailer line",
         file("xref\n" + entries + "trailer << /Root 1 0 R /Info 3 0 R >>\n"), expected},
        {"subsection claiming more entries than it has",
         file("xref\n1 9\n" + entry("1 0 obj") + entry("2 0 obj") + entry("3 0 obj") +
              "trailer\n<< /Root 1 0 R /Info 3 0 R >>\n"),
         expected},
        {"/Prev pointing at its own section",
         file("xref\n" + entries + "trailer\n<< /Root 1 0 R /Prev " + std::to_string(xrefAt) +
              " /Info 3 0 R >>\n"),
         expected},
        {"/Prev pointing into nowhere",
         file("xref\n" + entries + "trailer\n<< /Prev 2147483647 /Info 3 0 R >>\n"),
         "Title: T\nPdf version: 1.4 (Acrobat 5.x)\n"},
        {"section without a trailer", file("xref\n" + entries), "(refused)"},
        {"indented trailer keyword",
         file("xref\n" + entries + "  trailer\n<< /Root 1 0 R /Info 3 0 R >>\n"), expected},
        {"older section without a trailer at the end of the chain", olderWithoutTrailer, expected},
        {"numbers beyond 32 bits",
         file("xref\n99999999999 3\n" + entries + "trailer\n<< /Info 99999999999 0 R >>\n"),
         "(refused)"},
        {"tokens longer than 31 characters",
         file("xref\n1 1\n" + std::string(40, '0') + " 00000 n\n" + entries +
              "trailer\n<< /Info 3" + std::string(40, '0') + " /Root 1 0 R >>\n"),
         "(refused)"},
        {"dictionary that never closes", file("xref\n" + entries + "trailer\n<< /Info 3 0 R /A <<"),
         "(refused)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(c.bytes), c.info);
    }
}

// A missing file and a directory both make Open return false; a null name and a failing stream
// read throw instead, and the stream's own message passes out of OpenStream unchanged.
TEST(TalPdfInfo, ErrorsAndMissingFiles)
{
    TempDir dir;
    TalPdfInfo reader;
    EXPECT_FALSE(reader.Open(dir.File("missing.pdf").c_str()));
    EXPECT_STREQ(reader.GetInfo(), "");
    EXPECT_FALSE(reader.Open(dir.Path().c_str()));
    const struct
    {
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {[&] { reader.Open(nullptr); }, "[TalPdfInfo::Open] FileName is null"},
        {[&]
         { reader.OpenStream(ChunkedStream::Make(Document("<< /Title (T) >>").Bytes(), 64, 300)); },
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

namespace
{
// The version line every PDF 1.5 document here is expected to print.
const char* const Version15 = "Pdf version: 1.5 (Acrobat 6.x)";

// Catalog 1 and page tree 2 (count 3) at offsets, information 3 inside
// object stream 10, cross-reference stream 11.
PdfWriter InfoInObjectStream(const std::string& info, bool compress = true)
{
    PdfWriter pdf("%PDF-1.5");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 3 >>");
    pdf.ObjectStream(10, {{5, "<< /Unrelated (x) >>"}, {3, info}, {6, "42"}}, compress);
    PdfWriter::StreamOptions options;
    options.extra = "/Root 1 0 R /Info 3 0 R";
    pdf.XrefStream(11, options);
    return pdf;
}

// Object 3 is at an offset and cross-reference stream 4 lists it; extra replaces the trailer
// entries carried in the stream dictionary.
std::string WithStreamOptions(const PdfWriter::StreamOptions& base, const char* extra)
{
    PdfWriter pdf("%PDF-1.5");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 4 >>");
    pdf.Object(3, "<< /Title (Plain) >>");
    PdfWriter::StreamOptions options = base;
    options.extra = extra;
    pdf.XrefStream(4, options);
    return pdf.Bytes();
}

// The bytes of the file with those of its stream data after marker changed.
std::string Damage(std::string bytes, const std::string& marker, std::size_t at, char value)
{
    const std::size_t data = bytes.find("stream\n", bytes.find(marker)) + 7;
    bytes[data + at] = value;
    return bytes;
}

// The first from after marker (or in the whole file) replaced by to.
std::string Replace(std::string bytes, const std::string& from, const std::string& to,
                    const std::string& marker = "")
{
    const std::size_t at = bytes.find(from, bytes.find(marker));
    if (at == std::string::npos)
        throw std::runtime_error("not in the file: " + from);
    return bytes.replace(at, from.size(), to);
}
} // namespace

TEST(TalPdfInfo, CrossReferenceStreamsAndObjectStreams)
{
    // Three stream layouts: no compression and no predictor; field widths of 2, 8 and 3 bytes; and
    // a zero-width type field, where PDF defaults every entry to type 1.
    PdfWriter::StreamOptions plain;
    plain.compress = false;
    plain.predictor = false;
    PdfWriter::StreamOptions wide;
    wide.widths[0] = 2;
    wide.widths[1] = 8;
    wide.widths[2] = 3;
    PdfWriter::StreamOptions noType;
    noType.widths[0] = 0;
    noType.predictor = false;

    // Information in an object stream whose header lists it at a wrong index.
    PdfWriter misplaced("%PDF-1.5");
    misplaced.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    misplaced.Object(2, "<< /Type /Pages /Count 1 >>");
    misplaced.ObjectStream(10, {{3, "<< /Title (Found) >>"}});
    std::string misplacedBytes = misplaced.Bytes();
    PdfWriter::StreamOptions options;
    options.extra = "/Root 1 0 R /Info 3 0 R";
    misplaced.XrefStream(11, options);

    // Everything, catalog and page tree too, in one object stream.
    PdfWriter packed("%PDF-1.7");
    packed.ObjectStream(20, {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                             {2, "<< /Type /Pages /Kids [7 0 R] /Count 9 >>"},
                             {3, "<< /Author <FEFFD835DD1E0020042F> /Producer (qpdf) >>"}});
    packed.XrefStream(21, options);

    const struct
    {
        const char* name;
        std::string bytes;
        std::string info;
    } cases[] = {
        {"compressed, PNG rows", WithStreamOptions({}, "/Root 1 0 R /Info 3 0 R"),
         std::string("Title: Plain\n") + Version15 + "\nNumber of pages: 4"},
        {"unfiltered", WithStreamOptions(plain, "/Root 1 0 R /Info 3 0 R"),
         std::string("Title: Plain\n") + Version15 + "\nNumber of pages: 4"},
        {"parameters without a filter mean nothing",
         Replace(WithStreamOptions(plain, "/Root 1 0 R /Info 3 0 R"), "/Type /XRef",
                 "/Type /XRef /DecodeParms << /Predictor 12 /Columns 7 >>"),
         std::string("Title: Plain\n") + Version15 + "\nNumber of pages: 4"},
        {"wide fields", WithStreamOptions(wide, "/Root 1 0 R /Info 3 0 R"),
         std::string("Title: Plain\n") + Version15 + "\nNumber of pages: 4"},
        {"no type field", WithStreamOptions(noType, "/Info 3 0 R /Root 1 0 R"),
         std::string("Title: Plain\n") + Version15 + "\nNumber of pages: 4"},
        {"information in an object stream", InfoInObjectStream("<< /Title (Inside) >>").Bytes(),
         std::string("Title: Inside\n") + Version15 + "\nNumber of pages: 3"},
        {"unfiltered object stream", InfoInObjectStream("<< /Title (Inside) >>", false).Bytes(),
         std::string("Title: Inside\n") + Version15 + "\nNumber of pages: 3"},
        {"UTF-16 title outside the BMP, in an object stream",
         InfoInObjectStream("<< /Title <FEFFD83DDE00002003A9> >>").Bytes(),
         std::string("Title: \U0001F600 Ω\n") + Version15 + "\nNumber of pages: 3"},
        {"header pair at the wrong index", misplaced.Bytes(),
         std::string("Title: Found\n") + Version15 + "\nNumber of pages: 1"},
        {"all in one object stream", packed.Bytes(),
         "Author: \U0001D51E Я\nProducer: qpdf\nPdf version: 1.7 (Acrobat 8.x)\nNumber of pages: "
         "9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(c.bytes), c.info);
        // The same bytes are read again five at a time, so stream decoding must survive reads that
        // split its data.
        EXPECT_EQ(Describe(c.bytes, 5), c.info); // a stream handing out five bytes at a time
    }
}

// The table lists objects 1 to 3 and the later stream section moves 3 into object stream 5; the
// newer entry wins, while object 2 is found through the older table.
TEST(TalPdfInfo, IncrementalUpdatesAcrossTablesAndStreams)
{
    // A classic file updated with a cross-reference stream: the new title,
    // in an object stream, wins; the page tree comes from the old table.
    PdfWriter pdf("%PDF-1.5");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 2 >>");
    pdf.Object(3, "<< /Title (Old) >>");
    const std::size_t table = pdf.Xref("<< /Size 4 /Root 1 0 R /Info 3 0 R >>");
    pdf.ObjectStream(5, {{3, "<< /Title (New) >>"}});
    PdfWriter::StreamOptions update;
    update.extra = "/Root 1 0 R /Info 3 0 R /Prev " + std::to_string(table);
    const std::size_t stream = pdf.XrefStream(6, update);
    EXPECT_EQ(Describe(pdf.Bytes()),
              std::string("Title: New\n") + Version15 + "\nNumber of pages: 2");

    // Then a stream section that frees object 3 and names a new information
    // object: the free entry hides nothing older, the newest trailer decides.
    pdf.Object(7, "<< /Title (Newest) >>");
    // The last section points /Info at object 7; the newest trailer decides the information
    // object.
    PdfWriter::StreamOptions last;
    last.extra = "/Root 1 0 R /Info 7 0 R /Prev " + std::to_string(stream);
    pdf.XrefStream(8, last);
    EXPECT_EQ(Describe(pdf.Bytes()),
              std::string("Title: Newest\n") + Version15 + "\nNumber of pages: 2");
}

// Renaming /XRefStm to /XRefXXX keeps the length, so the offsets stay valid and the only change is
// that the stream section is no longer found.
TEST(TalPdfInfo, HybridFiles)
{
    // The table lists the objects at offsets; the stream named by /XRefStm
    // lists those in object streams, here the information.
    PdfWriter pdf("%PDF-1.5");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 6 >>");
    pdf.ObjectStream(10, {{3, "<< /Title (Hybrid) /Creator (Word) >>"}});
    const std::string hybrid = [&]
    {
        PdfWriter copy = pdf;
        copy.HybridXref(11, "/Size 12 /Root 1 0 R /Info 3 0 R");
        return copy.Bytes();
    }();
    EXPECT_EQ(Describe(hybrid),
              std::string("Title: Hybrid\nCreator: Word\n") + Version15 + "\nNumber of pages: 6");
    // A reader of tables only would find no information: without /XRefStm
    // the same file gives no description.
    EXPECT_EQ(Describe(Replace(hybrid, "/XRefStm", "/XRefXXX")), "(refused)");
}

TEST(TalPdfInfo, PrevChainsThatLoopEnd)
{
    // Two stream sections whose /Prev entries point at each other; the
    // information object is in neither, so the walk must go round and stop.
    PdfWriter pdf("%PDF-1.5");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Count 1 >>");
    PdfWriter::StreamOptions first;
    // The ten-digit placeholder has the same length as "/Prev %010zu", so patching it after the
    // second section is written keeps every offset valid.
    first.extra = "/Root 1 0 R /Info 9 0 R /Prev 0000000000";
    const std::size_t firstAt = pdf.XrefStream(3, first);
    pdf.Object(4, "<< /Title (T) >>");
    PdfWriter::StreamOptions second;
    second.extra = "/Root 1 0 R /Info 9 0 R /Prev " + std::to_string(firstAt);
    const std::size_t secondAt = pdf.XrefStream(5, second);
    char prev[32];
    std::snprintf(prev, sizeof prev, "/Prev %010zu", secondAt);
    // Now each section's /Prev names the other, forming a loop with no end.
    const std::string loop = Replace(pdf.Bytes(), "/Prev 0000000000", prev);
    EXPECT_EQ(Describe(loop), "(refused)");
    // The same loop with an information object that is there: described.
    const std::string found =
        Replace(Replace(loop, "/Info 9 0 R", "/Info 4 0 R"), "/Info 9 0 R", "/Info 4 0 R");
    EXPECT_EQ(Describe(found), std::string("Title: T\n") + Version15 + "\nNumber of pages: 1");
    // A section whose /Prev names itself.
    char self[32];
    // A section whose /Prev points back at itself must also end in refusal rather than repeat
    // forever.
    std::snprintf(self, sizeof self, "/Prev %010zu", firstAt);
    EXPECT_EQ(Describe(Replace(pdf.Bytes(), "/Prev 0000000000", self)), "(refused)");
}

// Each damage is refused both when read whole and when read three bytes at a time; the good file
// is checked first, so a refusal comes from the damage alone.
TEST(TalPdfInfo, DamagedStreamDataGivesNoDescription)
{
    const std::string good = InfoInObjectStream("<< /Title (Inside) >>").Bytes();
    ASSERT_NE(Describe(good), "(refused)");
    PdfWriter::StreamOptions badRows;
    badRows.rowFilter = 7;
    // Object stream 10 is itself packed inside object stream 12, the nesting that must be refused.
    PdfWriter nested("%PDF-1.5");
    nested.ObjectStream(10, {{3, "<< /Title (T) >>"}});
    nested.ObjectStream(12, {{10, "<< /Type /ObjStm /N 1 /First 4 >>"}});
    PdfWriter::StreamOptions options;
    options.extra = "/Info 3 0 R";
    nested.XrefStream(13, options);

    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cross-reference stream data damaged", Damage(good, "/Type /XRef", 6, '\x55')},
        {"cross-reference stream data cut short",
         Replace(good, "/Length ", "/Length 5 /Old ", "/Type /XRef")},
        {"object stream data damaged", Damage(good, "/Type /ObjStm", 4, '\x55')},
        {"object stream data damaged further in", Damage(good, "/Type /ObjStm", 20, '\x00')},
        {"unknown filter", Replace(good, "/Type /XRef", "/Type /XRef /Filter /LZWDecode")},
        {"two filters", Replace(good, "/Type /XRef", "/Type /XRef /Filter [/AHx /Fl]")},
        {"unknown PNG row filter", WithStreamOptions(badRows, "/Root 1 0 R /Info 3 0 R")},
        {"unknown predictor", Replace(good, "/Predictor 12", "/Predictor 99")},
        {"field of nine bytes", Replace(good, "/W [1 4 2]", "/W [1 9 2]")},
        {"odd /Index", Replace(good, "/Index [", "/Index [7 ")},
        {"no /W", Replace(good, "/W [1 4 2]", "")},
        {"no /Type /XRef", Replace(good, "/Type /XRef", "/Type /XObject")},
        {"/First beyond the data", Replace(good, "/First ", "/First 9")},
        {"object stream of another type", Replace(good, "/Type /ObjStm", "/Type /ObjStn")},
        {"object stream inside an object stream", nested.Bytes()},
        {"no stream keyword", Replace(good, ">>\nstream\n", ">>\nstrain\n")},
        {"garbage where the object header belongs", Replace(good, "11 0 obj", "11 0 job")},
        {"counts of 2^40 rows", Replace(good, "/Index [", "/Index [0 1099511627776 ")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(c.bytes), "(refused)");
        EXPECT_EQ(Describe(c.bytes, 3), "(refused)");
    }
}

// Only the head and tail bytes are kept, so a file of five gigabytes is simulated without storing
// it; offsets past 2^32 are read from both a table and a stream.
TEST(TalPdfInfo, FilesOfFourGigabytesAndMore)
{
    // Only the head and the tail exist; the gigabytes between are blanks.
    class SparseStream : public TalStream
    {
      public:
        SparseStream(std::string head, std::int64_t tailAt, std::string tail)
            : _m_Head(std::move(head)), _m_TailAt(tailAt), _m_Tail(std::move(tail))
        {
        }
        std::int64_t GetPosition() override { return _m_Position; }
        void SetPosition(std::int64_t position) override { _m_Position = position; }
        std::int64_t GetSize() override
        {
            return _m_TailAt + static_cast<std::int64_t>(_m_Tail.size());
        }
        void SetSize(std::int64_t) override {}
        // Bytes below the head's size come from the head, bytes from _m_TailAt on come from the
        // tail, and everything between reads as a blank; reading stops at GetSize.
        std::int32_t Read(void* buffer, std::int32_t count) override
        {
            auto* out = static_cast<char*>(buffer);
            std::int32_t n = 0;
            for (; n < count && _m_Position < GetSize(); ++n, ++_m_Position)
                out[n] = _m_Position < static_cast<std::int64_t>(_m_Head.size())
                             ? _m_Head[static_cast<std::size_t>(_m_Position)]
                         : _m_Position >= _m_TailAt
                             ? _m_Tail[static_cast<std::size_t>(_m_Position - _m_TailAt)]
                             : ' ';
            return n;
        }
        std::int32_t Write(const void*, std::int32_t) override { return 0; }
        std::int64_t Seek(int, std::int64_t) override { return _m_Position; }
        bool Eof() override { return _m_Position >= GetSize(); }

      private:
        std::string _m_Head;
        std::int64_t _m_TailAt;
        std::string _m_Tail;
        std::int64_t _m_Position = 0;
    };
    // 5 << 30 is 5368709120, more than 32 bits can hold, so offsets must be kept as 64-bit values.
    constexpr std::int64_t base = std::int64_t{5} << 30;
    for (const bool stream : {false, true})
    {
        SCOPED_TRACE(stream ? "cross-reference stream" : "table");
        PdfWriter pdf("%PDF-1.5");
        const std::string head = pdf.Bytes();
        // Shift moves the writer's offsets so the objects it writes next are numbered as if they
        // started at base.
        pdf.Shift(static_cast<std::size_t>(base) - head.size());
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Object(2, "<< /Type /Pages /Count 8 >>");
        pdf.Object(3, "<< /Title (Far away) >>");
        if (stream)
        {
            PdfWriter::StreamOptions options;
            // A five-byte offset field, because four bytes cannot hold offsets above 2^32.
            options.widths[1] = 5;
            options.extra = "/Root 1 0 R /Info 3 0 R";
            pdf.XrefStream(4, options);
        }
        else
            pdf.Xref("<< /Size 4 /Root 1 0 R /Info 3 0 R >>");
        TalPdfInfo reader;
        ASSERT_TRUE(reader.OpenStream(
            std::make_unique<SparseStream>(head, base, pdf.Bytes().substr(head.size()))));
        EXPECT_EQ(std::string(reader.GetInfo()),
                  std::string("Title: Far away\n") + Version15 + "\nNumber of pages: 8");
    }
}

// 3000 references make the /Kids array tens of kilobytes long, far past the 4095-byte limit of the
// information dictionary, and the page count must still be found after it, both at an offset and
// inside an object stream.
TEST(TalPdfInfo, PageCountAfterALongKidsArray)
{
    // A flat page tree lists every page before its /Count.
    std::string kids;
    for (int page = 0; page < 3000; ++page)
        kids += std::to_string(100 + page) + " 0 R ";
    const std::string pages = "<< /Type /Pages /Kids [" + kids + "] /Count 3000 >>";
    PdfWriter atOffset("%PDF-1.5");
    atOffset.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    atOffset.Object(2, pages);
    atOffset.Object(3, "<< /Title (Flat) >>");
    atOffset.Xref("<< /Size 4 /Root 1 0 R /Info 3 0 R >>");
    PdfWriter inStream("%PDF-1.5");
    inStream.ObjectStream(
        10, {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, pages}, {3, "<< /Title (Flat) >>"}});
    PdfWriter::StreamOptions options;
    options.extra = "/Root 1 0 R /Info 3 0 R";
    inStream.XrefStream(11, options);
    for (const PdfWriter* pdf : {&atOffset, &inStream})
        EXPECT_EQ(Describe(pdf->Bytes()),
                  std::string("Title: Flat\n") + Version15 + "\nNumber of pages: 3000");
}

// Real documents from Debian packages, against what pdfinfo reads from them.
TEST(TalPdfInfo, RealDocumentsMatchPdfinfo)
{
    // Each document also as qpdf rewrites it with object streams: a
    // cross-reference stream, the information and page tree compressed.
    TempDir dir;
    // The list alternates original and rewritten, so files[0] is the original letter and files[1]
    // its rewrite.
    std::vector<std::string> files;
    for (const char* name : {"groff-letter.pdf", "refcard-fr-a4.pdf"})
    {
        const std::string original = std::string(QUARNEL_FIXTURES "/") + name;
        const std::string rewritten = dir.File(std::string("objstm-") + name);
        RunTool("qpdf --object-streams=generate '" + original + "' '" + rewritten + "'");
        files.push_back(original);
        files.push_back(rewritten);
    }
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        TalPdfInfo reader;
        ASSERT_TRUE(reader.Open(file.c_str()));
        // Both write UTF-8.
        const auto ours = ParseToolFields(reader.GetInfo());
        const auto theirs = ParseToolFields(RunTool("pdfinfo '" + file + "'"));
        for (const char* key : {"Title", "Author", "Subject", "Keywords", "Creator", "Producer"})
        {
            SCOPED_TRACE(key);
            const auto tool = theirs.find(key);
            const auto mine = ours.find(key);
            // A key missing on either side counts as empty, so the two sides must agree on absent
            // keys too.
            EXPECT_EQ(mine == ours.end() ? "" : mine->second,
                      tool == theirs.end() ? "" : tool->second);
        }
        EXPECT_EQ(ours.at("Number of pages"), theirs.at("Pages"));
    }
    // The rewritten letter says what the original says, in a newer version.
    TalPdfInfo original;
    ASSERT_TRUE(original.Open(files[0].c_str()));
    std::string expected = original.GetInfo();
    // 17 is the length of the whole 1.4 version text; the rewrite raises the version to 1.5, and
    // otherwise the descriptions must match.
    expected.replace(expected.find("1.4 (Acrobat 5.x)"), 17, "1.5 (Acrobat 6.x)");
    TalPdfInfo rewritten;
    ASSERT_TRUE(rewritten.Open(files[1].c_str()));
    EXPECT_EQ(std::string(rewritten.GetInfo()), expected);
}

// The exact text of one fixture, including its two dates and the fixed order of its fields.
TEST(TalPdfInfo, RealDocumentTexts)
{
    TalPdfInfo reader;
    ASSERT_TRUE(reader.Open(QUARNEL_FIXTURES "/groff-letter.pdf"));
    EXPECT_STREQ(reader.GetInfo(), "Author: Yannick P. Guique,\n"
                                   "Created: 2023-03-07 09:38:03\n"
                                   "Modified: 2023-03-07 09:38:03\n"
                                   "Creator: groff version 1.22.4\n"
                                   "Producer: gropdf version 1.22.4\n"
                                   "Pdf version: 1.4 (Acrobat 5.x)\n"
                                   "Number of pages: 1");
}

TEST(TalPdfInfo, EncryptedDocumentsThatOpenWithoutAPasswordMatchPdfinfo)
{
    // qpdf encrypts a real document in every kind of the standard handler,
    // each with an empty user password (anyone may open it).
    TempDir dir;
    const std::string original = QUARNEL_FIXTURES "/groff-letter.pdf";
    const struct
    {
        const char* name;
        const char* options; // after the passwords
    } kinds[] = {
        {"RC4 40-bit, R2", "40"},
        {"RC4 128-bit, R3", "128 --use-aes=n"},
        {"RC4 128-bit, R4", "128 --use-aes=n --force-V4"},
        {"AES 128-bit, R4", "128 --use-aes=y"},
        {"AES 128-bit, R4, metadata in clear", "128 --use-aes=y --cleartext-metadata"},
        {"AES 256-bit, R5", "256 --force-R5"},
        {"AES 256-bit, R6", "256"},
    };
    // The unencrypted text is the reference; the version line is left out of the comparison
    // because encrypting may change the header.
    TalPdfInfo plain;
    ASSERT_TRUE(plain.Open(original.c_str()));
    const std::string plainInfo = plain.GetInfo();
    // Erases from "Pdf version:" up to, but not including, its newline, so the lines on either
    // side stay separated.
    const auto withoutVersion = [](std::string info)
    {
        return info.erase(info.find("Pdf version:"),
                          info.find('\n', info.find("Pdf version:")) - info.find("Pdf version:"));
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        const std::string file = dir.File("encrypted.pdf");
        RunTool("qpdf --allow-weak-crypto --encrypt '' owner " + std::string(kind.options) +
                " -- '" + original + "' '" + file + "'");
        TalPdfInfo reader;
        ASSERT_TRUE(reader.Open(file.c_str()));
        const std::string info = reader.GetInfo();
        EXPECT_EQ(withoutVersion(info), withoutVersion(plainInfo));
        const auto ours = ParseToolFields(info);
        const auto theirs = ParseToolFields(RunTool("pdfinfo '" + file + "'"));
        for (const char* key : {"Author", "Creator", "Producer"})
            EXPECT_EQ(ours.at(key), theirs.at(key)) << key;
    }

    // A user password is needed to read anything: nothing is described.
    const std::string locked = dir.File("locked.pdf");
    // Files with a non-empty user password are refused, and GetInfo is then empty.
    for (const char* bits : {"128 --use-aes=y", "256"})
    {
        SCOPED_TRACE(bits);
        RunTool("qpdf --encrypt user owner " + std::string(bits) + " -- '" + original + "' '" +
                locked + "'");
        TalPdfInfo reader;
        EXPECT_FALSE(reader.Open(locked.c_str()));
        EXPECT_STREQ(reader.GetInfo(), "");
    }
}
