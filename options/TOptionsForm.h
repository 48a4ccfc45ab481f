#pragma once

#include "options/TalOptions.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TalSQLiteDatabase;
class TOptionsAvailableFilesForm;
class TOptionsMimeTypeForm;

// The "Options" window over master.db3: tabs General, Icons and Mime Types.
// Every button, box and list writes at once through TalOptions, each in its
// own transaction; there is no OK or Cancel. GetChanged() tells the caller,
// once the window is closed, whether anything was written (then the settings
// database is compacted and the user asked to restart).
class TOptionsForm : public QDialog
{
    Q_OBJECT

  public:
    // Asks for a bitmap file (the icon dialog); none when cancelled.
    using FileChooser = std::function<std::optional<std::string>(QWidget* parent)>;
    // Asks for a folder starting in folder; none when cancelled.
    using FolderChooser =
        std::function<std::optional<std::string>(QWidget* parent, const std::string& folder)>;

    explicit TOptionsForm(QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // The settings connection, set before each showing.
    void SetMasterDatabase(TalSQLiteDatabase* masterDatabase);
    // Where the "..." folder dialog starts: the program folder.
    void SetProgramPath(const std::string& programPath) { _m_ProgramPath = programPath; }
    // The two small windows the program made; the window makes its own otherwise.
    void SetForms(TOptionsAvailableFilesForm* availableFiles, TOptionsMimeTypeForm* mimeType);
    void SetFileChooser(FileChooser chooser) { _m_ChooseFile = std::move(chooser); }
    void SetFolderChooser(FolderChooser chooser) { _m_ChooseFolder = std::move(chooser); }

    // Fills the lists and the General tab from the settings; false after a
    // failure (shown), when the window is not to be shown.
    bool PrepareOptions();
    bool GetChanged() const { return _m_Options != nullptr && _m_Options->GetChanged(); }

    bool LoadIconList();
    bool LoadMimeTypeList();

    // Handlers.
    void Button10Click(); // "..." beside the path
    void Button5Click();  // Apply the path
    void Button1Click();  // Apply the date format
    void CBGSizeFormatChange();
    void LBIconsClick();
    void Button6Click();  // Add icon
    void Button4Click();  // Replace icon
    void Button9Click();  // Delete icon
    void Button7Click();  // Add an extension to the icon
    void Button8Click();  // Delete an extension from the icon
    void Button11Click(); // Add MIME type
    void Button12Click(); // Modify MIME type
    void Button13Click(); // Delete MIME type

    QTabWidget* PageControl;
    // General.
    QLineEdit* EGNewCatalogDefaultPath;
    QPushButton* Button10;
    QPushButton* Button5;
    QComboBox* CBGDateFormat;
    QComboBox* CBGDateSeparator;
    QPushButton* Button1;
    QCheckBox* CBGShowItemsHint;
    QCheckBox* CBGMenuTranslucency;
    QCheckBox* CBGHintTranslucency;
    QComboBox* CBGSizeFormat;
    QCheckBox* CBGSaveImportOptions;
    QCheckBox* CBGSaveExportOptions;
    // Icons.
    QListWidget* LBIcons;
    QLabel* IIIcon;
    QLabel* IIMask;
    QListWidget* LBIconsAsociation;
    QPushButton* Button6;
    QPushButton* Button4;
    QPushButton* Button9;
    QPushButton* Button7;
    QPushButton* Button8;
    // Mime Types.
    QListWidget* LBMimeTypes;
    QPushButton* Button11;
    QPushButton* Button12;
    QPushButton* Button13;

  private:
    QWidget* CreateGeneralPage();
    QWidget* CreateIconsPage();
    QWidget* CreateMimeTypesPage();
    TOptionsAvailableFilesForm* AvailableFilesForm();
    TOptionsMimeTypeForm* MimeTypeForm();
    TalOptions::BitmapChooser BitmapChooser();
    void SelectIcon(int row);
    void SelectMimeType(int row);
    void WriteCheckBox(const char* key, QCheckBox* box);

    std::unique_ptr<TalOptions> _m_Options;
    std::string _m_ProgramPath;
    FileChooser _m_ChooseFile;
    FolderChooser _m_ChooseFolder;
    TOptionsAvailableFilesForm* _m_AvailableFilesForm = nullptr;
    TOptionsMimeTypeForm* _m_MimeTypeForm = nullptr;
    // The values behind the entries of the extension and MIME type lists.
    std::vector<std::string> _m_IconExtensions;
    std::vector<TalOptions::MimeType> _m_MimeTypes;
    bool _m_Loading = false; // the General tab is being filled: nothing is written
};
