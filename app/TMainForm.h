#pragma once

#include "app/TalImageList.h"

#include <QMainWindow>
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
struct TApplicationForms;

// The main window. Creating it runs the start-up: it opens master.db3 in the
// program folder, fills the catalog tree and reads the settings; when a step
// fails it shows the message and GetTerminated() turns true, after which the
// window is not to be shown. Closing it stores the import and export options
// and frees both connections.
//
// The controls are public and named as everywhere in the application (the
// names are also their object names). Handlers live in files by subject:
// TMainFormStartup.cpp, TMainFormCatalogTree.cpp, TMainFormView.cpp; actions
// get a handler through ConnectAction, and an action without one stays
// disabled whatever the selection allows.
class TMainForm : public QMainWindow
{
    Q_OBJECT

  public:
    static constexpr int BusyTimeout = 60000;
    static constexpr int ShowHidePanelDelay = 150;

    // programPath: the program folder, ending with "/"; forms: the other
    // windows, filled in by the program entry after this one is created.
    explicit TMainForm(std::string programPath, TApplicationForms* forms = nullptr,
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    bool GetTerminated() const { return _m_Terminated; }

    const std::string& GetProgramPath() const { return _m_ProgramPath; }
    TalSQLiteDatabase* GetMasterDatabase() const { return _m_MasterDatabase.get(); }
    TalSQLiteDatabase* GetCatalogDatabase() const { return _m_CatalogDatabase.get(); }
    const std::string& GetCurrentCatalogPath() const { return _m_CurrentCatalogPath; }
    const std::string& GetNewCatalogDefaultPath() const { return _m_NewCatalogDefaultPath; }
    const std::string& GetDateTimeFormat() const { return _m_DateTimeFormat; }
    int GetSizeFormat() const { return _m_SizeFormat; }
    bool GetShowItemsHint() const { return _m_ShowItemsHint; }
    QTreeWidgetItem* GetLastClickedNode() const { return _m_LastClickedNode; }
    const TalImageList& GetILFiles() const { return _m_ILFiles; }
    const TalImageList& GetILCatalogs() const { return _m_ILCatalogs; }

    // Rebuilds the tree from the register; false when the register or the
    // volumes of a readable catalog could not be read (message shown).
    bool LoadCatalogTree();
    // Enables the actions for the selection of the tree (sender: the tree, a
    // menu) or of a file list (sender: LVFiles or LVArchivedFiles).
    void UpdateActionStates(QObject* sender);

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
    QAction* ASearch;
    QAction* AExport;
    QAction* AProperties;
    QAction* AOpenFromOriginalLocation;
    QAction* AOptions;
    QAction* AAbout;
    QAction* AExit;

    // Menus and their own items.
    QMenu* MMFile;
    QMenu* MMSearch;
    QMenu* MMTools;
    QMenu* MMView;
    QMenu* MMHelp;
    QAction* MMShowLastSearchResults;
    QAction* MMList;
    QAction* MMDetails;
    QMenu* PMCatalogs;
    QMenu* PMFiles;
    QToolBar* TBMain;

    // Tree, lists, description panel, status bar.
    QSplitter* SplitterCatalogs;
    QSplitter* SplitterProperties;
    QTreeWidget* TVCatalogs;
    TalListView* LVFiles;
    TalListView* LVArchivedFiles;
    QWidget* PProperties;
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
    void CreateDescriptionPanel();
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

    // TMainFormCatalogTree.cpp.
    void TVCatalogsClick();
    TCatalogTreeNode* SelectedNode() const;

    // TMainFormView.cpp.
    void MMListClick();
    void MMDetailsClick();
    void SetViewStyleSetting(int style);
    void HideDescriptionPanels();

    TApplicationForms* _m_Forms;
    std::string _m_ProgramPath;
    std::unique_ptr<TalSQLiteDatabase> _m_MasterDatabase;
    std::unique_ptr<TalSQLiteDatabase> _m_CatalogDatabase;
    std::string _m_CurrentCatalogPath;
    std::string _m_NewCatalogDefaultPath;
    std::string _m_DateTimeFormat;
    int _m_SizeFormat = 0;
    bool _m_ShowItemsHint = false;
    QTreeWidgetItem* _m_LastClickedNode = nullptr;
    std::string _m_FilesOrderClause;
    std::string _m_FoldersOrderClause;
    std::string _m_ArchiveOrderClause;
    bool _m_TreeRebuilding = false; // the tree's tag: selection changes are ignored
    bool _m_Terminated = false;
    bool _m_Closed = false;
    std::set<QAction*> _m_HandledActions;
    TalImageList _m_ILFiles;
    TalImageList _m_ILCatalogs;
};
