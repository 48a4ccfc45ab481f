/*
 * Builds the start-up splash window: a fixed-size, borderless, always-on-top widget with a light
 * blue palette, a centred row of four resource pictures, the name and description in enlarged
 * fonts and three small credit lines. The constructor lays everything out, clips the window to a
 * rounded rectangle with a mask, applies the opacity from Alpha and centres it on the primary
 * screen. paintEvent only adds a dark outline just inside the masked edge. The mask and the
 * outline come from one shape helper, so both follow the same corner radius.
 */
#include "chrome/TSplashForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
// The mask and the outline both use half of this as their corner radius, 40 pixels.
constexpr int CornerDiameter = 80;
const QColor Background(0x80, 0x80, 0xFF);

QPainterPath RoundedOutline(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, CornerDiameter / 2.0, CornerDiameter / 2.0);
    return path;
}

// Makes a centred label with dark text whose point size is the inherited one times scale. A
// pixel-sized font reports -1 points, so it keeps its size and only its weight changes.
QLabel* Label(const QString& text, double scale, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x40));
    label->setPalette(palette);
    return label;
}
} // namespace

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("SplashForm");
    setFixedSize(ClientWidth, ClientHeight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Background);
    setPalette(palette);
    setAutoFillBackground(true);

    // Stretches on both sides keep the four pictures centred as a group; a missing resource gives
    // a null pixmap and an empty label.
    auto* pictures = new QHBoxLayout;
    pictures->addStretch();
    for (const char* name : {"fixed", "optical", "folder", "catalog"})
    {
        auto* picture = new QLabel(this);
        picture->setPixmap(QPixmap(QStringLiteral(":/splash/%1.png").arg(name)));
        pictures->addWidget(picture);
    }
    pictures->addStretch();

    LProductName =
        Label(QStringLiteral("Quarnel v") + QStringLiteral(QUARNEL_VERSION_TEXT), 2.6, true, this);
    LProductName->setObjectName("LProductName");
    LProductDescription = Label("Disk cataloging software", 1.4, false, this);
    LProductDescription->setObjectName("LProductDescription");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 36, 30, 28);
    layout->addLayout(pictures);
    layout->addSpacing(12);
    layout->addWidget(LProductName);
    layout->addWidget(LProductDescription);
    layout->addStretch();
    layout->addWidget(
        Label("Built with Qt 6 and SQLite; pictures by FreeImage,", 0.9, false, this));
    layout->addWidget(
        Label("media by FFmpeg and MediaInfo, archives by libarchive,", 0.9, false, this));
    layout->addWidget(
        Label("zlib and bzip2. Icons: Adwaita icon theme (GNOME).", 0.9, false, this));

    // The mask is a polygon taken from the rounded path, so it cuts the corners without
    // antialiasing; the painted outline smooths the visible edge.
    setMask(QRegion(
        RoundedOutline(QRectF(0, 0, ClientWidth, ClientHeight)).toFillPolygon().toPolygon()));
    // 200 / 255 gives an opacity of about 0.78.
    setWindowOpacity(Alpha / 255.0);
    // Subtracting the widget's own centre, (216, 159) for a 434 x 320 rectangle, puts the two
    // centres together. Without a primary screen the window stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplashForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x80), 2));
    // Inset by 3 pixels so the 2-pixel pen falls wholly inside the mask and is not cut off at the
    // edge.
    painter.drawPath(RoundedOutline(QRectF(rect()).adjusted(3, 3, -3, -3)));
}
