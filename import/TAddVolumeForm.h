#pragma once

#include "import/TalExtensionLists.h"
#include "import/TalImportOptions.h"

#include <QDialog>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TalFileDescriber;
class TalFolderList;
class TalProgressDisplay;
class TalSQLiteDatabase;
class TalUpDown;
class TalVolumeScanner;

// "Add new volume": the user picks a place (a mounted file system or the home
// folder, then a folder in the list; or a path typed, pasted or chosen in the
// folder dialog), names the volume, chooses which descriptions to store and
// presses "Start". The window only gathers and shows; the walk is
// TalVolumeScanner's, the options TalImportOptions', the progress
// TalProgressDisplay's. It is created once and kept, so its controls keep what
// the user set.
//
// The caller ("Add volume") sets both databases, calls LoadImportOptions,
// clears MVolumeComment, calls RefreshDrives, clears VolumeCreated and shows
// the window modally; afterwards GetVolumeCreated tells whether to refresh.
class TAddVolumeForm : public QDialog
{
    Q_OBJECT

  public:
    // Asks for a folder, starting from the one given; nothing when cancelled.
    using FolderChooser =
        std::function<std::optional<std::string>(QWidget* parent, const std::string& folder)>;

    explicit TAddVolumeForm(QWidget* parent = nullptr);
    ~TAddVolumeForm() override;

    // Not owned. Imports write to the catalog database only.
    void SetMasterDatabase(TalSQLiteDatabase* database) { _m_MasterDatabase = database; }
    void SetCatalogDatabase(TalSQLiteDatabase* database) { _m_CatalogDatabase = database; }
    // Describes each imported file in place of the description pipeline that
    // an import makes from the options otherwise (null, the default). Not owned.
    void SetDescriber(TalFileDescriber* describer) { _m_Describer = describer; }

    // Reads the extension lists and, when "SaveImportOptions" is on, the stored
    // options, once per run; a failure is shown and the next call tries again.
    void LoadImportOptions();
    // Writes the options when they were loaded and "SaveImportOptions" is on.
    void StoreImportOptions();
    void RefreshDrives();
    void DLBChange();
    // Goes to the folder typed in EPath: "~" is the home folder, a relative
    // path lies below the folder shown, a file: URL is its path. The place
    // becomes the listed file system (or the home folder) that holds it; a
    // folder that does not exist is refused with a message.
    bool EPathEnter();
    void BBrowseClick();
    // The standard folder dialog unless a test sets another.
    void SetFolderChooser(FolderChooser chooser) { _m_ChooseFolder = std::move(chooser); }
    void BStartClick();
    void BStopClick();
    // Opens one option group and closes the others.
    void ExpandOptionGroup(QWidget* group, QLabel* arrow);

    // The option controls as a value, for the import and its descriptions.
    TalImportOptions GetImportOptions() const;
    void SetImportOptions(const TalImportOptions& options);
    const TalExtensionLists& GetExtensionLists() const { return _m_ExtensionLists; }
    bool GetOptionsLoaded() const { return _m_OptionsLoaded; }
    bool GetVolumeCreated() const { return _m_VolumeCreated; }
    // The Id of the volume the last import created.
    std::int32_t GetCreatedVolumeId() const { return _m_CreatedVolumeId; }
    // The folder the list shows.
    std::string GetFolder() const;
    // Goes to that folder, in the listed place that holds it; false, and
    // nothing changed, when it is no folder (gone since, for one).
    bool ShowFolder(const std::string& folder) { return GoToFolder(folder); }
    void SetVolumeCreated(bool created) { _m_VolumeCreated = created; }
    std::uint32_t GetVolumeSerial() const { return _m_VolumeSerial; }
    bool GetImporting() const { return _m_Scanner != nullptr; }

    // Controls, named as everywhere in the application (also their object names).
    QComboBox* DCB;
    QLineEdit* EPath;
    QToolButton* BBrowse;
    TalFolderList* DLB;
    QLineEdit* EVolumeName;
    QGroupBox* GBImportOptions;
    QPushButton* BStart;
    QPushButton* BStop;
    QPushButton* BClose;
    QLabel* LPhase;
    QLabel* LFile;
    QProgressBar* PB;

    QWidget* PDescription;
    QWidget* PImage;
    QWidget* PMedia;
    QWidget* PText;
    QWidget* PPdf;
    QWidget* PApp;
    QWidget* PHtml;
    QWidget* PArchive;
    // The arrow image at the right of each group's header, in the same order.
    std::array<QLabel*, 8> GroupArrows{};
    // Image 0 closed, image 1 open.
    std::array<QPixmap, 2> ILArrows;

    QPlainTextEdit* MVolumeComment;
    QCheckBox* CBImageDescription;
    QCheckBox* CBImageThumbnail;
    QLineEdit* EImageThumbnailSize;
    TalUpDown* UDImageThumbnailSize;
    QLabel* LImageThumbnailSize;
    QCheckBox* CBMediaDescription;
    QCheckBox* CBMediaThumbnail;
    QLineEdit* EMediaThumbnailCount;
    TalUpDown* UDMediaThumbnailCount;
    QLineEdit* EMediaThumbnailSize;
    TalUpDown* UDMediaThumbnailSize;
    QLabel* LMediaThumbnailSize;
    QCheckBox* CBTextDescription;
    QLineEdit* ETextLines;
    TalUpDown* UDTextLines;
    QCheckBox* CBPdfDescription;
    QCheckBox* CBApplicationDescription;
    QCheckBox* CBHtmlDescription;
    QLineEdit* EHtmlLines;
    TalUpDown* UDHtmlLines;
    QCheckBox* CBArchiveComment;
    QCheckBox* CBZipArchive;
    QCheckBox* CBRarArchive;
    QCheckBox* CBIsoArchive;
    QCheckBox* CBTarArchive;
    // Ours: the archive kinds of TalUnArchive, stored in "ImportOptionsExtra".
    QCheckBox* CBOtherArchive;
    QCheckBox* CBChecksums;
    QCheckBox* CBCrossFileSystems;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // TAddVolumeForm.cpp: the controls.
    void CreateControls();
    QWidget* CreateGroup(QWidget* parent, const char* name, const char* caption, std::size_t index,
                         QWidget*& content);
    QCheckBox* CreateCheckBox(QWidget* parent, const char* name, const char* caption,
                              const char* hint);
    QLineEdit* CreateNumberEdit(QWidget* parent, const char* name, const char* hint,
                                const TalImportOptions::Limits& limits, TalUpDown*& upDown,
                                const char* upDownName, const char* upDownHint);
    void CreateLinesGroup(QWidget* content, const char* kind, const char* lowerKind,
                          const TalImportOptions::Limits& limits, QCheckBox*& box, QLineEdit*& edit,
                          TalUpDown*& upDown);

    // TAddVolumeFormOptions.cpp: enabling rules and validation.
    void CBImageDescriptionClick();
    void CBImageThumbnailClick();
    void CBMediaDescriptionClick();
    void CBMediaThumbnailClick();
    void CBTextDescriptionClick();
    void CBHtmlDescriptionClick();
    void CBArchiveCommentClick();
    void ValidateNumberEdit(QLineEdit* edit, TalUpDown* upDown,
                            const TalImportOptions::Limits& limits);

    // Wide enough for the widest option group, open or closed.
    void FitOptionGroups();

    // TAddVolumeFormPlace.cpp: where to import from.
    void DCBChange();
    bool GoToFolder(const std::string& folder);

    // TAddVolumeFormImport.cpp: the import and what it shows.
    void SetIdle(bool idle);

    TalSQLiteDatabase* _m_MasterDatabase = nullptr;
    TalSQLiteDatabase* _m_CatalogDatabase = nullptr;
    TalFileDescriber* _m_Describer = nullptr;
    TalVolumeScanner* _m_Scanner = nullptr; // while an import runs
    std::unique_ptr<TalProgressDisplay> _m_Progress;
    FolderChooser _m_ChooseFolder;
    TalExtensionLists _m_ExtensionLists;
    bool _m_OptionsLoaded = false;
    bool _m_VolumeCreated = false;
    std::int32_t _m_CreatedVolumeId = 0;
    std::uint32_t _m_VolumeSerial = 0;
    QLabel* _m_OpenArrow = nullptr;
    std::array<QWidget*, 8> _m_Groups{};
    std::array<QWidget*, 8> _m_GroupContents{};
    std::array<QWidget*, 8> _m_GroupHeaders{};
};
