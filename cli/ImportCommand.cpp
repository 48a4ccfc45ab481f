/*
 * Runs the import command and implements ImportSwitches, the command-line twins of the add-volume
 * window's options. Parsing collects the catalog file, the folder, --name and --comment, and hands
 * every other switch to ImportSwitches::Parse, which only records changes. LoadImportSettings
 * loads the extension lists and stored options and applies those changes. The command then
 * proposes a name if none was given and opens the catalog for writing. A TalVolumeScanner walks
 * the folder while TerminalProgress turns an interrupt into a stop request. A summary line ends a
 * successful import with status 0.
 */
#include "cli/ImportCommand.h"

#include "cli/CatalogPath.h"
#include "cli/CommandHelp.h"
#include "cli/ImportSettings.h"
#include "cli/ImportSwitches.h"
#include "cli/ProgramFolderOption.h"
#include "cli/TerminalProgress.h"
#include "import/TalDescriptionPipeline.h"
#include "import/TalExtensionLists.h"
#include "import/TalImportOptions.h"
#include "import/TalScanObserver.h"
#include "import/TalVolumeChecksums.h"
#include "import/TalVolumeName.h"
#include "import/TalVolumeScanner.h"
#include "platform/TalMessageSink.h"
#include "platform/TalVolumeInformation.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
int Usage()
{
    return PrintUsageError("import");
}

// The switches of the option groups, each the twin of a box or an edit of the
// add-volume window. A box has --X and --no-X; a number --X N within the
// edit's range.
struct BoxSwitch
{
    // Typed after "--" or "--no-". Box is the option it sets and Help its text in the usage.
    const char* Name;
    bool TalImportOptions::*Box;
    const char* Help;
};

// The order of this table is the order of the usage lines. --no-descriptions clears every box
// listed here, but not Checksums or CrossFileSystems.
const BoxSwitch BoxSwitches[] = {
    {"images", &TalImportOptions::ImageDescription, "picture descriptions"},
    {"image-thumbnails", &TalImportOptions::ImageThumbnail, "picture thumbnails"},
    {"media", &TalImportOptions::MediaDescription, "audio and video descriptions"},
    {"movie-frames", &TalImportOptions::MediaThumbnail, "strips of movie frames"},
    {"text", &TalImportOptions::TextDescription, "first lines of text files"},
    {"pdf", &TalImportOptions::PdfDescription, "PDF document information"},
    {"executables", &TalImportOptions::AppVersion, "version information of executables"},
    {"html", &TalImportOptions::HtmlDescription, "first lines of the text of HTML pages"},
    {"archives", &TalImportOptions::ArchiveComment,
     "archive comments and entry lists (the five below)"},
    {"zip", &TalImportOptions::ZipArchive, "ZIP and JAR archives"},
    {"rar", &TalImportOptions::RarArchive, "RAR archives"},
    {"iso", &TalImportOptions::IsoArchive, "ISO 9660 images"},
    {"tar", &TalImportOptions::TarArchive,
     "TAR archives, plain or compressed (gzip, bzip2, xz, lzma, lzip, zstd, lz4)"},
    {"other-archives", &TalImportOptions::OtherArchive,
     "7z, cpio, ar, deb, rpm, cab, lha and xar archives"},
};

struct NumberSwitch
{
    const char* Name;
    // The value is kept as text, as the window's edit holds it. Limits give the accepted range and
    // the initial value the usage shows.
    std::string TalImportOptions::*Edit;
    TalImportOptions::Limits Limits;
    const char* Help;
};

const NumberSwitch NumberSwitches[] = {
    {"thumbnail-size", &TalImportOptions::ImageThumbnailSize,
     TalImportOptions::ImageThumbnailSizeLimits, "longer side of picture thumbnails, pixels"},
    {"frames", &TalImportOptions::MediaThumbnailCount, TalImportOptions::MediaThumbnailCountLimits,
     "frames taken from a movie"},
    {"frame-size", &TalImportOptions::MediaThumbnailSize,
     TalImportOptions::MediaThumbnailSizeLimits, "size limit of one movie frame, pixels"},
    {"text-lines", &TalImportOptions::TextLines, TalImportOptions::TextLinesLimits,
     "lines read from a text file"},
    {"html-lines", &TalImportOptions::HtmlLines, TalImportOptions::HtmlLinesLimits,
     "lines of text taken from an HTML page"},
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "quarnel-cli: %s\n", message.c_str());
    return 1;
}

} // namespace

void ImportSwitches::ApplyTo(TalImportOptions& options) const
{
    // NoDescriptions is applied before the recorded boxes, wherever it was typed. Example:
    // "--images --no-descriptions" turns every description off and then images on again.
    if (NoDescriptions)
        for (const BoxSwitch& box : BoxSwitches)
            options.*box.Box = false;
    // Changes are applied in typed order, so the last of "--X" and "--no-X" wins; the same holds
    // for numbers.
    for (const auto& [box, value] : Boxes)
        options.*box = value;
    for (const auto& [edit, value] : Numbers)
        options.*edit = value;
    // Checksums and CrossFileSystems change only when one of their switches was typed.
    if (Checksums)
        options.Checksums = *Checksums;
    if (CrossFileSystems)
        options.CrossFileSystems = *CrossFileSystems;
}

// Returns true for any of its switches, even when the value is wrong. In that case error is set
// and the caller must check it. For a number switch, i moves past the value only on success.
bool ImportSwitches::Parse(int argc, char** argv, int& i, std::string& error)
{
    ImportSwitches& changes = *this;
    const std::string word = argv[i];
    if (word == "--no-descriptions")
    {
        changes.NoDescriptions = true;
        return true;
    }
    if (word == "--checksums" || word == "--no-checksums")
    {
        changes.Checksums = word == "--checksums";
        return true;
    }
    if (word == "--cross-file-systems" || word == "--no-cross-file-systems")
    {
        changes.CrossFileSystems = word == "--cross-file-systems";
        return true;
    }
    for (const BoxSwitch& box : BoxSwitches)
    {
        if (word == std::string("--") + box.Name || word == std::string("--no-") + box.Name)
        {
            // rfind with position 0 is a prefix test, so "--X" records true and "--no-X" records
            // false.
            changes.Boxes.emplace_back(box.Box, word.rfind("--no-", 0) != 0);
            return true;
        }
    }
    for (const NumberSwitch& number : NumberSwitches)
    {
        if (word != std::string("--") + number.Name)
            continue;
        std::int32_t value = 0;
        // A missing value, a word ParseNumber rejects, or a number outside the limits all give the
        // same message naming the range.
        if (i + 1 >= argc || !TalImportOptions::ParseNumber(argv[i + 1], value) ||
            value < number.Limits.Minimum || value > number.Limits.Maximum)
        {
            error = word + " takes a number from " + std::to_string(number.Limits.Minimum) +
                    " to " + std::to_string(number.Limits.Maximum);
            return true;
        }
        ++i;
        // The number is stored as the text of the parsed value.
        changes.Numbers.emplace_back(number.Edit, std::to_string(value));
        return true;
    }
    return false;
}

std::string ImportSwitches::Usage()
{
    std::string text =
        "  --checksums           store the XXH3-128 checksum of every file (reads every\n"
        "                        byte; --no-checksums: none)\n"
        "  --cross-file-systems  enter other file systems mounted below the folder\n"
        "                        (never /proc, /sys and the kernel's other pseudo file\n"
        "                        systems); --no-cross-file-systems: record each mount\n"
        "                        point as an empty folder, as du -x counts (initially)\n"
        "  --no-descriptions     every description off; the switches below turn some on\n"
        "  Each --no-X below leaves X out; --X takes it in again:\n";
    for (const BoxSwitch& box : BoxSwitches)
    {
        std::string left = std::string("--no-") + box.Name;
        // Each left column is padded to at least 22 characters with at least one space after it,
        // so the help texts line up with the fixed lines above. Example: "--no-images" (11
        // characters) is padded to 22, and a name of 22 or more gets one space.
        left.resize(std::max<std::size_t>(left.size() + 1, 22), ' ');
        text += "  " + left + box.Help + "\n";
    }
    for (const NumberSwitch& number : NumberSwitches)
    {
        std::string left = std::string("--") + number.Name + " N";
        left.resize(std::max<std::size_t>(left.size() + 1, 22), ' ');
        text += "  " + left + number.Help + " (" + std::to_string(number.Limits.Minimum) + "-" +
                std::to_string(number.Limits.Maximum) + ", initially " +
                std::to_string(number.Limits.Initial) + ")\n";
    }
    return text;
}

std::string ImportCommandUsage()
{
    std::string text =
        "usage: quarnel-cli import CATALOG FOLDER [--name NAME] [--comment TEXT] [options]\n"
        "  Walks FOLDER into a new volume of the catalog file CATALOG, each file\n"
        "  described as \"Add volume\" does, by the extension lists and the stored\n"
        "  \"ImportOptions\" of master.db3; the switches below change single options.\n"
        "  --name NAME           the volume's name (default: the folder's name and label)\n"
        "  --comment TEXT        the volume's description\n" +
        std::string(ProgramFolderOption::Usage);
    // The order is general text, then program-folder text, then the switches.
    return text + ImportSwitches::Usage();
}

int RunImportCommand(int argc, char** argv)
{
    std::string catalogPath;
    std::string folderText;
    std::string name;
    std::string comment;
    ProgramFolderOption programFolder;
    // Even an empty --name counts as given, so no name is proposed then.
    bool nameGiven = false;
    int positional = 0;
    ImportSwitches changes;
    for (int i = 2; i < argc; ++i)
    {
        const std::string argument = argv[i];
        std::string switchError;
        bool missingValue = false;
        // The program folder is tried first, then --name and --comment, then the switches. A
        // "--name" with nothing after it reaches the "--" test and becomes a usage error.
        if (programFolder.Take(argc, argv, i, missingValue))
        {
            if (missingValue)
                return Usage();
        }
        else if ((argument == "--name" || argument == "--comment") && i + 1 < argc)
        {
            (argument == "--name" ? name : comment) = argv[++i];
            nameGiven = nameGiven || argument == "--name";
        }
        else if (changes.Parse(argc, argv, i, switchError))
        {
            // A known switch with a bad value ends with status 2, like a usage error, but prints
            // its own message instead of the usage.
            if (!switchError.empty())
            {
                std::fprintf(stderr, "quarnel-cli: %s\n", switchError.c_str());
                return 2;
            }
        }
        else if (argument.rfind("--", 0) == 0)
            return Usage();
        else if (positional == 0)
        {
            catalogPath = argument;
            ++positional;
        }
        else if (positional == 1)
        {
            folderText = argument;
            ++positional;
        }
        else
            return Usage();
    }
    if (positional != 2)
        return Usage();

    std::error_code error;
    // With an error code, a failed status check also returns false, so it reads as "not found".
    if (!std::filesystem::is_regular_file(catalogPath, error))
        return Fail("catalog not found: " + catalogPath);
    if (!std::filesystem::is_directory(folderText, error))
        return Fail("not a folder: " + folderText);
    // The catalog records the folder as an absolute path without a trailing "/".
    const std::string folder = AbsoluteFolder(folderText);

    try
    {
        // The same lists and options the window would use, then the switches.
        TalExtensionLists lists;
        TalImportOptions options;
        LoadImportSettings(programFolder.folder, changes, lists, options);

        // Label feeds the proposed name, and Serial is passed to the import.
        const TalVolumeInformation volume = TalVolumeInformation::ForPath(folder);
        if (!nameGiven)
            name = TalVolumeName::Propose(folder, volume.Label);

        TalSQLiteDatabase catalog(TalSQLiteDatabase::LeaveThreadingAsIs,
                                  TalSQLiteDatabase::DefaultBusyTimeout);
        catalog.Open(catalogPath.c_str());
        // Checked before the scan, so a catalog that cannot be written fails before the folder is
        // walked.
        catalog.RequireWritable();

        // The progress object needs a stop callback before the scanner exists, and the scanner
        // needs the progress. running breaks that circle and is set right after the scanner is
        // built. Interrupts are caught only after that assignment.
        TalVolumeScanner* running = nullptr;
        TerminalProgress progress([&running] { running->RequestStop(); });
        TalDescriptionPipeline pipeline(options, lists);
        TalVolumeScanner scanner(&catalog, &progress, &pipeline);
        // The checksums object lives here so that its count of unreadable files can be read after
        // the import.
        TalVolumeChecksums checksums;
        if (options.Checksums)
            scanner.SetChecksums(&checksums);
        scanner.SetCrossFileSystems(options.CrossFileSystems);
        running = &scanner;
        TerminalProgress::CatchInterrupts();

        // Only the Import call is timed.
        const auto started = std::chrono::steady_clock::now();
        const TalVolumeScanner::Result result =
            scanner.Import({folder, name, comment, volume.Serial});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Interrupts are released before the outcome is checked, so all following returns run with
        // default handling.
        TerminalProgress::ReleaseInterrupts();
        // Every outcome other than Created ends with status 1 and prints no summary.
        if (result.outcome != TalVolumeScanner::Outcome::Created)
            return 1;
        if (checksums.GetUnreadable() > 0)
            std::fprintf(stderr, "quarnel-cli: %d files could not be read for their checksums\n",
                         checksums.GetUnreadable());
        // LeftOutCounts appends text built from the counts of unreadable folders and of other file
        // systems.
        std::printf("%s: %d folders, %d files, %lld bytes, %.2f seconds%s\n", name.c_str(),
                    result.FoldersCount, result.FilesCount, static_cast<long long>(result.Size),
                    seconds,
                    LeftOutCounts(result.UnreadableFolders, result.OtherFileSystems).c_str());
        return 0;
    }
    catch (const TalException& exception)
    {
        return Fail(exception.GetMessage());
    }
}
