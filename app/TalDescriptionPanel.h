#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;
class QPlainTextEdit;
class QTimer;
class QToolButton;
class TalSQLiteDatabase;

// The panel under the file lists: the product name while nothing is described,
// else one of the text, image and media panels. The window keeps pointers to
// every control under its specified name.
class TalDescriptionPanel : public QWidget
{
  public:
    static constexpr int ShowHidePanelDelay = 150;

    explicit TalDescriptionPanel(QWidget* parent);

    // A comment or a text description in the text panel.
    void ShowText(const std::string& text);
    // The stored description of a file, in the panel its file type asks for;
    // none starts the timer that brings the idle panel back.
    void ShowFile(TalSQLiteDatabase* catalog, std::int32_t volumeId, std::int32_t fileId);
    // Back to the product name.
    void Hide();
    void CentreMediaThumbnail();

    QWidget* PHide;
    QLabel* LProductName;
    QLabel* LProductDescription;
    QWidget* PGenericFileProperties;
    QToolButton* BGenericFileClose;
    QPlainTextEdit* MGenericFileDescription;
    QWidget* PImageFileProperties;
    QToolButton* BImageFileClose;
    QWidget* PImageFileThumbnail;
    QLabel* IImageFileThumbnail;
    QPlainTextEdit* MImageFileDescription;
    QWidget* PMediaFileProperties;
    QToolButton* BMediaFileClose;
    QWidget* PMediaFileThumbnail;
    QLabel* IMediaFileThumbnail;
    QPlainTextEdit* MMediaFileDescription;
    QTimer* ShowHidePanelTimer;

  private:
    void ShowPicture(TalSQLiteDatabase* catalog, std::int32_t volumeId, std::int32_t fileId,
                     bool media, const std::string& description);
};
