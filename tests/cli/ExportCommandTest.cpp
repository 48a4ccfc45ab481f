/*
 * Runs quarnel-cli export from a copy of the program that sits in a temporary folder beside its
 * own master.db3, so stored export options can be edited per test. Exports of the sample catalog
 * are checked in CSV, text, HTML and XML. Command-line switches are checked to override the stored
 * options for one run without writing them back. Refusals are checked for status 1 or 2 with the
 * message on standard error, and for leaving both the output file and the catalog alone. An
 * existing output file is checked to be replaced only with --force.
 */
#include "tests/support/SQLiteFile.h"
#include "tests/support/SampleCatalog.h"
#include "tests/support/ShellRun.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The first bytes of a text, as many as the expected start has.
std::string Start(const std::string& text, const std::string& expected)
{
    // substr with a length past the end just returns the whole text, so a short file makes the
    // comparison fail instead of throwing.
    return text.substr(0, expected.size());
}

// quarnel-cli run as a user runs it, copied beside a master.db3 of the test's own.
class ExportCommandTest : public testing::Test
{
  protected:
    // dir is declared first and is built before sample, which is created inside it. The program
    // and the master.db3 template are then copied into the same folder, so the export reads this
    // test's settings.
    ExportCommandTest() : sample(dir)
    {
        program = dir.File("quarnel-cli");
        std::filesystem::copy_file(QUARNEL_CLI, program);
        master = dir.File("master.db3");
        std::filesystem::copy_file(QUARNEL_MASTER_TEMPLATE, master);
        sample.catalog.reset();
    }

    // Takes the vector by value so "export" can be put in front without touching the caller's
    // list.
    ProgramRun Export(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "export");
        return RunProgram(program, arguments, dir);
    }

    TempDir dir;
    SampleCatalog sample;
    std::string program;
    std::string master;
};
} // namespace

TEST_F(ExportCommandTest, WritesAVolumeOrAFolderInEachFormat)
{
    const std::string csv = dir.File("disk.csv");
    // CSV quotes every text field, leaves the size bare, and ends rows with CR LF. Dates are shown
    // as yyyy.mm.dd, and Readme's empty extension stays an empty quoted field.
    ProgramRun run = Export({sample.path, "disk", "--format", "csv", "--output", csv});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string rows = ReadFileBytes(csv);
    const std::string header = "\"Name\",\"Extension\",\"Last Write Time\",\"Size\",\"Attributes\"";
    EXPECT_EQ(Start(rows, header), header);
    EXPECT_NE(rows.find("\r\n\"Readme\",\"\",\"2009.07.13 00:00:00\",200,\"----\"\r\n"),
              std::string::npos)
        << rows;

    const std::string text = dir.File("rock.txt");
    // The volume is named "Disk" here and "disk" in the first export, and both resolve. The folder
    // heading joins the volume's path /media/disk with Music/Rock.
    run = Export({sample.path, "Disk", "Music/Rock", "--format", "text", "--output", text});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFileBytes(text).find("\r\nFolder: /media/disk/Music/Rock\r\n"),
              std::string::npos);

    const std::string html = dir.File("site.html");
    // The HTML export puts its icons in a folder named after the output file, "site" beside
    // site.html, and links to it by a relative path.
    run = Export({sample.path, "Disk", "--format", "html", "--output", html});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("site/Icons/6.bmp")));
    EXPECT_NE(ReadFileBytes(html).find("<a href=\"site/"), std::string::npos);
}

TEST_F(ExportCommandTest, SwitchesChangeTheStoredOptions)
{
    const std::string stored = dir.File("stored.xml");
    // Stored options name XML and an output file. Only FilePath and Size are switched on, so the
    // export below needs neither --format nor --output.
    RunSQL(master, "update Configuration set Value = 'FilePath=1,Size=1,XmlEscape=1,ExportAs=Xml,"
                   "FileName=" +
                       stored + "' where Key = 'ExportOptions'");
    ProgramRun run = Export({sample.path, "Disk", "Docs"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string xml = ReadFileBytes(stored);
    EXPECT_NE(xml.find("<PATH>/media/disk/Docs/</PATH>"), std::string::npos) << xml;
    // Columns missing from the stored option string, such as attributes and last write time, are
    // left out of the XML.
    EXPECT_EQ(xml.find("<ATTRIBUTES>"), std::string::npos);
    EXPECT_EQ(xml.find("<LASTWRITETIME>"), std::string::npos);

    // The stored text is kept so it can be compared again after a run full of switches.
    const std::string storedText =
        ReadRow(master, "select Value from Configuration where Key = 'ExportOptions'");
    const std::string csv = dir.File("switched.csv");
    // The switches drop the size and path columns and add last write time and comment. They also
    // set ';' between columns, a bare LF between rows, and "'" around strings, so the Rock folder
    // shows '<DIR>' as its extension.
    run = Export({sample.path, "Disk", "Music", "--format", "csv", "--output", csv, "--no-size",
                  "--no-file-path", "--last-write-time", "--comment", "--column-delimiter", ";",
                  "--row-delimiter", "LF", "--string-delimiter", "'"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string expected = "'Name';'Extension';'Last Write Time';'Comment'\n"
                                 "'Rock';'<DIR>';'2009.07.09 00:00:00';''\n"
                                 "'a';'mp3';'2009.07.16 00:00:00';''\n";
    EXPECT_EQ(Start(ReadFileBytes(csv), expected), expected);
    EXPECT_EQ(ReadRow(master, "select Value from Configuration where Key = 'ExportOptions'"),
              storedText)
        << "the command line never stores options";
}

TEST_F(ExportCommandTest, RefusesWhatIsWrong)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    const std::string out = dir.File("out.csv");
    // Status 2 covers unparsable command lines: no volume, an unknown format, a two-character
    // column delimiter, a string delimiter longer than one byte, and an unknown switch. Status 1
    // covers the rest: no --output with no stored file name, an unknown volume or folder, an
    // output path equal to the catalog, and a missing catalog.
    const Case cases[] = {
        {{sample.path}, 2, "usage: quarnel-cli export"},
        {{sample.path, "Disk", "--format", "pdf", "--output", out}, 2, "usage:"},
        {{sample.path, "Disk", "--column-delimiter", "ab", "--output", out}, 2, "usage:"},
        {{sample.path, "Disk", "--string-delimiter", "\xE2\x82\xAC", "--output", out}, 2, "usage:"},
        {{sample.path, "Disk", "--bogus", "--output", out}, 2, "usage:"},
        {{sample.path, "Disk"}, 1, "Please enter a filename!"},
        {{sample.path, "Nope", "--output", out}, 1, "No volume named \"Nope\" in this catalog!"},
        {{sample.path, "Disk", "Music/Jazz", "--output", out}, 1, "No folder \"Music/Jazz\""},
        {{sample.path, "Disk", "--output", sample.path}, 1, "it is an open database"},
        {{dir.File("missing.qnc"), "Disk", "--output", out}, 1, "catalog not found"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.message);
        const ProgramRun run = Export(item.arguments);
        EXPECT_EQ(run.status, item.status);
        EXPECT_NE(run.err.find(item.message), std::string::npos) << run.err;
    }
    // None of the refused runs created out.csv, and the output-equals-catalog case left the
    // catalog's two volumes in place.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(CountRows(sample.path, "Volumes"), 2) << "the catalog is untouched";
}

// A file already under the output's name is kept unless --force is given.
TEST_F(ExportCommandTest, KeepsAnExistingFileUnlessForced)
{
    const std::string csv = dir.File("kept.csv");
    // Each case rewrites kept.csv as "mine" first, so both runs meet an existing file.
    const struct
    {
        bool force;
        int status;
        const char* error;  // in standard error
        const char* starts; // the file afterwards
    } cases[] = {
        {false, 1, "kept.csv exists already; --force replaces it", "mine"},
        {true, 0, "", "\"Name\",\"Extension\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.force);
        // The temporary stream is closed at the end of this statement, before the export runs.
        std::ofstream(csv, std::ios::binary | std::ios::trunc) << "mine";
        std::vector<std::string> arguments = {sample.path, "Disk",     "--format",
                                              "csv",       "--output", csv};
        if (c.force)
            arguments.push_back("--force");
        const ProgramRun run = Export(arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        // For the forced case the expected error is "", and find("") returns 0, so this line
        // accepts any standard error there.
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // Without --force the file still starts "mine". With --force it starts with the CSV
        // header.
        EXPECT_EQ(Start(ReadFileBytes(csv), c.starts), c.starts);
    }
}
