#include "core/TalScreenFit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

QRect TalScreenFit::Fit(const QRect& geometry, const QMargins& frame, const QRect& available)
{
    const QRect outer = geometry.marginsAdded(frame);
    const int width = std::min(outer.width(), available.width());
    const int height = std::min(outer.height(), available.height());
    const int x = std::clamp(outer.x(), available.x(), available.x() + available.width() - width);
    const int y = std::clamp(outer.y(), available.y(), available.y() + available.height() - height);
    return QRect(x, y, width, height).marginsRemoved(frame);
}

void TalScreenFit::Install(QCoreApplication* application)
{
    application->installEventFilter(new TalScreenFit(application));
}

bool TalScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
        FitWindow(static_cast<QWidget*>(watched), true);
    return false;
}

void TalScreenFit::FitToScreen(QWidget* window)
{
    FitWindow(window, false);
}

void TalScreenFit::FitWindow(QWidget* window, bool showing)
{
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
        return;
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return;
    // Before the first showing the window manager has not said how large its
    // frame is: a title bar of the style's height is assumed, and Qt then
    // takes a position as the client area's.
    QMargins frame =
        window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
    const bool frameKnown = !frame.isNull();
    if (!frameKnown && !(window->windowFlags() & Qt::FramelessWindowHint))
    {
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        const int border = title / 5;
        frame = QMargins(border, title, border, border);
    }
    const QRect fitted = Fit(window->geometry(), frame, screen->availableGeometry());
    if (fitted.size() != window->size())
        window->resize(fitted.size());
    // A dialog being shown Qt places itself (centred on its parent, kept on
    // the screen) unless it was moved: with its new size that placement fits.
    const bool placedByQt = showing && qobject_cast<QDialog*>(window) != nullptr &&
                            !window->testAttribute(Qt::WA_Moved);
    const QPoint corner =
        frameKnown ? fitted.topLeft() - QPoint(frame.left(), frame.top()) : fitted.topLeft();
    const QPoint now = frameKnown ? window->pos() : window->geometry().topLeft();
    if (!placedByQt && corner != now)
        window->move(corner);
}
