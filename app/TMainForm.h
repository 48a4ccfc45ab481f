#pragma once

#include "app/TalDescriptionPanel.h"
#include "app/TalImageList.h"
#include "app/TalLazyForms.h"
#include "browse/TalFileListFiller.h"
#include "chrome/TalTheme.h"
#include "core/TalSavedPlace.h"
#include "search/TSearchForm.h"

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TalListView;
class TalSQLiteDatabase;
class TCatalogTreeNode;
class TalBrowseController;
class TalCatalogManager;
class TOptionsForm;
class TAddVolumeForm;
struct TalTreePlace;
struct TalCatalogSelection;

class TalArchivedItemModel;
class TalVolumeItemModel;
class TalWaitIndicator;
struct TalSearchResult;
struct VolumeItemInfo;

// The main window. Creating it runs the start-up: it opens master.db3 in the
// program folder, fills the catalog tree and reads the settings; when a step
// fails it shows the message and GetTerminated() turns true, after which the
// window is not to be shown. Closing it stores the import and export options
// and frees both connections.
//
// The controls are public and named as everywhere in the application (the
// names are also their object names). Browsing (the tree, the folder and
// archive lists, the catalog connection that follows the selection) is
// TalBrowseController's. Handlers live in files by subject:
// TMainFormStartup.cpp, TMainFormCatalogTree.cpp, TMainFormView.cpp; catalog
// and volume actions in TMainFormCatalogActions.cpp; the properties, options
// and about windows in TMainFormDialogs.cpp; actions get a handler through
// ConnectAction, and an action without one stays disabled whatever the
// selection allows.
class TMainForm : public QMainWindow
{
    Q_OBJECT

  public:
    // Whether the folder list, rather than the tree, is the control the user last
    // worked in (clicked, moved in with the keyboard, opened a pop-up menu on).
    // Focus alone does not tell: a tool button or a pop-up menu takes it.
    bool FileListIsActiveControl() const;

    static constexpr int ShowHidePanelDelay = TalDescriptionPanel::ShowHidePanelDelay;

    // programPath: the program folder, ending with "/"; forms: the other
    // windows, filled in by the program entry after this one is created.
    explicit TMainForm(std::string programPath, TApplicationForms* forms = nullptr,
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    bool GetTerminated() const { return _m_Terminated; }

    const std::string& GetProgramPath() const { return _m_ProgramPath; }
    TalSQLiteDatabase* GetMasterDatabase() const { return _m_MasterDatabase.get(); }
    // The catalog connection of this window: it follows the tree's selection,
    // and only this window opens it on another catalog.
    TalSQLiteDatabase* GetCatalogDatabase() const;
    // The catalog the connection was last opened on (even when that failed);
    // empty while it is closed.
    const std::string& GetCurrentCatalogPath() const;
    const std::string& GetNewCatalogDefaultPath() const { return _m_NewCatalogDefaultPath; }
    const std::string& GetDateTimeFormat() const { return _m_DateTimeFormat; }
    int GetSizeFormat() const { return _m_SizeFormat; }
    bool GetShowItemsHint() const { return _m_ShowItemsHint; }
    QTreeWidgetItem* GetLastClickedNode() const;
    const TalImageList& GetILFiles() const { return _m_ILFiles; }
    const TalImageList& GetILCatalogs() const { return _m_ILCatalogs; }

    // Rebuilds the tree from the register; false when the register or the
    // volumes of a readable catalog could not be read (message shown).
    bool LoadCatalogTree();
    // Enables the actions for the selection of the tree (sender: the tree, a
    // menu) or of a file list (sender: LVFiles or LVArchivedFiles).
    void UpdateActionStates(QObject* sender);
    // Fills the tree again, selects the first catalog when nothing is
    // selected and shows its contents (after a change to the register or to
    // a catalog's volumes).
    void RefreshCatalogView();
    // The same, but the node of that place (or the deepest one on the way to
    // it that is left) is selected, opened and shown instead of the first
    // catalog: the volume that "Add volume" or "Update volume" worked on.
    void RefreshCatalogView(const TalTreePlace& place);
    // quarnel FILE.qnc: registers the catalog file unless it is registered, then
    // selects and shows it (a message when the file holds no catalog).
    void OpenCatalogDocument(const std::string& fileName);

    // Fills the file list for a tree node (null: nothing selected): a catalog's
    // volumes, a volume's or folder's contents, an archive's top level.
    void FillFileList(QTreeWidgetItem* node);
    // The status-bar text after a listing.
    void ShowFileListCounts(std::int64_t folders, std::int64_t files);
    // The tree's click handling, for the selected node.
    void TVCatalogsClick();
    TalVolumeItemModel* GetFilesModel() const;
    TalArchivedItemModel* GetArchivedFilesModel() const;
    const TalFileListClauses& GetOrderClauses() const;

    // Actions.
    QAction* ANewCatalog;
    QAction* AOpenCatalog;
    QAction* ARenameCatalog;
    QAction* ACloseCatalog;
    QAction* ADeleteCatalog;
    QAction* ACompactCatalog;
    QAction* AAddVolume;
    QAction* ARenameVolume;
    QAction* ADeleteVolume;
    QAction* AUpdateVolume;
    QAction* AVerifyVolume;
    QAction* ASearch;
    QAction* AExport;
    QAction* AProperties;
    QAction* AOpenFromOriginalLocation;
    QAction* AOptions;
    QAction* AAbout;
    QAction* AExit;
    // Beyond the specified actions, outside TalActionStates: Tools > Duplicates
    // and "Find same content" in the folder list's pop-up menu.
    QAction* ADuplicates = nullptr;
    QAction* AFindSameContent = nullptr;

    // Menus and their own items.
    QMenu* MMFile;
    QMenu* MMSearch;
    QMenu* MMTools;
    QMenu* MMView;
    QMenu* MMHelp;
    QAction* MMShowLastSearchResults;
    QAction* MMList;
    QAction* MMDetails;
    // Ours: View > Theme, the colours of every window.
    QMenu* MMTheme;
    QAction* MMThemeLight;
    QAction* MMThemeDark;
    QAction* MMThemeDesktop;
    QMenu* PMCatalogs;
    QMenu* PMFiles;
    QToolBar* TBMain;

    // Tree, lists, description panel, status bar.
    QSplitter* SplitterCatalogs;
    QSplitter* SplitterProperties;
    QTreeWidget* TVCatalogs;
    TalListView* LVFiles;
    TalListView* LVArchivedFiles;
    TalDescriptionPanel* PProperties;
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
    QStatusBar* SB;
    QLabel* SBText; // the status bar's one simple text
    QTimer* ShowHidePanelTimer;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // TMainForm.cpp: controls and actions.
    QAction* CreateAction(const char* name, const QString& caption, const QString& hint,
                          const QKeySequence& shortcut, const QString& picture);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateCatalogTree();
    void CreateFileLists();
    void CreateStatusBar();
    void LoadCatalogImages();
    // Gives the action its handler; only then can it be enabled.
    void ConnectAction(QAction* action, void (TMainForm::*handler)());
    void AExitExecute();

    // TMainFormStartup.cpp.
    void FormCreate();
    bool LoadSettings();
    void FormClose();
    void Terminate(const std::string& message);
    void ApplyViewStyle(int style);

    // TMainFormPlace.cpp: where the user left the window, kept across runs.
    void RestorePlace();
    void StorePlace();
    void ShowTreePlace(const TalTreePlace& place);
    void ShowAddVolumeFolder(TAddVolumeForm* form);

    // TMainFormCatalogTree.cpp.
    TCatalogTreeNode* SelectedNode() const;
    const VolumeItemInfo* SelectedFileItem() const;
    TalWaitIndicator* WaitWindow() const;
    void AOpenFromOriginalLocationExecute();

    // TMainFormCatalogActions.cpp.
    void ConnectCatalogActions();
    TalCatalogSelection CatalogSelection() const;
    std::unique_ptr<TalCatalogManager> MakeCatalogManager();
    bool SelectVolumeTarget(TalCatalogManager& manager, bool forRename);
    void ANewCatalogExecute();
    void AOpenCatalogExecute();
    void ARenameCatalogExecute();
    void ACloseCatalogExecute();
    void ADeleteCatalogExecute();
    void ACompactCatalogExecute();
    void ARenameVolumeExecute();
    void ADeleteVolumeExecute();

    // TMainFormAddVolume.cpp.
    void AAddVolumeExecute();
    // TMainFormUpdateVolume.cpp: the progress window of "Update volume".
    void AUpdateVolumeExecute();
    // TMainFormVerifyVolume.cpp: the selected volume's drive compared with the catalog.
    void AVerifyVolumeExecute();

    // TMainFormExport.cpp.
    void AExportExecute();

    // TMainFormSearch.cpp.
    void ConnectSearch();
    TSearchForm* SearchForm();
    // What the search window shows results with: this window's connections and formats.
    TSearchForm::Context SearchContext();
    void ASearchExecute();
    void MMShowLastSearchResultsClick();
    // Walks the tree down to a result of the search window and selects it.
    void LocateSearchResult(const TalSearchResult& result, const std::string& catalogPath);

    // TMainFormDuplicates.cpp: the duplicates window and "Find same content".
    void ConnectDuplicates();
    void ADuplicatesExecute();
    void AFindSameContentExecute();
    // Whether the selected item of the folder list is a file with a checksum.
    bool SelectedFileHasChecksum() const;

    // TMainFormDialogs.cpp: the properties, options and about windows.
    void ConnectDialogs();
    TOptionsForm* OptionsForm();
    void APropertiesExecute();
    void AOptionsExecute();
    void AAboutExecute();

    // TMainFormView.cpp.
    void MMListClick();
    void MMDetailsClick();
    void SetViewStyleSetting(int style);
    // Our own setting "ColourTheme" applied (Follow the desktop when there is none).
    void LoadTheme();
    void SetThemeSetting(TalTheme::Choice choice);
    void ShowThemeChoice();
    // The tree and the lists keep their selection's colours without the focus, in every theme.
    void KeepSelectionColours();
    void HideDescriptionPanels();

    TApplicationForms* _m_Forms;
    std::string _m_ProgramPath;
    std::unique_ptr<TalSQLiteDatabase> _m_MasterDatabase;
    TalBrowseController* _m_Browse = nullptr;
    std::string _m_NewCatalogDefaultPath;
    std::string _m_DateTimeFormat;
    int _m_SizeFormat = 0;
    bool _m_ShowItemsHint = false;
    bool _m_Terminated = false;
    bool _m_Closed = false;
    TalSavedPlace _m_SavedPlace;
    TalTheme* _m_Theme = nullptr;
    bool _m_AddVolumeFolderShown = false;
    std::set<QAction*> _m_HandledActions;
    TalImageList _m_ILFiles;
    TalImageList _m_ILCatalogs;
    // The other windows: the program entry's, or made here when it gave none (tests).
    TalLazyForms _m_Windows;
    TSearchForm* _m_ConnectedSearchForm = nullptr;
};
