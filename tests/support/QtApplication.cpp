#include "tests/support/QtApplication.h"

#include "app/TalApplication.h"

void EnsureApplication()
{
    // Static, since the application keeps argc and argv for its whole life; it is never deleted.
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new TalApplication(argc, argv);
}
