#pragma once

#include <QString>
#include <array>

class QColor;
class QFrame;
class QLabel;
class QObject;
class QPixmap;
class QWidget;

// One of the option groups the add-volume and export windows stack: a
// header with the caption and an arrow, which the user clicks to open the
// group, and the content below it ("<name>Content").
struct TalOptionGroup
{
    QWidget* Group = nullptr;
    QFrame* Header = nullptr;
    QLabel* Arrow = nullptr;
    QWidget* Content = nullptr;

    // Presses on the header, its caption and its arrow reach filter's eventFilter.
    static TalOptionGroup Create(QWidget* parent, const char* name, const QString& caption,
                                 int headerHeight, QObject* filter);
    // A small triangle: down for a closed group (it opens downwards), up for an open one.
    static QPixmap ArrowPixmap(bool open, const QColor& color);
    // Draws arrows (closed, open) in the window's button text colour again
    // whenever its palette changes (another theme chosen), and puts the new
    // ones in every label of the window that showed the old ones. arrows
    // belongs to the window and lives as long as it.
    static void FollowPalette(QWidget* window, std::array<QPixmap, 2>* arrows);
};
