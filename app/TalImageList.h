#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <vector>

class QByteArray;

// A list of same-sized pictures addressed by index, as the lists and the tree
// of the main window use them (icon ids of master.db3 are indexes here).
class TalImageList
{
  public:
    explicit TalImageList(QSize size = QSize(16, 16)) : _m_Size(size) {}

    void Clear() { _m_Images.clear(); }
    void SetSize(QSize size) { _m_Size = size; }
    QSize GetSize() const { return _m_Size; }

    // Adds a picture scaled to the list's size; returns its index.
    int Add(const QPixmap& image);
    // Adds a picture from two complete bitmap files: the image and its mask,
    // where white marks the transparent pixels. Data that is no bitmap gives
    // a transparent picture, so the indexes after it stay where they belong.
    int AddMasked(const QByteArray& image, const QByteArray& mask);

    int Count() const { return static_cast<int>(_m_Images.size()); }
    // An empty icon for an index outside the list.
    QIcon Icon(int index) const;
    QPixmap Pixmap(int index) const;

  private:
    QSize _m_Size;
    std::vector<QPixmap> _m_Images;
};
