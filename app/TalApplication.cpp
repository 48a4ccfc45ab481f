#include "app/TalApplication.h"

#include "platform/TalMessageSink.h"
#include "storage/TalException.h"

#include <exception>
#include <new>

TalApplication::TalApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TalApplication::notify(QObject* receiver, QEvent* event)
{
    // Qt cannot unwind through its event loop; this is the last place to catch.
    try
    {
        return QApplication::notify(receiver, event);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
    }
    catch (const std::bad_alloc&)
    {
        TalMessageSink::ShowError("Out of memory!");
    }
    catch (const std::exception& error)
    {
        TalMessageSink::ShowError(error.what());
    }
    return false;
}
