/*
 * Draws hints as a translucent speech bubble and routes the framework's tool tips into it. An
 * application-wide event filter watches each QTipLabel. On Polish it keeps the label off the
 * screen; on Show, Move and Resize it passes the cursor position, the label's y and its text to
 * one bubble, created on first use; on Hide and Destroy it hides the bubble. ActivateHint sizes
 * the bubble from the laid-out text, keeps it on the screen and shows it. resizeEvent reshapes the
 * mask, and paintEvent fills the shape and draws the title, text and icon. Sizing and painting
 * share one layout helper, so they agree on how the text wraps.
 */
#include "chrome/TTalHintWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>

namespace
{
// Title and text start 30 pixels in, which leaves room for the icon at x 8, and everything sits
// below the pointer, which takes the top 30 pixels.
constexpr int TextLeft = 30;
constexpr int TitleTop = 35;
constexpr int TextTop = 50;
constexpr int BubbleTop = 30;
const QPoint IconPosition(8, 34);

// Lays the text out unwrapped first to learn its natural width, and wraps it only when it is wider
// than MaxTextWidth. A 250-pixel line keeps width 250; a 600-pixel line wraps at 400. Text that
// looks like rich text is parsed as HTML.
void LayOut(QTextDocument& document, const QString& text, const QFont& font)
{
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    if (Qt::mightBeRichText(text))
        document.setHtml(text);
    else
        document.setPlainText(text);
    document.setTextWidth(-1);
    if (document.idealWidth() > TTalHintWindow::MaxTextWidth)
        document.setTextWidth(TTalHintWindow::MaxTextWidth);
    else
        document.setTextWidth(document.idealWidth());
}

// The body starts at BubbleTop, so the pointer triangle from (10,30) up to (20,0) and back to
// (30,30) sticks out above it. Uniting the two paths gives one outline that serves the mask, the
// fill and the edge.
QPainterPath Bubble(const QSize& size)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(1, BubbleTop, size.width() - 1, size.height() - BubbleTop),
                        TTalHintWindow::CornerDiameter / 2.0, TTalHintWindow::CornerDiameter / 2.0);
    QPainterPath pointer;
    pointer.moveTo(TTalHintWindow::Pointer[0]);
    pointer.lineTo(TTalHintWindow::Pointer[1]);
    pointer.lineTo(TTalHintWindow::Pointer[2]);
    pointer.closeSubpath();
    return body.united(pointer);
}

// Follows the framework's hint label: keeps it off the screen and shows its
// text in the bubble while it is up.
class HintRouter : public QObject
{
  public:
    using QObject::QObject;
    ~HintRouter() override { delete _m_Bubble; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false for every event lets it go on to its target, so the framework keeps its
        // own timing for showing and hiding.
        if (!watched->isWidgetType() || !watched->inherits("QTipLabel"))
            return false;
        auto* label = static_cast<QLabel*>(watched);
        switch (event->type())
        {
        case QEvent::Polish:
            // Before the label is first shown: it is "visible" for the
            // framework's timing, but never mapped.
            label->setAttribute(Qt::WA_DontShowOnScreen);
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            // Move and Resize also arrive while the label is hidden; only a shown label moves the
            // bubble.
            if (label->isVisible())
                Follow(label);
            break;
        case QEvent::Hide:
        case QEvent::Destroy:
            if (_m_Bubble != nullptr)
                _m_Bubble->hide();
            break;
        default:
            break;
        }
        return false;
    }

    TTalHintWindow* Bubble() const { return _m_Bubble; }

  private:
    void Follow(QLabel* label)
    {
        // Created without a parent on the first hint; the router's destructor deletes it.
        if (_m_Bubble == nullptr)
            _m_Bubble = new TTalHintWindow;
        // The bubble's left edge follows the cursor, but its top follows the label's y, which the
        // framework has placed.
        _m_Bubble->ActivateHint(QCursor::pos(), label->y(), label->text());
    }

    // A QPointer reads null once the bubble is destroyed, so the next hint creates a new one.
    QPointer<TTalHintWindow> _m_Bubble;
};

// Set by Install and cleared when the router is destroyed; IsInstalled and Instance read it.
HintRouter* g_Router = nullptr;
} // namespace

// These flags and attributes keep the bubble from taking focus, activation or mouse input, so the
// widgets beneath it go on getting the hover events that drive hints.
TTalHintWindow::TTalHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus)
{
    setObjectName("TalHintWindow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowOpacity(Alpha / 255.0);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    // The palette and font come from the tool-tip settings, which Install may change; ActivateHint
    // reads them again for each hint.
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    const QPixmap icon(":/hint/information.png");
    _m_Icon = icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Bold, at 13/12 of the hint font: a 12-point font gives 13 points. Pixel-sized fonts report -1
// points and keep their size.
QFont TTalHintWindow::TitleFont() const
{
    QFont title = font();
    title.setBold(true);
    if (title.pointSizeF() > 0)
        title.setPointSizeF(title.pointSizeF() * 13.0 / 12.0);
    return title;
}

QSize TTalHintWindow::CalcHintRect(const QString& text) const
{
    QTextDocument document;
    LayOut(document, text, font());
    const QSize textSize = document.size().toSize();
    // The extra space covers the 30-pixel text indent and the 50-pixel text top plus margins. A
    // 200 x 40 text gives a 250 x 104 window.
    return QSize(textSize.width() + ExtraWidth, textSize.height() + ExtraHeight);
}

void TTalHintWindow::ActivateHint(const QPoint& cursor, int top, const QString& text)
{
    _m_Text = text;
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    QRect rect(QPoint(cursor.x(), top), CalcHintRect(text));
    if (const QScreen* screen = QGuiApplication::screenAt(cursor))
    {
        const QRect area = screen->availableGeometry();
        // A bubble that runs past the right edge is pulled back so its right side meets the
        // area's. One that runs past the bottom is moved up to end 2 pixels above the cursor.
        if (rect.right() > area.right())
            rect.moveRight(area.right());
        if (rect.bottom() > area.bottom())
            rect.moveBottom(cursor.y() - 2);
    }
    setGeometry(rect);
    // update repaints the new text when the bubble is already up; show is called only when it is
    // hidden.
    update();
    if (!isVisible())
        show();
}

void TTalHintWindow::resizeEvent(QResizeEvent* event)
{
    // The outline depends on the size, so the mask is rebuilt on each resize; everything outside
    // the bubble and its pointer is left out of the window.
    setMask(QRegion(Bubble(size()).toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}

void TTalHintWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath bubble = Bubble(size());
    painter.fillPath(bubble, palette().color(QPalette::ToolTipBase));
    // A soft edge along the shape, so the bubble stands out from a light window.
    QColor edge = palette().color(QPalette::ToolTipText);
    edge.setAlpha(90);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(bubble);

    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.setFont(TitleFont());
    // The title box starts at TitleTop, and AlignTop keeps the title at y 35 whatever the box's
    // height.
    painter.drawText(QRect(TextLeft, TitleTop, width() - TextLeft, ExtraHeight),
                     Qt::AlignLeft | Qt::AlignTop, Title);
    // The text is laid out again with the same helper CalcHintRect uses, so it wraps to the width
    // the window was sized for.
    QTextDocument document;
    LayOut(document, _m_Text, font());
    // The document draws from its own origin, so the painter is shifted to the text position and
    // reset before the icon is drawn.
    painter.translate(TextLeft, TextTop);
    QAbstractTextDocumentLayout::PaintContext context;
    // The document layout takes its colours from the context's palette, not the widget's, so the
    // hint text colour is passed in here.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    document.documentLayout()->draw(&painter, context);
    painter.resetTransform();
    painter.drawPixmap(IconPosition, _m_Icon);
}

void TTalHintWindow::Install()
{
    // Nothing happens when a router already exists or there is no application object yet.
    if (g_Router != nullptr || QCoreApplication::instance() == nullptr)
        return;
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE5));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
    // Parented to the application, so the router, and through its destructor the bubble, lives as
    // long as the application does.
    g_Router = new HintRouter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_Router);
    // Clearing the global on destruction makes IsInstalled report false, and Install can run
    // again.
    QObject::connect(g_Router, &QObject::destroyed, [] { g_Router = nullptr; });
}

bool TTalHintWindow::IsInstalled()
{
    return g_Router != nullptr;
}

TTalHintWindow* TTalHintWindow::Instance()
{
    // Null before Install and until the first hint has created the bubble.
    return g_Router != nullptr ? g_Router->Bubble() : nullptr;
}
