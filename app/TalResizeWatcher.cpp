/*
 * An event filter that calls a callback on every resize of a watched object and always lets the
 * event go on.
 */
#include "app/TalResizeWatcher.h"

#include <QEvent>

TalResizeWatcher::TalResizeWatcher(QObject* parent, std::function<void()> onResize)
    : QObject(parent), _m_OnResize(std::move(onResize))
{
}

bool TalResizeWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && _m_OnResize)
        _m_OnResize();
    return QObject::eventFilter(watched, event);
}
