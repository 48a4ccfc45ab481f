#pragma once

#include "actions/TalCatalogTreeReader.h"
#include "browse/TalFileListFiller.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TalArchiveListBrowser;
class TalArchivedItemModel;
class TalCatalogConnection;
class TalCatalogTreeBrowser;
class TalDescriptionPanel;
class TalFileListTexts;
class TalFolderListBrowser;
class TalIconCache;
class TalImageList;
class TalInfoTips;
class TalListView;
class TalSQLiteDatabase;
class TalVolumeItemModel;
class TalWaitIndicator;
class TCatalogTreeNode;
struct VolumeItemInfo;

// Browsing in the main window: the catalog tree (TalCatalogTreeBrowser), the
// folder list (TalFolderListBrowser) and the archive list
// (TalArchiveListBrowser), the sort order and the texts of their rows. It
// owns the window's catalog connection, which follows the tree's selection:
// nothing else turns it to another catalog, and the window's commands borrow
// it. The window owns the controls.
class TalBrowseController : public QObject
{
    Q_OBJECT

  public:
    // The window's controls browsing works on.
    struct Controls
    {
        QTreeWidget* tree = nullptr;                 // TVCatalogs
        TalListView* files = nullptr;                // LVFiles
        TalListView* archivedFiles = nullptr;        // LVArchivedFiles
        TalDescriptionPanel* panel = nullptr;        // PProperties
        QLabel* status = nullptr;                    // the status bar's text
        const TalImageList* catalogImages = nullptr; // ILCatalogs
        const TalImageList* fileImages = nullptr;    // ILFiles
    };

    // Gives both lists their models and columns. wait: the wait window, when
    // the program entry made one (asked each time: it comes after the window).
    TalBrowseController(const Controls& controls, std::function<TalWaitIndicator*()> wait,
                        QObject* parent);
    ~TalBrowseController() override;
    // The rows lose their texts and pictures: for a window whose picture
    // lists go before its lists do.
    void DetachLists();

    // The catalog connection, made at start-up and freed on close (null then).
    void OpenConnection();
    void CloseConnection();
    TalCatalogConnection* Connection() const { return _m_Catalog.get(); }
    TalSQLiteDatabase* CatalogDatabase() const;
    // The catalog the connection was last opened on (even when that failed);
    // empty while it is closed.
    const std::string& CurrentCatalogPath() const;
    // Opens the connection on that catalog afresh; false with the message.
    bool OpenCatalogFile(const std::string& path, std::string& error);
    // The same, unless the connection is open there already.
    bool FollowCatalog(const std::string& path, std::string& error);

    // Once the settings are read: the texts, icons and tips of the rows.
    void PrepareFileLists(TalSQLiteDatabase* master, const std::string& dateTimeFormat,
                          int sizeFormat, bool showItemsHint);
    TalIconCache* IconCache() const { return _m_IconCache.get(); }

    // The tree, rebuilt from what the tree reader read (selection changes are
    // ignored meanwhile); an unreadable catalog is marked invalid.
    void ShowCatalogs(const std::vector<TalCatalogTreeReader::Catalog>& catalogs);
    TCatalogTreeNode* SelectedNode() const;
    // The tree's click handling, for the selected node.
    void TVCatalogsClick();
    QTreeWidgetItem* LastClickedNode() const;
    void SetLastClickedNode(QTreeWidgetItem* node);
    // Selects the child of the selected node that a folder-list row stands
    // for (kind: the row's volume or folder kind) and clicks it.
    void OpenChildNode(std::int32_t id, std::uint8_t kind);
    // Out of an archive listing: back to the archive's folder in the tree.
    void LeaveArchive();

    // Fills the file list for a tree node (null: nothing selected): a
    // catalog's volumes, a volume's or folder's contents, an archive's top level.
    void FillFileList(QTreeWidgetItem* node);
    // The folder list again, in the current order, for the selected node.
    void RefillFileList();
    // The status-bar text after a listing.
    void ShowFileListCounts(std::int64_t folders, std::int64_t files);
    const VolumeItemInfo* SelectedFileItem() const;
    void OpenSelectedFromOriginalLocation();
    TalVolumeItemModel* FilesModel() const { return _m_FilesModel; }
    TalArchivedItemModel* ArchivedFilesModel() const { return _m_ArchivedFilesModel; }
    TalFileListClauses& OrderClauses() { return _m_OrderClauses; }
    const TalFileListClauses& OrderClauses() const { return _m_OrderClauses; }
    TalArchiveListBrowser& ArchiveList() { return *_m_ArchiveList; }

    // The control the user last worked in (clicked, moved in with the
    // keyboard, opened a pop-up menu on): focus alone does not tell, a tool
    // button or a pop-up menu takes it.
    QWidget* ActiveControl() const { return _m_ActiveControl; }
    void SetActiveControl(QWidget* control) { _m_ActiveControl = control; }
    bool FileListIsActiveControl() const;

    const Controls& GetControls() const { return _m_Controls; }
    TalWaitIndicator* WaitWindow() const { return _m_Wait(); }

  signals:
    // A click or a move in the tree or a list (the sender) changed what the
    // actions allow.
    void SelectionChanged(QObject* sender);

  private:
    void ConnectControls();

    Controls _m_Controls;
    std::function<TalWaitIndicator*()> _m_Wait;
    std::unique_ptr<TalCatalogConnection> _m_Catalog;
    TalVolumeItemModel* _m_FilesModel;
    TalArchivedItemModel* _m_ArchivedFilesModel;
    std::unique_ptr<TalIconCache> _m_IconCache;
    std::unique_ptr<TalFileListTexts> _m_FileListTexts;
    std::unique_ptr<TalInfoTips> _m_InfoTips;
    std::unique_ptr<TalCatalogTreeBrowser> _m_Tree;
    std::unique_ptr<TalFolderListBrowser> _m_FolderList;
    std::unique_ptr<TalArchiveListBrowser> _m_ArchiveList;
    TalFileListClauses _m_OrderClauses;
    QWidget* _m_ActiveControl = nullptr;
    bool _m_KeyInTree = false; // a key is down in the tree
};
