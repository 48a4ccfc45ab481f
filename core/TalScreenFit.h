#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QCoreApplication;
class QWidget;

// Keeps every top-level window on the screen's available area: a window
// larger than the area is shrunk (as far as its minimum size allows) and one
// placed partly outside is moved in, title bar included, when it is shown.
class TalScreenFit : public QObject
{
  public:
    // The window's client area after fitting: geometry is the client area,
    // frame the window manager's decoration around it, available the area
    // the whole frame must lie in.
    static QRect Fit(const QRect& geometry, const QMargins& frame, const QRect& available);

    // From then on, each window of the application is fitted when shown.
    static void Install(QCoreApplication* application);
    // Fits a window now: for one that grows while shown.
    static void FitToScreen(QWidget* window);

  protected:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // showing: called as the window is shown, before Qt places a dialog.
    static void FitWindow(QWidget* window, bool showing);
};
