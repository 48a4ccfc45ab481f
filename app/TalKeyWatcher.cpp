/*
 * Passes key events of watched objects to a callback; an event is swallowed only when it is a
 * press the callback handled.
 */
#include "app/TalKeyWatcher.h"

#include <QKeyEvent>

TalKeyWatcher::TalKeyWatcher(QObject* parent, std::function<bool(const QKeyEvent&)> onKey)
    : QObject(parent), _m_OnKey(std::move(onKey))
{
}

bool TalKeyWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // A handled release still goes on, because the result is true only for KeyPress.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && _m_OnKey &&
        _m_OnKey(static_cast<const QKeyEvent&>(*event)))
        return event->type() == QEvent::KeyPress;
    return QObject::eventFilter(watched, event);
}
