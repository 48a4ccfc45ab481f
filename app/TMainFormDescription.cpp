// The description panel: comments and descriptions as text, the image panel
// with its thumbnail area and the media panel with its strip of frames.
#include "app/TMainForm.h"
#include "app/core/TalDisplayText.h"
#include "browse/TalFileListReader.h"
#include "browse/TalStoredBlob.h"
#include "browse/TalThumbnailLayout.h"
#include "catalog/DataType.h"
#include "catalog/FileType.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>

namespace
{
// The stored picture: BMP or JPEG file bytes once decompressed. A picture
// the loader cannot read is null and simply not drawn.
QImage Picture(const TalFileListReader::StoredThumbnail& thumbnail)
{
    // Only BMP and JPEG data are decompressed and decoded. Any other data type gives a null image.
    QImage image;
    if (thumbnail.DataType == static_cast<std::int32_t>(DataType::Bmp) ||
        thumbnail.DataType == static_cast<std::int32_t>(DataType::Jpeg))
    {
        const std::string bytes = TalStoredBlob::Decompress(thumbnail.Data);
        // The format hint given to the Qt loader follows the stored data type.
        image.loadFromData(
            reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
            thumbnail.DataType == static_cast<std::int32_t>(DataType::Bmp) ? "BMP" : "JPG");
    }
    return image;
}

// Draws the image at the placement's offset on a transparent pixmap of the placement's size, so a
// smaller picture sits inside the area and the rest stays see-through.
QPixmap Canvas(const QImage& image, const TalThumbnailLayout::Placement& placement)
{
    QPixmap canvas(placement.imageWidth, placement.imageHeight);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(placement.x, placement.y, image);
    return canvas;
}
} // namespace

// The timer is stopped first, so a pending hide cannot close the panel that is about to be shown.
// Only the generic panel stays visible.
void TMainForm::ShowTextDescription(const std::string& text)
{
    ShowHidePanelTimer->stop();
    PHide->hide();
    PImageFileProperties->hide();
    PMediaFileProperties->hide();
    MGenericFileDescription->clear();
    PGenericFileProperties->show();
    MGenericFileDescription->setPlainText(DisplayMemoText(text));
}

// Reads the comment and type of one file. An empty comment, or a type not listed below, starts the
// hide timer instead of showing anything.
void TMainForm::ShowFileDescription(std::int32_t volumeId, std::int32_t fileId)
{
    try
    {
        TalFileListReader reader(_m_CatalogDatabase.get());
        const TalFileListReader::StoredDescription description =
            reader.ReadFileDescription(volumeId, fileId);
        if (description.Comment.empty())
        {
            ShowHidePanelTimer->start();
            return;
        }
        // Image and media files go to the picture panel with the raw comment. The text-like types
        // show the decoded description text.
        switch (static_cast<FileType>(description.FileType))
        {
        case FileType::Image:
        case FileType::Media:
            ShowPicturePanel(volumeId, fileId, description.FileType == 2, description.Comment);
            break;
        case FileType::Executable:
        case FileType::Html:
        case FileType::Text:
        case FileType::Archive:
        case FileType::Pdf:
            ShowTextDescription(TalStoredBlob::DescriptionText(description.Comment));
            break;
        default:
            ShowHidePanelTimer->start();
            break;
        }
    }
    catch (const TalException& error)
    {
        ShowHidePanelTimer->start();
        TalMessageSink::ShowError(error.GetMessage());
    }
}

void TMainForm::ShowPicturePanel(std::int32_t volumeId, std::int32_t fileId, bool media,
                                 const std::string& description)
{
    const TalFileListReader::StoredThumbnail thumbnail =
        TalFileListReader(_m_CatalogDatabase.get()).ReadThumbnail(volumeId, fileId);
    // With no thumbnail type and no description, the method returns at once: the panels stay as
    // they are and the hide timer is not started.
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

    // A data type of 0 or below counts as no thumbnail and gives a null image.
    const QImage picture = thumbnail.DataType > 0 ? Picture(thumbnail) : QImage();
    if (!media && !picture.isNull())
    {
        const TalThumbnailLayout::Placement placement =
            TalThumbnailLayout::ImagePanel(picture.width(), picture.height());
        // For images, the thumbnail area takes the layout's width and the label takes the canvas
        // size at the top left.
        PImageFileThumbnail->setFixedWidth(placement.areaWidth);
        image->setGeometry(0, 0, placement.imageWidth, placement.imageHeight);
        image->setPixmap(Canvas(picture, placement));
    }
    if (media)
    {
        // Media with no picture collapses the strip to height 0, so only the description remains.
        if (picture.isNull())
            PMediaFileThumbnail->setFixedHeight(0);
        else
        {
            const TalThumbnailLayout::Placement placement =
                TalThumbnailLayout::MediaStrip(picture.width(), picture.height());
            PMediaFileThumbnail->setFixedHeight(placement.areaWidth);
            image->resize(placement.imageWidth, placement.imageHeight);
            image->setPixmap(Canvas(picture, placement));
            // Centring runs after the resize because it uses the label's new width.
            CentreMediaThumbnail();
        }
    }
    if (!description.empty())
        memo->setPlainText(DisplayMemoText(TalStoredBlob::DescriptionText(description)));
}

// Places the media label horizontally from the strip width and the label width, always at the top.
void TMainForm::CentreMediaThumbnail()
{
    IMediaFileThumbnail->move(
        TalThumbnailLayout::CentredLeft(PMediaFileThumbnail->width(), IMediaFileThumbnail->width()),
        0);
}
