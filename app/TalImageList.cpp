/*
 * Keeps a list's pictures as a vector of pixmaps of one size, where each picture's index is its
 * position. Add scales or replaces a picture before appending it. AddMasked turns a bitmap and its
 * mask into a picture with transparency and then goes through Add. Icon and Pixmap read an entry
 * back by index.
 */
#include "app/TalImageList.h"

#include <QByteArray>
#include <QImage>

int TalImageList::Add(const QPixmap& image)
{
    QPixmap picture = image;
    // Only a picture of another size is scaled, keeping its proportions: a 32x16 picture in a
    // 16x16 list becomes 16x8.
    if (!picture.isNull() && picture.size() != _m_Size)
        picture = picture.scaled(_m_Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A null picture still takes a slot, as a transparent one, so the returned index stays equal
    // to its position.
    if (picture.isNull())
    {
        picture = QPixmap(_m_Size);
        picture.fill(Qt::transparent);
    }
    _m_Images.push_back(picture);
    return Count() - 1;
}

int TalImageList::AddMasked(const QByteArray& image, const QByteArray& mask)
{
    QImage picture = QImage::fromData(image, "BMP");
    const QImage transparency = QImage::fromData(mask, "BMP");
    if (picture.isNull())
        return Add(QPixmap());
    // ARGB32 makes each scan line an array of QRgb, so the loop can write alpha directly; a mask
    // of another size leaves the picture opaque.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (!transparency.isNull() && transparency.size() == picture.size())
    {
        for (int y = 0; y < picture.height(); ++y)
        {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            // A mask pixel with a grey level of 128 or more clears the picture's pixel to fully
            // transparent.
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(transparency.pixel(x, y)) >= 128)
                    line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return Add(QPixmap::fromImage(picture));
}

QIcon TalImageList::Icon(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    QIcon icon;
    icon.addPixmap(_m_Images[static_cast<std::size_t>(index)]);
    return icon;
}

QPixmap TalImageList::Pixmap(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return _m_Images[static_cast<std::size_t>(index)];
}
