/*
 * Runs the export command. A first pass over argv sorts the words into positional ones, --force,
 * the program folder and switch positions. The switches are applied only after master.db3 is open
 * and the stored export options are loaded, so a typed switch always wins over its stored value.
 * The catalog's volume and optional folder path are then turned into Ids. TalExport runs with an
 * observer that turns SIGINT or SIGTERM into a stop request. A wrong command line ends with 2; a
 * failure, a refusal or a stop ends with 1.
 */
#include "cli/ExportCommand.h"

#include "browse/TalCatalogTreeLoader.h"
#include "cli/CatalogPath.h"
#include "cli/CommandHelp.h"
#include "cli/ProgramFolderOption.h"
#include "core/DateTimeValue.h"
#include "core/TalSettings.h"
#include "export/TalExport.h"
#include "export/TalExportObserver.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace
{
// Set only by the signal handler and read by InterruptObserver. volatile std::sig_atomic_t is the
// type a handler may write.
volatile std::sig_atomic_t InterruptRequested = 0;

// Has C linkage because it is handed to std::signal.
extern "C" void OnExportInterrupt(int)
{
    InterruptRequested = 1;
}

int Usage()
{
    return PrintUsageError("export");
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "quarnel-cli: %s\n", message.c_str());
    return 1;
}

// One character typed in UTF-8 with a code up to 0xFF.
std::optional<unsigned char> CharacterCode(const std::string& text)
{
    // A single byte is its own code.
    if (text.size() == 1 && text[0] != '\0')
        return static_cast<unsigned char>(text[0]);
    if (text.size() == 2)
    {
        const auto lead = static_cast<unsigned char>(text[0]);
        const auto next = static_cast<unsigned char>(text[1]);
        // A two-byte UTF-8 sequence led by 0xC2 or 0xC3 encodes U+0080 to U+00FF. Example: "é" is
        // C3 A9, which gives (0x03 << 6) | 0x29 = 0xE9.
        if ((lead == 0xC2 || lead == 0xC3) && (next & 0xC0) == 0x80)
            return static_cast<unsigned char>(((lead & 0x03) << 6) | (next & 0x3F));
    }
    return std::nullopt;
}

// A list choice: one of the named items, or "Other" with the character.
bool Choice(const std::string& text, std::initializer_list<const char*> items, int& index,
            unsigned char& character)
{
    // index becomes the item's position in the list. Named items are tried first, so "," given for
    // the column delimiter is item 0 and not "Other" with ','. "TAB" is item 2.
    int i = 0;
    for (const char* item : items)
    {
        if (text == item)
        {
            index = i;
            return true;
        }
        ++i;
    }
    const std::optional<unsigned char> code = CharacterCode(text);
    if (!code)
        return false;
    index = TalExportOptions::Other;
    character = *code;
    return true;
}

// An unknown name leaves format as it was and returns false.
bool Format(const std::string& text, TalExportOptions::Format& format)
{
    const struct
    {
        const char* name;
        TalExportOptions::Format format;
    } formats[] = {{"csv", TalExportOptions::Format::Csv},
                   {"text", TalExportOptions::Format::Text},
                   {"html", TalExportOptions::Format::Html},
                   {"xml", TalExportOptions::Format::Xml}};
    for (const auto& candidate : formats)
        if (text == candidate.name)
        {
            format = candidate.format;
            return true;
        }
    return false;
}

// Applies one switch (and its value, taken from argv); false for a wrong one.
bool ApplySwitch(TalExportOptions& options, const std::string& name, int& i, int argc, char** argv)
{
    // Each entry is a bool member of the options, reached through a member pointer. "--X" turns it
    // on and "--no-X" turns it off. The switch "--comment" here is the comment column.
    const struct
    {
        const char* name;
        bool TalExportOptions::*field;
    } flags[] = {{"file-path", &TalExportOptions::FilePath},
                 {"creation-time", &TalExportOptions::CreationTime},
                 {"last-write-time", &TalExportOptions::LastWriteTime},
                 {"last-access-time", &TalExportOptions::LastAccessTime},
                 {"size", &TalExportOptions::Size},
                 {"attributes", &TalExportOptions::Attributes},
                 {"comment", &TalExportOptions::Comment},
                 {"folders-only", &TalExportOptions::ExportOnlyFolders},
                 {"images", &TalExportOptions::HtmlImages},
                 {"archive-lists", &TalExportOptions::HtmlArchiveFilesList},
                 {"escape", &TalExportOptions::XmlEscape},
                 {"escape-comment", &TalExportOptions::XmlEscapeComment}};
    for (const auto& flag : flags)
    {
        const bool on = name == std::string("--") + flag.name;
        if (on || name == std::string("--no-") + flag.name)
        {
            options.*flag.field = on;
            return true;
        }
    }
    // This takes no value. It turns conversion off and keeps the character chosen before.
    if (name == "--no-comment-line-break")
    {
        options.ConvertCommentCRLF = false;
        return true;
    }
    // Every switch still unmatched needs a value. With no argument left, it fails.
    if (i + 1 >= argc)
        return false;
    const std::string value = argv[++i];
    if (name == "--format")
        return Format(value, options.ExportAs);
    if (name == "--output")
    {
        options.FileName = value;
        // An empty output name is refused.
        return !value.empty();
    }
    if (name == "--comment-line-break")
    {
        // Choosing a break character also turns conversion on, whatever was stored.
        options.ConvertCommentCRLF = true;
        return Choice(value, {"CR", "LF", "TAB"}, options.CommentCRLF, options.CommentCRLFChar);
    }
    if (name == "--column-delimiter")
        return Choice(value, {",", ";", "TAB"}, options.CsvColumnDelimiter,
                      options.CsvColumnDelimiterChar);
    if (name == "--row-delimiter")
        return Choice(value, {"CRLF", "CR", "LF"}, options.CsvRowDelimiter,
                      options.CsvRowDelimiterChar);
    if (name == "--string-delimiter")
    {
        // The string delimiter has no named items, only a single character.
        const std::optional<unsigned char> code = CharacterCode(value);
        if (code)
            options.CsvStringDelimiter = *code;
        return code.has_value();
    }
    return false;
}

// Ctrl+C asks the export to stop; it then closes what it writes.
class InterruptObserver : public TalExportObserver
{
  public:
    // Polled by the export. ProcessMessages does nothing because the command runs no event loop.
    bool StopRequested() override { return InterruptRequested != 0; }
    void ProcessMessages() override {}
};

// Starts from a node standing for the volume itself and walks down one path part at a time. At
// each level it reads the child folders and picks one with FindByName: an exact match first,
// otherwise one equal in ASCII case. walked keeps the path so far for the error message. A path
// with no parts, such as "/", returns 0, the same as giving no path.
std::int32_t FolderIdByPath(TalSQLiteDatabase& catalog, std::int32_t volumeId,
                            const std::string& path)
{
    CatalogItemInfo node;
    node.Id = volumeId;
    node.VolumeId = volumeId;
    node.Kind = CatalogNodeKind::Volume;
    std::int32_t folderId = 0;
    TalCatalogTreeLoader tree(&catalog);
    std::string walked;
    for (const std::string& part : PathComponents(path))
    {
        walked += (walked.empty() ? "" : "/") + part;
        using Node = TalCatalogTreeLoader::Node;
        const std::vector<Node> folders = tree.ReadFolders(node);
        const Node* folder = FindByName(folders, part, [](const Node& n) { return n.Caption; });
        if (folder == nullptr)
            throw TalException("[quarnel-cli export] No folder \"" + walked + "\" in this volume!");
        node = folder->Info;
        folderId = node.Id;
    }
    return folderId;
}
} // namespace

int RunExportCommand(int argc, char** argv)
{
    std::vector<std::string> positional;
    std::vector<int> switches;
    ProgramFolderOption programFolder;
    bool force = false;
    // This pass only sorts the words. Switches are kept as positions in argv and applied later.
    for (int i = 2; i < argc; ++i)
    {
        bool missingValue = false;
        if (programFolder.Take(argc, argv, i, missingValue))
        {
            if (missingValue)
                return Usage();
        }
        else if (std::strcmp(argv[i], "--force") == 0)
            force = true;
        else if (std::strncmp(argv[i], "--", 2) == 0)
        {
            // The names that skip a value here must match the value-taking names of ApplySwitch.
            // Any other name leaves the following word to be read as positional.
            switches.push_back(i);
            // A switch with a value takes the next argument too.
            const std::string name = argv[i];
            if (name == "--format" || name == "--output" || name == "--comment-line-break" ||
                name == "--column-delimiter" || name == "--row-delimiter" ||
                name == "--string-delimiter")
                ++i;
        }
        else
            positional.push_back(argv[i]);
    }
    // CATALOG and VOLUME are needed; FOLDER/PATH is optional.
    if (positional.size() < 2 || positional.size() > 3)
        return Usage();

    std::string masterPath;
    try
    {
        // SettingsFolder raises TalException when no folder can be used.
        masterPath = programFolder.SettingsFolder() + "master.db3";
    }
    catch (const TalException& failure)
    {
        return Fail(failure.what());
    }
    std::error_code error;
    // Both files are checked before anything is opened, so each missing file gets its own message.
    if (!std::filesystem::is_regular_file(masterPath, error))
        return Fail("settings database not found: " + masterPath);
    if (!std::filesystem::is_regular_file(positional[0], error))
        return Fail("catalog not found: " + positional[0]);

    try
    {
        // One thread: SQLite may leave out its locks (set before the first connection opens).
        TalSQLiteDatabase master(TalSQLiteDatabase::SingleThread,
                                 TalSQLiteDatabase::DefaultBusyTimeout);
        master.Open(masterPath.c_str());
        TalExportJob job;
        // The stored options come first; each switch then changes a single field of them.
        job.Options.Load(&master);
        for (int at : switches)
        {
            // i is a copy, so ApplySwitch moving it past a value has no effect on this loop.
            int i = at;
            if (!ApplySwitch(job.Options, argv[at], i, argc, argv))
                return Usage();
        }
        TalSettings settings(&master);
        // An empty stored DateFormat falls back to "yyyy/mm/dd".
        const std::string dateFormat = settings.ReadString("DateFormat");
        job.DateTimeFormat = BuildDateTimeFormat(dateFormat.empty() ? "yyyy/mm/dd" : dateFormat,
                                                 settings.ReadString("DateSeparator"));

        TalSQLiteDatabase catalog(TalSQLiteDatabase::SingleThread,
                                  TalSQLiteDatabase::DefaultBusyTimeout);
        catalog.Open(positional[0].c_str());
        job.Catalog = &catalog;
        job.Master = &master;
        job.VolumeId = VolumeIdByName(catalog, positional[1], "export");
        // FolderId 0 stands for the whole volume.
        job.FolderId =
            positional.size() == 3 ? FolderIdByPath(catalog, job.VolumeId, positional[2]) : 0;

        // A file already there is kept unless asked otherwise (the window asks).
        if (!force && TalExport::FileRefusal(job).empty() &&
            std::filesystem::exists(job.Options.FileName, error))
            return Fail(job.Options.FileName + " exists already; --force replaces it");

        InterruptObserver observer;
        job.Observer = &observer;
        // The handlers are set only around Run and reset to the default right after it, so
        // elsewhere Ctrl+C ends the program as usual.
        std::signal(SIGINT, OnExportInterrupt);
        std::signal(SIGTERM, OnExportInterrupt);
        const TalExport::Outcome outcome = TalExport::Run(job);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        if (outcome == TalExport::Outcome::Stopped)
            std::fprintf(stderr, "quarnel-cli: export stopped; %s holds what was written\n",
                         job.Options.FileName.c_str());
        // A stop returns 1 like a failure, after the message above.
        return outcome == TalExport::Outcome::Completed ? 0 : 1;
    }
    catch (const TalException& exception)
    {
        return Fail(exception.GetMessage());
    }
}

std::string ExportCommandUsage()
{
    return "usage: quarnel-cli export CATALOG VOLUME [FOLDER/PATH] [--format csv|text|html|xml]\n"
           "                          [--output FILE] [switches]\n"
           "  Writes a volume, or a folder of it with everything below, as the export window\n"
           "  does. Defaults come from the export options stored in master.db3 of the\n"
           "  settings folder (or --program-folder); each switch changes one of them:\n"
           "  columns       --file-path --creation-time --last-write-time --last-access-time\n"
           "                --size --attributes --comment (each also as --no-...)\n"
           "  folders       --folders-only, --no-folders-only\n"
           "  comments      --comment-line-break CR|LF|TAB|CHAR, --no-comment-line-break\n"
           "  csv           --column-delimiter ,|;|TAB|CHAR  --row-delimiter CRLF|CR|LF|CHAR\n"
           "                --string-delimiter CHAR\n"
           "  html          --images --archive-lists (and --no-...)\n"
           "  xml           --escape --escape-comment (and --no-...)\n"
           "  CHAR is one character up to U+00FF. Ctrl+C stops the export and leaves a\n"
           "  well-formed file. An existing FILE is kept unless --force is given.\n" +
           std::string(ProgramFolderOption::Usage);
}
