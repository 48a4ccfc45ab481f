#include "app/TalApplication.h"
#include "app/TalMessageBoxes.h"
#include "app/TalProgram.h"
#include "core/TalSettingsFolder.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"

#include <QApplication>
#include <QIcon>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <langinfo.h>
#include <string>
#include <vector>

namespace
{
const char Usage[] = "usage: quarnel [CATALOG.qnc...]\n"
                     "       quarnel --help | --version\n"
                     "  Opens the catalogs given, registering any that is not registered yet.\n"
                     "  Settings: master.db3 beside the program when its folder is writable and\n"
                     "  holds one, else $XDG_DATA_HOME/quarnel/ (~/.local/share/quarnel/).\n";

// Without a display the windowing system would abort; say what to do instead.
bool HasDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && platform[0] != '\0')
        return true;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // Answered before the display check: neither needs a window.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::printf("quarnel %s\n", QUARNEL_VERSION_TEXT);
            return 0;
        }
    }
    if (!HasDisplay())
    {
        std::fprintf(stderr,
                     "quarnel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it from a desktop session, or under a virtual display:\n"
                     "    xvfb-run -a %s\n",
                     argv[0]);
        return 2;
    }
    TalApplication application(argc, argv);
    // Qt has set the user's locale; non-ASCII names need a UTF-8 character type whatever it is.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_ALL, "C.UTF-8");
    QApplication::setApplicationName("quarnel");
    // Wayland finds the icon and name of the windows through the desktop entry.
    QApplication::setDesktopFileName(QStringLiteral(QUARNEL_APP_ID));
    QApplication::setWindowIcon(QIcon(":/splash/catalog.png"));
    TalMessageBoxes::Install();

    // Qt has taken its own options out; what is left names catalog files.
    std::vector<std::string> documents;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
    {
        const std::string argument = arguments[i].toStdString();
        if (argument.starts_with('-'))
        {
            std::fprintf(stderr, "quarnel: unknown option %s\n%s", argument.c_str(), Usage);
            return 2;
        }
        std::error_code error;
        documents.push_back(std::filesystem::absolute(argument, error).string());
    }
    std::string settingsFolder;
    try
    {
        settingsFolder = TalSettingsFolder::ForThisProgram();
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        return 1;
    }
    return RunQuarnel(application, settingsFolder, 2500, documents);
}
