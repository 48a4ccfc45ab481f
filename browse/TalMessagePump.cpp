/*
 * Processes pending non-input events at most once per Interval milliseconds, timed by one static
 * timer shared by every caller; without an application object it does nothing.
 */
#include "browse/TalMessagePump.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void TalMessagePump::Pump()
{
    static QElapsedTimer last;
    if (QCoreApplication::instance() == nullptr)
        return;
    if (last.isValid() && last.elapsed() < Interval)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    last.start();
}

int TalMessagePump::Routine(void*)
{
    Pump();
    return 0;
}
