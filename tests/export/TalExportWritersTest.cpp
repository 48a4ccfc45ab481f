/*
 * Runs TalExport's CSV, text and XML writers over a sample catalog through the fixture's Export
 * and Output helpers. Output is compared byte for byte, or parsed with QXmlStreamReader to check
 * that it is well-formed and to compare decoded element texts. Some tests first add files with odd
 * names or comments through a TestCatalog scope. Others check stop and failure outcomes, the order
 * of validation messages, and that the catalog file is never taken as the output. Messages
 * collects what the export shows, and GetInTransaction confirms that no catalog transaction is
 * left open.
 */
#include "catalog/TalCatalogStatements.h"
#include "tests/export/ExportFixture.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TestCatalog.h"

#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace
{
// Default options with only the output format changed.
TalExportOptions As(TalExportOptions::Format format)
{
    TalExportOptions options;
    options.ExportAs = format;
    return options;
}

// Adds the Path, Creation Time, Last Access Time and Comment columns, which the default CSV header
// leaves out.
TalExportOptions AllColumns(TalExportOptions::Format format)
{
    TalExportOptions options = As(format);
    options.FilePath = options.CreationTime = options.LastAccessTime = options.Comment = true;
    return options;
}

// Parses the whole document; the error text, or empty when it is well-formed.
std::string XmlError(const std::string& document)
{
    // The reader is driven to the end because a syntax error only shows once the reader reaches
    // the bad token.
    QXmlStreamReader reader(QByteArray::fromStdString(document));
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString().toStdString() : std::string();
}

// Every text inside elements of that name, in document order.
std::vector<std::string> XmlTexts(const std::string& document, const QString& name)
{
    std::vector<std::string> texts;
    QXmlStreamReader reader(QByteArray::fromStdString(document));
    // readElementText returns decoded text, with entities and CDATA resolved, so tests can compare
    // it with what the catalog stores.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            texts.push_back(reader.readElementText().toStdString());
    return texts;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Searching again from at + 1 also counts overlapping matches; for example, "aaa" holds "aa"
    // twice.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

// Combines gtest's test base with ExportFixture, so TEST_F bodies use Export, Output, Sample,
// Catalog, Messages and Dir directly.
class ExportWriters : public testing::Test, public ExportFixture
{
};

TEST_F(ExportWriters, CsvOfAVolumeListsEachLevelThenGoesDown)
{
    // With no folder given, the whole volume is exported. The root level (Docs, Music, then the
    // file top) comes first, then Docs' files, then Music's contents, then Rock, which holds
    // nothing.
    ASSERT_EQ(Export(As(TalExportOptions::Format::Csv)), TalExport::Outcome::Completed);
    EXPECT_EQ(Output(), "\"Name\",\"Extension\",\"Last Write Time\",\"Size\",\"Attributes\"\r\n"
                        "\"Docs\",\"<DIR>\",\"2009.07.08 00:00:00\",500,\"----\"\r\n"
                        "\"Music\",\"<DIR>\",\"2009.07.07 00:00:00\",600,\"----\"\r\n"
                        "\"top\",\"txt\",\"2009.07.06 00:00:00\",1,\"----\"\r\n"
                        "\"backup\",\"zip\",\"2009.07.06 12:00:00\",400,\"----\"\r\n"
                        "\"disc\",\"ISO\",\"2009.07.06 12:00:00\",100,\"----\"\r\n"
                        "\"notes\",\"txt\",\"2009.07.06 12:00:00\",0,\"----\"\r\n"
                        "\"plain\",\"zip\",\"2009.07.06 12:00:00\",0,\"----\"\r\n"
                        "\"Rock\",\"<DIR>\",\"2009.07.09 00:00:00\",0,\"----\"\r\n"
                        "\"a\",\"mp3\",\"2009.07.16 00:00:00\",300,\"----\"\r\n"
                        "\"b\",\"ogg\",\"2009.07.11 00:00:00\",100,\"----\"\r\n"
                        "\"Readme\",\"\",\"2009.07.13 00:00:00\",200,\"----\"\r\n");
    // A completed export shows no message and leaves no transaction open on the catalog.
    EXPECT_TRUE(Messages.Messages.empty());
    EXPECT_FALSE(Catalog.GetInTransaction());
}

TEST_F(ExportWriters, CsvWithEveryColumnOfAFolder)
{
    // Exporting from Music lists only Music's items, and each Path ends with a slash.
    ASSERT_EQ(Export(AllColumns(TalExportOptions::Format::Csv), Sample.music),
              TalExport::Outcome::Completed);
    EXPECT_EQ(Output(), "\"Name\",\"Extension\",\"Path\",\"Creation Time\",\"Last Write Time\","
                        "\"Last Access Time\",\"Size\",\"Attributes\",\"Comment\"\r\n"
                        "\"Rock\",\"<DIR>\",\"/media/disk/Music/\",\"2009.07.08 00:00:00\","
                        "\"2009.07.09 00:00:00\",\"2009.07.10 00:00:00\",0,\"----\",\"\"\r\n"
                        "\"a\",\"mp3\",\"/media/disk/Music/\",\"2009.07.15 00:00:00\","
                        "\"2009.07.16 00:00:00\",\"2009.07.17 00:00:00\",300,\"----\",\"\"\r\n"
                        "\"b\",\"ogg\",\"/media/disk/Music/\",\"2009.07.10 00:00:00\","
                        "\"2009.07.11 00:00:00\",\"2009.07.12 00:00:00\",100,\"----\",\"\"\r\n"
                        "\"Readme\",\"\",\"/media/disk/Music/\",\"2009.07.12 00:00:00\","
                        "\"2009.07.13 00:00:00\",\"2009.07.14 00:00:00\",200,\"----\",\"\"\r\n");
}

TEST_F(ExportWriters, CommentLineBreaksAreKeptOrConverted)
{
    {
        TestCatalog add(Catalog);
        // The inner scope ends the TestCatalog before exporting. StoredComment gives the stored
        // form of the comment text.
        add.AddFile(
            Sample.disk,
            {.parentId = Sample.rock, .name = "lines", .comment = StoredComment("a\r\nb\rc\nd")});
    }
    const struct
    {
        bool convert;
        int choice;
        unsigned char other;
        const char* expected;
    } cases[] = {{false, 0, 0, "a\r\nb\rc\nd"},
                 {true, 0, 0, "a\rb\rc\rd"},
                 {true, 1, 0, "a\nb\nc\nd"},
                 {true, 2, 0, "a\tb\tc\td"},
                 {true, 3, '|', "a|b|c|d"}};
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.expected);
        TalExportOptions options = As(TalExportOptions::Format::Csv);
        // Only Name, Extension and Comment remain, which keeps each expected row short.
        options.LastWriteTime = options.Size = options.Attributes = false;
        options.Comment = true;
        options.ConvertCommentCRLF = item.convert;
        options.CommentCRLF = item.choice;
        options.CommentCRLFChar = item.other;
        ASSERT_EQ(Export(options, Sample.rock), TalExport::Outcome::Completed);
        EXPECT_EQ(Output(), "\"Name\",\"Extension\",\"Comment\"\r\n\"lines\",\"\",\"" +
                                std::string(item.expected) + "\"\r\n");
    }
}

TEST_F(ExportWriters, CsvDoublesTheStringDelimiterInsideValues)
{
    {
        TestCatalog add(Catalog);
        add.AddFile(Sample.disk,
                    {.parentId = Sample.rock, .name = "say \"hi\", twice", .ext = "t"});
        add.AddFile(Sample.disk, {.parentId = Sample.rock, .name = "it's", .ext = "x\"y"});
    }
    TalExportOptions options = As(TalExportOptions::Format::Csv);
    options.LastWriteTime = options.Size = options.Attributes = false;
    ASSERT_EQ(Export(options, Sample.rock), TalExport::Outcome::Completed);
    // Only the string delimiter is doubled inside values, so the apostrophe in "it's" is left as
    // it is.
    EXPECT_EQ(Output(), "\"Name\",\"Extension\"\r\n"
                        "\"it's\",\"x\"\"y\"\r\n"
                        "\"say \"\"hi\"\", twice\",\"t\"\r\n");

    // With ' as the string delimiter the doubling switches over: the apostrophe is doubled and the
    // double quotes are plain. Column choice 1 gives ';' and row choice Other gives '|'.
    options.CsvStringDelimiter = '\'';
    options.CsvColumnDelimiter = 1;
    options.CsvRowDelimiter = TalExportOptions::Other;
    options.CsvRowDelimiterChar = '|';
    ASSERT_EQ(Export(options, Sample.rock), TalExport::Outcome::Completed);
    EXPECT_EQ(Output(), "'Name';'Extension'|'it''s';'x\"y'|'say \"hi\", twice';'t'|");
}

TEST_F(ExportWriters, CsvDelimitersAboveAsciiAreWrittenInUtf8)
{
    TalExportOptions options = As(TalExportOptions::Format::Csv);
    options.LastWriteTime = options.Attributes = false;
    options.CsvColumnDelimiter = TalExportOptions::Other;
    options.CsvColumnDelimiterChar = 0xE9;
    options.CsvRowDelimiter = 2;
    ASSERT_EQ(Export(options, Sample.rock), TalExport::Outcome::Completed);
    // Rock has no items in the sample, so only the header row appears. Row choice 2 ends it with a
    // bare line feed.
    EXPECT_EQ(Output(), "\"Name\"\xC3\xA9\"Extension\"\xC3\xA9\"Size\"\n");
}

TEST_F(ExportWriters, TextListingOfAFolder)
{
    ASSERT_EQ(Export(As(TalExportOptions::Format::Text), Sample.music),
              TalExport::Outcome::Completed);
    // The banner is 46 asterisks plus CRLF, and two such lines frame the heading block.
    const std::string banner = "**********************************************\r\n";
    const std::string text = Output();
    ASSERT_EQ(text.substr(0, banner.size()), banner);
    EXPECT_EQ(Count(text, banner), 2u);
    // After the second banner come the catalog, volume and folder lines, then tab-separated
    // columns. Folder rows start with "+->" and file rows with "|-".
    EXPECT_EQ(text.substr(text.find(banner, 1) + banner.size()),
              "\r\n"
              "Catalog: Disks\r\n"
              "Volume: Disk\r\n"
              "Folder: /media/disk/Music\r\n"
              "\r\n"
              "Name\t\t\tExtension\tLast Write Time\t\tSize\tAttributes\r\n"
              "----\t\t\t---------\t---------------\t\t----\t----------\r\n"
              "+->Rock\t\t<DIR>\t\t2009.07.09 00:00:00\t0\t----\r\n"
              "|-a\t\tmp3\t\t2009.07.16 00:00:00\t300\t----\r\n"
              "|-b\t\togg\t\t2009.07.11 00:00:00\t100\t----\r\n"
              "|-Readme\t\t\t\t2009.07.13 00:00:00\t200\t----\r\n");
    // Seven lines of banner, each 46 characters.
    for (std::size_t line = 0, at = 0; line < 7; ++line)
    {
        // The seven lines include both banners, and each must measure 46 characters without its
        // CRLF.
        const std::size_t end = text.find("\r\n", at);
        EXPECT_EQ(end - at, 46u) << text.substr(at, end - at);
        at = end + 2;
    }
}

TEST_F(ExportWriters, TextOfAVolumeOnlyFolders)
{
    TalExportOptions options = AllColumns(TalExportOptions::Format::Text);
    options.ExportOnlyFolders = true;
    options.LastWriteTime = options.CreationTime = options.LastAccessTime = false;
    ASSERT_EQ(Export(options), TalExport::Outcome::Completed);
    const std::string text = Output();
    // A whole-volume export has no Folder line. Deeper folders are shown by a "| " prefix, and
    // with ExportOnlyFolders no file rows appear.
    EXPECT_EQ(text.find("Folder: "), std::string::npos);
    EXPECT_NE(text.find("Name\t\t\tExtension\tPath\t\tSize\tAttributes\tComment\r\n"
                        "----\t\t\t---------\t----\t\t----\t----------\t-------\r\n"
                        "+->Docs\t\t<DIR>\t\t/media/disk/\t500\t----\t\r\n"
                        "+->Music\t\t<DIR>\t\t/media/disk/\t600\t----\t\r\n"
                        "| +->Rock\t\t<DIR>\t\t/media/disk/Music/\t0\t----\t\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("|-"), std::string::npos);
}

TEST_F(ExportWriters, XmlOfAFolder)
{
    ASSERT_EQ(Export(AllColumns(TalExportOptions::Format::Xml), Sample.docs),
              TalExport::Outcome::Completed);
    const std::string xml = Output();
    EXPECT_EQ(XmlError(xml), "");
    // The declaration is followed by an XML comment that carries the banner block.
    ASSERT_EQ(xml.substr(0, 46), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!--\r\n");
    const std::size_t report = xml.find("-->\r\n");
    ASSERT_NE(report, std::string::npos);
    EXPECT_EQ(Count(xml.substr(0, report), "\r\n"), 9u) << "declaration, <!-- and seven lines";
    const std::string start =
        "<REPORT Title=\"Catalog: Disks, Volume: Disk, Folder: /media/disk/Docs\">\r\n"
        "  <ITEM ItemType=\"File\">\r\n"
        "    <NAME>backup</NAME>\r\n"
        "    <EXT>zip</EXT>\r\n"
        "    <PATH>/media/disk/Docs/</PATH>\r\n"
        "    <CREATIONTIME>2009.07.05 12:00:00</CREATIONTIME>\r\n"
        "    <LASTWRITETI";
    // The REPORT title joins catalog, volume and folder, and each nesting level indents by two
    // spaces.
    EXPECT_EQ(xml.substr(report + 5, start.size()), start);
    EXPECT_NE(xml.find("    <COMMENT><![CDATA[Zip comment]]></COMMENT>\r\n  </ITEM>\r\n"),
              std::string::npos);
    EXPECT_NE(xml.find("    <NAME>plain</NAME>\r\n    <EXT>zip</EXT>\r\n"), std::string::npos);
    EXPECT_EQ(xml.substr(xml.size() - 20), "  </ITEM>\r\n</REPORT>");
    // Comments are wrapped in CDATA. The XML reader turns the stored CRLF into one line feed, as
    // XML line-end handling requires.
    EXPECT_NE(xml.find("<![CDATA[first line\r\nsecond line]]>"), std::string::npos);
    EXPECT_EQ(XmlTexts(xml, "COMMENT"),
              (std::vector<std::string>{"Zip comment", "", "first line\nsecond line", ""}));
}

TEST_F(ExportWriters, XmlNestsFoldersAndEscapesOnlyWhenAsked)
{
    {
        TestCatalog add(Catalog);
        // The name has surrounding spaces plus &, ' and <>; the comment has spaces, <, & and
        // double quotes.
        add.AddFile(Sample.disk, {.parentId = Sample.rock,
                                  .name = "  Tom & 'Jerry' <1>  ",
                                  .ext = "a&b",
                                  .comment = StoredComment(" x < y & \"z\" ")});
    }
    TalExportOptions options = As(TalExportOptions::Format::Xml);
    options.Comment = true;
    ASSERT_EQ(Export(options), TalExport::Outcome::Completed);
    std::string xml = Output();
    ASSERT_EQ(XmlError(xml), "");
    // With XmlEscape on, the name is trimmed and the special characters become entity references.
    // Rock's child is indented three levels, to six spaces.
    EXPECT_NE(xml.find("      <ITEM ItemType=\"File\">\r\n"
                       "        <NAME>Tom &amp; &apos;Jerry&apos; &lt;1&gt;</NAME>\r\n"
                       "        <EXT>a&amp;b</EXT>\r\n"),
              std::string::npos)
        << xml;
    // The escaped comment sits inside CDATA, so its entity references stay literal text to a
    // parser.
    EXPECT_NE(xml.find("<![CDATA[x &lt; y &amp; &quot;z&quot;]]>"), std::string::npos);
    // In XML each folder's items follow it directly, depth first, unlike the level-by-level CSV
    // order.
    EXPECT_EQ(XmlTexts(xml, "NAME"),
              (std::vector<std::string>{"Docs", "backup", "disc", "notes", "plain", "Music", "Rock",
                                        "Tom & 'Jerry' <1>", "a", "b", "Readme", "top"}));

    options.XmlEscape = false;
    ASSERT_EQ(Export(options), TalExport::Outcome::Completed);
    xml = Output();
    // With XmlEscape off the name is written untouched, spaces included. The comment is still
    // escaped because XmlEscapeComment is separate.
    EXPECT_NE(xml.find("<NAME>  Tom & 'Jerry' <1>  </NAME>"), std::string::npos);
    EXPECT_NE(xml.find("<![CDATA[x &lt; y &amp; &quot;z&quot;]]>"), std::string::npos)
        << "the comment follows its own box";

    options.XmlEscape = true;
    options.XmlEscapeComment = false;
    ASSERT_EQ(Export(options), TalExport::Outcome::Completed);
    xml = Output();
    // With comment escaping off, the raw text goes into CDATA, and the document still parses
    // because CDATA needs no escaping for these characters.
    EXPECT_NE(xml.find("<![CDATA[ x < y & \"z\" ]]>"), std::string::npos);
    EXPECT_EQ(XmlError(xml), "");
}

TEST_F(ExportWriters, XmlStaysWellFormedWhateverTheCatalogHolds)
{
    {
        TestCatalog add(Catalog);
        // The stored name, extension and comment hold bytes that XML text cannot carry as they
        // are, and the comment holds the sequence that ends a CDATA section.
        add.AddFile(Sample.disk, {.parentId = Sample.rock,
                                  .name = "caf\xE9\x01!",
                                  .ext = "\xEF\xBF\xBE",
                                  .comment = StoredComment("end ]]> \x02here")});
    }
    for (const bool escape : {true, false})
    {
        TalExportOptions options = As(TalExportOptions::Format::Xml);
        options.Comment = true;
        options.XmlEscape = options.XmlEscapeComment = escape;
        ASSERT_EQ(Export(options, Sample.rock), TalExport::Outcome::Completed);
        const std::string xml = Output();
        // In both modes the output must parse. With escaping on, the CDATA end sequence is broken
        // up with an entity, so the section does not close early.
        ASSERT_EQ(XmlError(xml), "") << xml;
        EXPECT_EQ(XmlTexts(xml, "NAME"), std::vector<std::string>{"caf\xC3\xA9\xEF\xBF\xBD!"});
        EXPECT_EQ(XmlTexts(xml, "EXT"), std::vector<std::string>{"\xEF\xBF\xBD"});
        EXPECT_EQ(XmlTexts(xml, "COMMENT"),
                  std::vector<std::string>{escape ? "end ]]&gt; \xEF\xBF\xBDhere"
                                                  : "end ]]> \xEF\xBF\xBDhere"});
    }
    // The CSV and text outputs keep the stored bytes.
    ASSERT_EQ(Export(As(TalExportOptions::Format::Csv), Sample.rock),
              TalExport::Outcome::Completed);
    // CSV writes the stored bytes unchanged, with no repair.
    EXPECT_NE(Output().find("\"caf\xE9\x01!\""), std::string::npos);
}

TEST_F(ExportWriters, AStopFinishesEveryFormatWellFormed)
{
    for (const auto format : {TalExportOptions::Format::Csv, TalExportOptions::Format::Text,
                              TalExportOptions::Format::Xml})
    {
        // The stop takes effect after Docs is finished, so Rock under Music is never reached. Each
        // format still ends on a complete line, and XML closes REPORT.
        StopAfter stop(1); // after the first finished folder (Docs)
        ASSERT_EQ(Export(AllColumns(format), 0, "out", &stop), TalExport::Outcome::Stopped);
        const std::string out = Output();
        EXPECT_EQ(out.find("Rock"), std::string::npos) << out;
        if (format == TalExportOptions::Format::Xml)
        {
            EXPECT_EQ(XmlError(out), "") << out;
            EXPECT_EQ(out.substr(out.size() - 11), "\r\n</REPORT>");
        }
        else
            EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
    }
    EXPECT_TRUE(Messages.Messages.empty());
    EXPECT_FALSE(Catalog.GetInTransaction());
}

TEST_F(ExportWriters, AFailureIsShownAndEndsTheExport)
{
    {
        TestCatalog add(Catalog);
        // The comment is stored as plain text, so reading it fails in decompression, and the
        // export shows one ERROR message naming TalZlib.
        add.AddFile(Sample.disk,
                    {.parentId = Sample.rock, .name = "broken", .comment = "not zlib data"});
    }
    TalExportOptions options = As(TalExportOptions::Format::Xml);
    options.Comment = true;
    ASSERT_EQ(Export(options), TalExport::Outcome::Failed);
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Messages.Messages[0].title, "ERROR");
    EXPECT_NE(Messages.Messages[0].text.find("[TalZlib::"), std::string::npos)
        << Messages.Messages[0].text;
    // The open folder elements stay open, the report is ended all the same;
    // the file that failed has no part in it.
    const std::string xml = Output();
    // The last item before the failure is complete, and REPORT is closed straight after it. The
    // folder elements left open make the document fail to parse.
    EXPECT_EQ(xml.substr(xml.size() - 40), "<ATTRIBUTES>----</ATTRIBUTES>\r\n</REPORT>");
    EXPECT_EQ(xml.find("broken"), std::string::npos);
    EXPECT_EQ(xml.substr(xml.size() - 9), "</REPORT>");
    EXPECT_NE(XmlError(xml), "");
    EXPECT_EQ(xml.find("<NAME>Readme</NAME>"), std::string::npos) << "nothing after the failure";
    EXPECT_FALSE(Catalog.GetInTransaction());
}

TEST_F(ExportWriters, ChecksComeFirstInTheWindowsOrder)
{
    // valid() passes every check. Each later case breaks one more thing while the earlier faults
    // are cleared, so the expected message shows which check is reached first.
    const auto valid = [] { return As(TalExportOptions::Format::Csv); };
    struct Case
    {
        TalExportOptions options;
        std::int32_t volume, folder;
        const char* message;
    };
    std::vector<Case> cases;
    {
        TalExportOptions o = valid();
        // A name of only spaces counts as no file name.
        o.FileName = "  ";
        cases.push_back({o, 1, 0, "Please enter a filename!"});
    }
    // A negative volume or folder id is reported as an internal error.
    cases.push_back({valid(), -1, 0, "Internal error!"});
    cases.push_back({valid(), 1, -1, "Internal error!"});
    {
        TalExportOptions o = valid();
        o.ConvertCommentCRLF = true;
        o.CommentCRLF = 3;
        cases.push_back({o, 1, 0, "Please enter a delimiter for CR/LF conversion!"});
        o.ConvertCommentCRLF = false;
        o.CsvColumnDelimiter = 3;
        cases.push_back({o, 1, 0, "Please enter a column delimiter!"});
        o.CsvColumnDelimiter = 0;
        o.CsvRowDelimiter = 3;
        cases.push_back({o, 1, 0, "Please enter a row delimiter!"});
        o.CsvRowDelimiter = 0;
        o.CsvStringDelimiter = 0;
        cases.push_back({o, 1, 0, "Please enter a string delimiter!"});
        o.ExportAs = TalExportOptions::Format::Xml;
        o.CsvRowDelimiter = o.CsvColumnDelimiter = 3;
        // With XML chosen, the same Other delimiters without characters pass, which shows the CSV
        // checks are skipped.
        cases.push_back({o, 1, 0, ""}); // the CSV checks are for CSV only
    }
    for (Case& item : cases)
    {
        SCOPED_TRACE(item.message);
        // Each case except the blank-name one gets a file name, so the later checks are reached.
        if (item.options.FileName.empty())
            item.options.FileName = "x";
        EXPECT_EQ(TalExport::Validate(item.options, item.volume, item.folder), item.message);
    }
    TalExportOptions refused = valid();
    refused.CsvColumnDelimiter = 3;
    // Export validates first: the refusal shows the message once and creates no output file.
    EXPECT_EQ(Export(refused), TalExport::Outcome::Refused);
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Messages.Messages[0].text, "Please enter a column delimiter!");
    EXPECT_FALSE(std::filesystem::exists(Dir.File("out"))) << "nothing is written";
}

TEST_F(ExportWriters, TheCatalogFileIsNeverTheOutput)
{
    const std::string before = ReadFileBytes(Sample.path);
    TalExportJob job;
    job.Catalog = &Catalog;
    job.Master = &Master;
    job.VolumeId = Sample.disk;
    job.FolderId = 0;
    // The output path is the open catalog's own file. The export is refused, and the catalog's
    // bytes must stay the same.
    job.Options.FileName = Sample.path;
    job.DateTimeFormat = DateFormat;
    EXPECT_EQ(TalExport::Run(job), TalExport::Outcome::Refused);
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_NE(Messages.Messages[0].text.find("it is an open database"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Sample.path), before);
}

TEST_F(ExportWriters, AFolderListedAsItsOwnChildIsWalkedOnce)
{
    // Making Rock its own parent creates a cycle, yet the text export must still end, listing Rock
    // only once.
    RunSQL(Sample.path, "update Folders" + std::to_string(Sample.disk) +
                            " set ParentId = Id where Id = " + std::to_string(Sample.rock));
    TalExportOptions options = As(TalExportOptions::Format::Text);
    ASSERT_EQ(Export(options, Sample.rock), TalExport::Outcome::Completed);
    EXPECT_EQ(Count(Output(), "+->Rock"), 1u);
}
