#pragma once

#include <QDialog>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TalSQLiteDatabase;

// The "Properties" window: four pages in one place (catalog, volume, folder,
// file), one shown at a time, every field read-only. The comments of a
// catalog and of a volume can be edited; "OK" offers to save a changed
// comment, Escape closes without asking or saving. The texts come from
// TalProperties; the window shows them and the thumbnails.
class TPropertiesForm : public QDialog
{
    Q_OBJECT

  public:
    // The mode: which comment "OK" may save.
    enum Mode
    {
        CatalogMode = 0,
        VolumeMode = 1,
        ItemMode = 2
    };

    static constexpr int ImageThumbnailWidth = 96;
    static constexpr int MediaThumbnailWidth = 330;
    static constexpr int ThumbnailHeight = 64;

    explicit TPropertiesForm(QWidget* parent = nullptr);

    // The connections and the date format of the next pages.
    void SetDatabases(TalSQLiteDatabase* catalogDatabase, TalSQLiteDatabase* masterDatabase,
                      const std::string& dateTimeFormat);

    // Each fills its page (and only shows that one); the caller then runs exec().
    void ShowCatalogProperties(const std::string& catalogPath);
    void ShowVolumeProperties(std::int32_t volumeId);
    void ShowFolderProperties(std::int32_t volumeId, std::int32_t folderId);
    void ShowFileProperties(std::int32_t volumeId, std::int32_t fileId);

    void BOKClick();

    int GetMode() const { return _m_Mode; }
    bool GetCommentModified() const { return _m_CommentModified; }
    // The field of a page by its label ("Name:"); null when there is none.
    QLineEdit* Field(const QWidget* page, const QString& label) const;

    QWidget* PCatalog;
    QWidget* PVolume;
    QWidget* PFolder;
    QWidget* PFile;
    QPlainTextEdit* MCatalogComment;
    QPlainTextEdit* MVolumeComment;
    QWidget* PImageFile;
    QLabel* IImageFile;
    QPlainTextEdit* MImageFile;
    QWidget* PMediaFile;
    QLabel* IMediaFile;
    QPlainTextEdit* MMediaFile;
    QWidget* PGenericFile;
    QPlainTextEdit* MGenericFile;
    QPushButton* BOK;

  private:
    QWidget* CreatePage(const char* name, const QString& title,
                        std::initializer_list<const char*> labels);
    QWidget* CreateDescriptionPanels(QWidget* page);
    void ShowOnly(QWidget* page);
    void SetFields(QWidget* page, std::initializer_list<std::pair<const char*, std::string>> texts);

    TalSQLiteDatabase* _m_CatalogDatabase = nullptr;
    TalSQLiteDatabase* _m_MasterDatabase = nullptr;
    std::string _m_DateTimeFormat;
    int _m_Mode = CatalogMode;
    std::int32_t _m_VolumeId = 0;
    bool _m_CommentModified = false;
    std::map<std::pair<const QWidget*, QString>, QLineEdit*> _m_Fields;
};
