#include "core/TalBusyState.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace
{
bool IsUserInput(QEvent::Type type)
{
    switch (type)
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool KeyboardEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride || type == QEvent::Shortcut;
}

class Gate : public QObject
{
  public:
    bool active = false;
    QPointer<QWidget> owner;

    bool Admits(const QWidget* widget) const
    {
        if (!active)
            return true;
        if (widget == nullptr)
            return false;
        if (!owner.isNull() && (widget == owner || owner->isAncestorOf(widget)))
            return true;
        // A question or an error box the operation itself opened must be answerable.
        const QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && (widget == modal || modal->isAncestorOf(widget));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!active || !IsUserInput(event->type()))
            return false;
        const QWidget* target = nullptr;
        if (KeyboardEvent(event->type()))
            target = QApplication::focusWidget(); // shortcuts go to actions, keys to the focus
        else if (watched->isWidgetType())
            target = static_cast<QWidget*>(watched);
        else
            return false; // the platform window: the widget it is meant for is asked next
        if (Admits(target))
            return false;
        // A close request that is only swallowed would still count as accepted.
        event->ignore();
        return true;
    }
};

Gate& TheGate()
{
    // Owned by the application object, so a new application gets a new gate.
    static QPointer<Gate> gate;
    if (gate.isNull())
    {
        gate = new Gate;
        if (QCoreApplication::instance() != nullptr)
        {
            gate->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(gate);
        }
    }
    return *gate;
}
} // namespace

TalBusyState::TalBusyState(QWidget* owner)
    : _m_PreviousOwner(TheGate().owner.data()), _m_PreviousActive(TheGate().active)
{
    TheGate().owner = owner;
    TheGate().active = true;
}

TalBusyState::~TalBusyState()
{
    TheGate().owner = _m_PreviousOwner;
    TheGate().active = _m_PreviousActive;
}

bool TalBusyState::Active()
{
    return TheGate().active;
}

bool TalBusyState::Admits(const QWidget* widget)
{
    return TheGate().Admits(widget);
}
