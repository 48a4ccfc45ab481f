/*
 * A SQLite progress callback that pumps Qt's pending events and never asks the statement to stop.
 */
#include "core/ProcessMessages.h"

#include <QCoreApplication>

int ProcessMessagesRoutine(void*)
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents();
    return 0;
}
