// The description panel: comments and descriptions as text, the image panel
// with its thumbnail area and the media panel with its strip of frames.
#include "app/TalDescriptionPanel.h"

#include "browse/TalFileListReader.h"
#include "browse/TalStoredBlob.h"
#include "browse/TalThumbnailLayout.h"
#include "catalog/DataType.h"
#include "catalog/FileType.h"
#include "core/TalDisplayText.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// The object name is the one the matching public pointer carries, e.g. "PHide".
QWidget* NamedPanel(const char* name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

// Read-only and unwrapped, so long description lines scroll sideways instead of wrapping.
QPlainTextEdit* DescriptionMemo(const char* name, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

// The stored picture: BMP or JPEG file bytes once decompressed. A picture
// the loader cannot read is null and simply not drawn.
QImage Picture(const TalFileListReader::StoredThumbnail& thumbnail)
{
    // Stays null for any other data type, including the zero or negative ones that ShowPicture
    // treats as no thumbnail.
    QImage image;
    if (thumbnail.DataType == static_cast<std::int32_t>(DataType::Bmp) ||
        thumbnail.DataType == static_cast<std::int32_t>(DataType::Jpeg))
    {
        // The blob is decompressed first; the format name then tells Qt's loader which decoder to
        // use.
        const std::string bytes = TalStoredBlob::Decompress(thumbnail.Data);
        image.loadFromData(
            reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
            thumbnail.DataType == static_cast<std::int32_t>(DataType::Bmp) ? "BMP" : "JPG");
    }
    return image;
}

QPixmap Canvas(const QImage& image, const TalThumbnailLayout::Placement& placement)
{
    // The canvas has the placement's image size and starts transparent, so whatever the picture
    // does not cover shows the panel behind; the picture is drawn at the placement's offset.
    QPixmap canvas(placement.imageWidth, placement.imageHeight);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(placement.x, placement.y, image);
    return canvas;
}
} // namespace

TalDescriptionPanel::TalDescriptionPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName("PProperties");
    setMinimumHeight(40);
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    PHide = NamedPanel("PHide", this);
    PHide->setAutoFillBackground(true);
    PHide->setBackgroundRole(QPalette::Base);
    auto* idle = new QVBoxLayout(PHide);
    LProductName = new QLabel(PHide);
    LProductName->setObjectName("LProductName");
    QFont title = LProductName->font();
    title.setPointSizeF(title.pointSizeF() * 2.2);
    title.setBold(true);
    LProductName->setFont(title);
    LProductDescription = new QLabel("Disk cataloging software", PHide);
    LProductDescription->setObjectName("LProductDescription");
    QFont subtitle = LProductDescription->font();
    subtitle.setPointSizeF(subtitle.pointSizeF() * 1.3);
    LProductDescription->setFont(subtitle);
    // Both labels are centred and drawn in the placeholder colour, so the idle panel reads as a
    // muted caption.
    for (QLabel* label : {LProductName, LProductDescription})
    {
        label->setAlignment(Qt::AlignCenter);
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    idle->addStretch();
    idle->addWidget(LProductName);
    idle->addWidget(LProductDescription);
    idle->addStretch();

    // Every close button returns to the idle panel through Hide, which also stops the timer.
    auto closeButton = [this](const char* name, QWidget* parent)
    {
        auto* button = new QToolButton(parent);
        button->setObjectName(name);
        button->setText("X");
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this] { Hide(); });
        return button;
    };

    PGenericFileProperties = NamedPanel("PGenericFileProperties", this);
    BGenericFileClose = closeButton("BGenericFileClose", PGenericFileProperties);
    MGenericFileDescription = DescriptionMemo("MGenericFileDescription", PGenericFileProperties);
    auto* generic = new QHBoxLayout(PGenericFileProperties);
    generic->setContentsMargins(2, 2, 2, 2);
    generic->addWidget(MGenericFileDescription);
    generic->addWidget(BGenericFileClose, 0, Qt::AlignTop);

    PImageFileProperties = NamedPanel("PImageFileProperties", this);
    BImageFileClose = closeButton("BImageFileClose", PImageFileProperties);
    PImageFileThumbnail = NamedPanel("PImageFileThumbnail", PImageFileProperties);
    // Starting width only; ShowPicture sets it again from each image's placement.
    PImageFileThumbnail->setFixedWidth(100);
    IImageFileThumbnail = new QLabel(PImageFileThumbnail);
    IImageFileThumbnail->setObjectName("IImageFileThumbnail");
    MImageFileDescription = DescriptionMemo("MImageFileDescription", PImageFileProperties);
    auto* image = new QHBoxLayout(PImageFileProperties);
    image->setContentsMargins(2, 2, 2, 2);
    image->addWidget(PImageFileThumbnail);
    // Stretch 1 gives the memo all the width the fixed thumbnail area and the button leave.
    image->addWidget(MImageFileDescription, 1);
    image->addWidget(BImageFileClose, 0, Qt::AlignTop);

    PMediaFileProperties = NamedPanel("PMediaFileProperties", this);
    BMediaFileClose = closeButton("BMediaFileClose", PMediaFileProperties);
    PMediaFileThumbnail = NamedPanel("PMediaFileThumbnail", PMediaFileProperties);
    // Starting height only; ShowPicture sets it from the strip placement, or to 0 when there is no
    // picture.
    PMediaFileThumbnail->setFixedHeight(100);
    IMediaFileThumbnail = new QLabel(PMediaFileThumbnail);
    IMediaFileThumbnail->setObjectName("IMediaFileThumbnail");
    MMediaFileDescription = DescriptionMemo("MMediaFileDescription", PMediaFileProperties);
    auto* media = new QGridLayout(PMediaFileProperties);
    media->setContentsMargins(2, 2, 2, 2);
    media->addWidget(PMediaFileThumbnail, 0, 0);
    media->addWidget(BMediaFileClose, 0, 1, Qt::AlignTop);
    // The memo spans both columns below the strip and the close button.
    media->addWidget(MMediaFileDescription, 1, 0, 1, 2);

    // The four panels share one place; one is visible at a time.
    for (QWidget* panel :
         {PHide, PGenericFileProperties, PImageFileProperties, PMediaFileProperties})
        stack->addWidget(panel, 0, 0);
    // Only PHide is visible at first.
    PGenericFileProperties->hide();
    PImageFileProperties->hide();
    PMediaFileProperties->hide();

    ShowHidePanelTimer = new QTimer(this);
    ShowHidePanelTimer->setObjectName("ShowHidePanelTimer");
    // Single shot: each start() restarts the count, so a run of selections ends in one Hide 150 ms
    // after the last, unless a Show call stops the timer first.
    ShowHidePanelTimer->setSingleShot(true);
    ShowHidePanelTimer->setInterval(ShowHidePanelDelay);
    connect(ShowHidePanelTimer, &QTimer::timeout, this, [this] { Hide(); });
}

void TalDescriptionPanel::Hide()
{
    // Stopped so that a pending timeout does not run Hide a second time later.
    ShowHidePanelTimer->stop();
    PGenericFileProperties->hide();
    PImageFileProperties->hide();
    PMediaFileProperties->hide();
    PHide->show();
}

void TalDescriptionPanel::ShowText(const std::string& text)
{
    // Stopping the timer keeps a start() from an earlier selection from hiding this text a moment
    // later.
    ShowHidePanelTimer->stop();
    PHide->hide();
    PImageFileProperties->hide();
    PMediaFileProperties->hide();
    MGenericFileDescription->clear();
    PGenericFileProperties->show();
    MGenericFileDescription->setPlainText(DisplayMemoText(text));
}

void TalDescriptionPanel::ShowFile(TalSQLiteDatabase* catalog, std::int32_t volumeId,
                                   std::int32_t fileId)
{
    try
    {
        TalFileListReader reader(catalog);
        const TalFileListReader::StoredDescription description =
            reader.ReadFileDescription(volumeId, fileId);
        // With no comment there is nothing to describe; the panel goes back to idle after the
        // delay rather than at once.
        if (description.Comment.empty())
        {
            ShowHidePanelTimer->start();
            return;
        }
        // The stored file type picks the panel; any type not listed falls back to the idle panel
        // through the timer.
        switch (static_cast<FileType>(description.FileType))
        {
        case FileType::Image:
        case FileType::Media:
            ShowPicture(catalog, volumeId, fileId, description.FileType == 2, description.Comment);
            break;
        case FileType::Executable:
        case FileType::Html:
        case FileType::Text:
        case FileType::Archive:
        case FileType::Pdf:
            // The stored bytes become display text through DescriptionText before they reach the
            // text panel.
            ShowText(TalStoredBlob::DescriptionText(description.Comment));
            break;
        default:
            ShowHidePanelTimer->start();
            break;
        }
    }
    catch (const TalException& error)
    {
        // A failed read sends the panel back to idle as well as reporting the error.
        ShowHidePanelTimer->start();
        TalMessageSink::ShowError(error.GetMessage());
    }
}

void TalDescriptionPanel::ShowPicture(TalSQLiteDatabase* catalog, std::int32_t volumeId,
                                      std::int32_t fileId, bool media,
                                      const std::string& description)
{
    // Read with its own reader; a TalException thrown here reaches ShowFile's catch.
    const TalFileListReader::StoredThumbnail thumbnail =
        TalFileListReader(catalog).ReadThumbnail(volumeId, fileId);
    // Returns before touching any panel when there is neither a stored picture nor text.
    if (thumbnail.DataType <= 0 && description.empty())
        return;
    QWidget* panel = media ? PMediaFileProperties : PImageFileProperties;
    QPlainTextEdit* memo = media ? MMediaFileDescription : MImageFileDescription;
    QLabel* image = media ? IMediaFileThumbnail : IImageFileThumbnail;
    ShowHidePanelTimer->stop();
    PHide->hide();
    PGenericFileProperties->hide();
    (media ? PImageFileProperties : PMediaFileProperties)->hide();
    memo->clear();
    image->clear();
    panel->show();

    // A thumbnail whose DataType is 0 or below counts as none and gives a null image.
    const QImage picture = thumbnail.DataType > 0 ? Picture(thumbnail) : QImage();
    // Image panel: the thumbnail area takes the placement's area width and the label the
    // placement's image size.
    if (!media && !picture.isNull())
    {
        const TalThumbnailLayout::Placement placement =
            TalThumbnailLayout::ImagePanel(picture.width(), picture.height());
        PImageFileThumbnail->setFixedWidth(placement.areaWidth);
        image->setGeometry(0, 0, placement.imageWidth, placement.imageHeight);
        image->setPixmap(Canvas(picture, placement));
    }
    if (media)
    {
        // With no picture the strip collapses to zero height and the memo gets the whole panel.
        if (picture.isNull())
            PMediaFileThumbnail->setFixedHeight(0);
        else
        {
            const TalThumbnailLayout::Placement placement =
                TalThumbnailLayout::MediaStrip(picture.width(), picture.height());
            PMediaFileThumbnail->setFixedHeight(placement.areaWidth);
            image->resize(placement.imageWidth, placement.imageHeight);
            image->setPixmap(Canvas(picture, placement));
            // Centred only after the label has been resized to its final width.
            CentreMediaThumbnail();
        }
    }
    if (!description.empty())
        memo->setPlainText(DisplayMemoText(TalStoredBlob::DescriptionText(description)));
}

void TalDescriptionPanel::CentreMediaThumbnail()
{
    // The left edge comes from CentredLeft of the strip and label widths; the top stays at 0.
    IMediaFileThumbnail->move(
        TalThumbnailLayout::CentredLeft(PMediaFileThumbnail->width(), IMediaFileThumbnail->width()),
        0);
}
