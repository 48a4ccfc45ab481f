#include "app/TalApplication.h"
#include "app/TalMessageBoxes.h"
#include "app/TalProgram.h"

#include <QApplication>
#include <QIcon>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

namespace
{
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
    QApplication::setWindowIcon(QIcon(":/splash/catalog.png"));
    TalMessageBoxes::Install();
    return RunQuarnel(application, QApplication::applicationDirPath().toStdString() + "/");
}
