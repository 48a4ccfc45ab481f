/*
 * Builds a collapsible group's widgets and draws its arrow pixmaps. Create returns raw pointers
 * into a tree owned by parent through Qt parenting. The arrow label starts without a pixmap and
 * Content starts empty, both for the caller to fill, and presses go only to the filter passed in.
 * FollowPalette attaches a helper, owned by the window, that redraws both arrows when the palette
 * changes and swaps them into the labels showing the old ones.
 */
#include "core/TalOptionGroup.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QVBoxLayout>

TalOptionGroup TalOptionGroup::Create(QWidget* parent, const char* name, const QString& caption,
                                      int headerHeight, QObject* filter)
{
    TalOptionGroup made;
    made.Group = new QWidget(parent);
    made.Group->setObjectName(name);
    auto* layout = new QVBoxLayout(made.Group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    made.Header = new QFrame(made.Group);
    made.Header->setObjectName(QString(name) + "Header");
    made.Header->setFrameShape(QFrame::StyledPanel);
    made.Header->setFixedHeight(headerHeight);
    made.Header->setAutoFillBackground(true);
    made.Header->setBackgroundRole(QPalette::Button);
    auto* headerLayout = new QHBoxLayout(made.Header);
    headerLayout->setContentsMargins(4, 0, 4, 0);
    auto* title = new QLabel(caption, made.Header);
    title->setAlignment(Qt::AlignCenter);
    made.Arrow = new QLabel(made.Header);
    made.Arrow->setObjectName(QString(name) + "Arrow");
    made.Arrow->setFixedSize(12, 12);
    // The 12-pixel spacing on the left balances the 12-pixel arrow on the right, so the stretched,
    // centred caption sits in the middle of the header.
    headerLayout->addSpacing(12);
    headerLayout->addWidget(title, 1);
    headerLayout->addWidget(made.Arrow);
    // Installed on all three, so a press anywhere on the header reaches filter whichever of them
    // receives it.
    for (QObject* part : {static_cast<QObject*>(made.Header), static_cast<QObject*>(title),
                          static_cast<QObject*>(made.Arrow)})
        part->installEventFilter(filter);
    layout->addWidget(made.Header);

    made.Content = new QWidget(made.Group);
    made.Content->setObjectName(QString(name) + "Content");
    // Stretch factor 1 gives the content all the height beyond the fixed header.
    layout->addWidget(made.Content, 1);
    return made;
}

namespace
{
// Redraws the arrows when the window's palette changes; see FollowPalette.
class ArrowColours : public QObject
{
  public:
    // Parented to the window, so the filter is deleted with it and never outlives _m_Window.
    ArrowColours(QWidget* window, std::array<QPixmap, 2>* arrows)
        : QObject(window), _m_Window(window), _m_Arrows(arrows)
    {
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _m_Window && event->type() == QEvent::PaletteChange)
            Redraw();
        return false;
    }

  private:
    void Redraw()
    {
        const QColor colour = _m_Window->palette().color(QPalette::ButtonText);
        // Copied before being replaced, because labels are recognised by the cache key of the
        // pixmap they show.
        const std::array<QPixmap, 2> old = *_m_Arrows;
        *_m_Arrows = {TalOptionGroup::ArrowPixmap(false, colour),
                      TalOptionGroup::ArrowPixmap(true, colour)};
        // A label showing old[0] gets the new closed arrow, one showing old[1] the new open one. A
        // null old entry matches nothing, so before any arrow was drawn no label changes.
        for (QLabel* label : _m_Window->findChildren<QLabel*>())
            for (std::size_t i = 0; i < old.size(); ++i)
                if (!old[i].isNull() && label->pixmap().cacheKey() == old[i].cacheKey())
                    label->setPixmap((*_m_Arrows)[i]);
    }

    QWidget* _m_Window;
    std::array<QPixmap, 2>* _m_Arrows;
};
} // namespace

void TalOptionGroup::FollowPalette(QWidget* window, std::array<QPixmap, 2>* arrows)
{
    window->installEventFilter(new ArrowColours(window, arrows));
}

QPixmap TalOptionGroup::ArrowPixmap(bool open, const QColor& color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Open: base along row 9 from x 1 to 11 and tip at (6, 3), pointing up; closed mirrors it with
    // the base on row 3 and the tip at (6, 9).
    painter.drawPolygon(open ? QPolygon({QPoint(1, 9), QPoint(11, 9), QPoint(6, 3)})
                             : QPolygon({QPoint(1, 3), QPoint(11, 3), QPoint(6, 9)}));
    return pixmap;
}
