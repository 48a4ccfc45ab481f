#include "cli/ImportCommand.h"

#include "app/core/TalSettingsFolder.h"
#include "import/TalExtensionLists.h"
#include "import/TalImportOptions.h"
#include "import/TalScanObserver.h"
#include "import/TalVolumeName.h"
#include "import/TalVolumeScanner.h"
#include "platform/TalMessageSink.h"
#include "platform/TalVolumeInformation.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
volatile std::sig_atomic_t InterruptRequested = 0;

extern "C" void OnInterrupt(int)
{
    InterruptRequested = 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: quarnel-cli import CATALOG FOLDER [--name NAME] [--comment TEXT]\n");
    return 2;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "quarnel-cli: %s\n", message.c_str());
    return 1;
}

// Progress on a terminal: one line rewritten in place a few times a second;
// nothing when standard error is not a terminal. Ctrl+C asks the scanner to stop,
// which rolls the import back.
class TerminalProgress : public TalScanObserver
{
  public:
    explicit TerminalProgress(TalVolumeScanner*& scanner)
        : _m_Scanner(scanner), _m_Terminal(isatty(STDERR_FILENO) == 1)
    {
    }

    void SetProgressMaximum(std::int32_t maximum) override { _m_Maximum = maximum; }
    void SetProgressPosition(std::int32_t position) override { _m_Position = position; }
    void StepProgress() override { ++_m_Position; }
    void SetStatusText(const std::string& text) override { _m_Status = text; }
    void ProcessEvents() override
    {
        if (InterruptRequested && _m_Scanner != nullptr)
            _m_Scanner->RequestStop();
        if (!_m_Terminal)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - _m_LastShown < std::chrono::milliseconds(200))
            return;
        _m_LastShown = now;
        if (_m_Maximum > 0)
            std::fprintf(stderr, "\r\033[K%3d%% %s",
                         static_cast<int>(100LL * _m_Position / _m_Maximum), _m_Status.c_str());
        else
            std::fprintf(stderr, "\r\033[K%s", _m_Status.c_str());
        _m_Shown = true;
    }
    void ImportFinished() override
    {
        if (_m_Shown)
            std::fprintf(stderr, "\r\033[K");
    }

  private:
    TalVolumeScanner*& _m_Scanner;
    bool _m_Terminal;
    bool _m_Shown = false;
    std::int32_t _m_Maximum = 0;
    std::int32_t _m_Position = 0;
    std::string _m_Status;
    std::chrono::steady_clock::time_point _m_LastShown{};
};
} // namespace

int RunImportCommand(int argc, char** argv)
{
    std::string catalogPath;
    std::string folderText;
    std::string name;
    std::string comment;
    bool nameGiven = false;
    int positional = 0;
    for (int i = 2; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if ((argument == "--name" || argument == "--comment") && i + 1 < argc)
        {
            (argument == "--name" ? name : comment) = argv[++i];
            nameGiven = nameGiven || argument == "--name";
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
    if (!std::filesystem::is_regular_file(catalogPath, error))
        return Fail("catalog not found: " + catalogPath);
    if (!std::filesystem::is_directory(folderText, error))
        return Fail("not a folder: " + folderText);
    // Catalogs record where a volume was found, so the folder is kept absolute.
    std::string folder = std::filesystem::absolute(folderText, error).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    std::string masterPath;
    try
    {
        masterPath = TalSettingsFolder::ForThisProgram() + "master.db3";
    }
    catch (const TalException& error)
    {
        return Fail(error.what());
    }
    if (!std::filesystem::is_regular_file(masterPath, error))
        return Fail("settings database not found: " + masterPath);

    try
    {
        TalSQLiteDatabase master(TalSQLiteDatabase::LeaveThreadingAsIs,
                                 TalSQLiteDatabase::DefaultBusyTimeout);
        master.Open(masterPath.c_str());
        // The same lists and options the window would use, for the describers.
        TalExtensionLists lists;
        lists.Load(&master);
        TalImportOptions options;
        options.Load(&master);

        const TalVolumeInformation volume = TalVolumeInformation::ForPath(folder);
        if (!nameGiven)
            name = TalVolumeName::Propose(folder, volume.Label);

        TalSQLiteDatabase catalog(TalSQLiteDatabase::LeaveThreadingAsIs,
                                  TalSQLiteDatabase::DefaultBusyTimeout);
        catalog.Open(catalogPath.c_str());

        TalVolumeScanner* running = nullptr;
        TerminalProgress progress(running);
        TalVolumeScanner scanner(&catalog, &progress, nullptr);
        running = &scanner;
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);

        const auto started = std::chrono::steady_clock::now();
        const TalVolumeScanner::Result result =
            scanner.Import({folder, name, comment, volume.Serial});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        if (result.outcome != TalVolumeScanner::Outcome::Created)
            return 1;
        std::printf("%s: %d folders, %d files, %lld bytes, %.2f seconds\n", name.c_str(),
                    result.FoldersCount, result.FilesCount, static_cast<long long>(result.Size),
                    seconds);
        return 0;
    }
    catch (const TalException& exception)
    {
        return Fail(exception.GetMessage());
    }
}
