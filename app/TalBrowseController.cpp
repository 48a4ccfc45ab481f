/*
 * Connects the main window's tree and its two file lists to the three browser parts, and holds
 * what those parts share: the catalog connection, both list models, the row texts, icons and tips,
 * the order clauses and the active control. The constructor gives both lists their models and
 * columns, then builds the browsers, each holding a reference back here, and then connects the
 * signals. The browsers call back for the database, the wait window and the status counts.
 * PrepareFileLists must run before rows show texts, and DetachLists undoes it. OpenConnection must
 * come before OpenCatalogFile and FollowCatalog, which use the connection directly.
 */
#include "app/TalBrowseController.h"

#include "actions/TalCatalogConnection.h"
#include "app/TCatalogTreeNode.h"
#include "app/TalArchiveListBrowser.h"
#include "app/TalCatalogTreeBrowser.h"
#include "app/TalDescriptionPanel.h"
#include "app/TalFolderListBrowser.h"
#include "app/TalImageList.h"
#include "app/TalKeyWatcher.h"
#include "app/TalListView.h"
#include "app/TalResizeWatcher.h"
#include "browse/TalFileListModel.h"
#include "browse/TalFileListTexts.h"
#include "core/TalBusyState.h"
#include "core/TalIconCache.h"
#include "core/TalInfoTips.h"
#include "platform/TalShellOpener.h"
#include "storage/TalException.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>

namespace
{
// Enter opens what is selected, as a double click does; with a modifier it is
// left to the window (shortcuts).
bool IsEnter(const QKeyEvent& key)
{
    // The keypad flag is masked out because keypad Enter carries it; any other modifier, such as
    // Ctrl+Return, makes this false.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

TalBrowseController::TalBrowseController(const Controls& controls,
                                         std::function<TalWaitIndicator*()> wait, QObject* parent)
    : QObject(parent), _m_Controls(controls), _m_Wait(std::move(wait))
{
    // The rows' texts and tips come with the settings (PrepareFileLists).
    _m_FilesModel = new TalVolumeItemModel(nullptr, nullptr, this);
    // Both models are QObject children of this controller, so they go with it.
    _m_ArchivedFilesModel = new TalArchivedItemModel(nullptr, nullptr, this);
    _m_Controls.files->SetModel(_m_FilesModel);
    _m_Controls.archivedFiles->SetModel(_m_ArchivedFilesModel);
    // Both lists share one column table from TalFileListModel.
    const auto table = TalFileListModel::Columns();
    const QList<TalListView::Column> columns(table.begin(), table.end());
    for (TalListView* list : {_m_Controls.files, _m_Controls.archivedFiles})
    {
        list->SetColumns(columns);
        list->GetReportView()->setIconSize(QSize(16, 16));
        list->GetListView()->setIconSize(QSize(16, 16));
    }
    // The browsers come after the models because two of them take them. ConnectControls comes last
    // because its lambdas call the browsers.
    _m_Tree = std::make_unique<TalCatalogTreeBrowser>(*this);
    _m_FolderList = std::make_unique<TalFolderListBrowser>(*this, _m_FilesModel);
    _m_ArchiveList = std::make_unique<TalArchiveListBrowser>(*this, _m_ArchivedFilesModel);
    ConnectControls();
}

TalBrowseController::~TalBrowseController() = default;

void TalBrowseController::DetachLists()
{
    // Cast to the common base so both fit in one initializer list.
    for (TalFileListModel* model : {static_cast<TalFileListModel*>(_m_FilesModel),
                                    static_cast<TalFileListModel*>(_m_ArchivedFilesModel)})
    {
        // Both models lose their providers and texts; PrepareFileLists sets them again.
        model->SetIconProvider(nullptr);
        model->SetTexts(nullptr, nullptr);
    }
}

void TalBrowseController::ConnectControls()
{
    QTreeWidget* tree = _m_Controls.tree;
    TalListView* files = _m_Controls.files;
    TalListView* archivedFiles = _m_Controls.archivedFiles;
    // Tree clicks, expands and collapses go straight to the tree browser.
    connect(tree, &QTreeWidget::itemClicked, this, [this] { _m_Tree->TVCatalogsClick(); });
    connect(tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { _m_Tree->TVCatalogsExpanded(item); });
    connect(tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { _m_Tree->TVCatalogsCollapsed(item); });
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current)
            {
                _m_Tree->TVCatalogsChange(current);
                // A move with the keys (arrows, type-to-find) shows the node as a click does.
                if (_m_KeyInTree && current != nullptr)
                    _m_Tree->ShowCurrentNode();
            });
    tree->installEventFilter(new TalKeyWatcher(this,
                                               [this](const QKeyEvent& key)
                                               {
                                                   // A press sets the flag and a release clears it.
                                                   // Returning false lets the tree still handle the
                                                   // key.
                                                   _m_KeyInTree = key.type() == QEvent::KeyPress;
                                                   return false;
                                               }));
    // Pressing an item marks the tree active even before focus moves.
    connect(tree, &QTreeWidget::itemPressed, this, [this] { _m_ActiveControl = _m_Controls.tree; });

    // The report view and the list view get the same handlers, so both display modes behave alike.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(files->GetReportView()),
                                    static_cast<QAbstractItemView*>(files->GetListView())})
    {
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this] { _m_FolderList->LVFilesDblClick(); });
        connect(view, &QAbstractItemView::pressed, this,
                [this] { _m_ActiveControl = _m_Controls.files; });
        connect(view, &QAbstractItemView::clicked, this,
                [this] { emit SelectionChanged(_m_Controls.files); });
    }
    // Selection, not the current row: on a mouse press Qt moves the current row
    // before it selects, so the row read then would be the previous one.
    connect(files->GetReportView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this]
            {
                // Runs on every selection change. SelectionChanged is emitted only when the file
                // list is the active control, so a change made while the user works elsewhere
                // stays silent.
                _m_FolderList->LVFilesSelectItem();
                if (_m_ActiveControl == _m_Controls.files)
                    emit SelectionChanged(_m_Controls.files);
            });
    // Application-wide. Focus lost to nothing, or moved to any widget outside the three controls
    // (a tool button, a pop-up menu), keeps the previous active control.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now)
            {
                if (now == nullptr)
                    return;
                if (now == _m_Controls.tree || _m_Controls.tree->isAncestorOf(now))
                    _m_ActiveControl = _m_Controls.tree;
                else if (_m_Controls.files->isAncestorOf(now))
                    _m_ActiveControl = _m_Controls.files;
                else if (_m_Controls.archivedFiles->isAncestorOf(now))
                    _m_ActiveControl = _m_Controls.archivedFiles;
            });
    // Sorting comes from the report view's header; the list view has none.
    connect(files->GetReportView()->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { _m_FolderList->LVFilesColumnClick(column); });
    // One watcher serves both views. Returning true consumes Enter and Backspace so the view does
    // not act on them as well; other keys pass through. Backspace here opens the tree's parent
    // node.
    auto* filesKeys = new TalKeyWatcher(this,
                                        [this](const QKeyEvent& key)
                                        {
                                            if (key.type() != QEvent::KeyPress)
                                                return false;
                                            if (IsEnter(key))
                                                _m_FolderList->LVFilesDblClick();
                                            else if (key.key() == Qt::Key_Backspace)
                                                _m_Tree->OpenParentNode();
                                            else
                                                return false;
                                            return true;
                                        });
    files->GetReportView()->installEventFilter(filesKeys);
    files->GetListView()->installEventFilter(filesKeys);

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(archivedFiles->GetReportView()),
                                    static_cast<QAbstractItemView*>(archivedFiles->GetListView())})
    {
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this] { _m_ArchiveList->LVArchivedFilesDblClick(); });
        connect(view, &QAbstractItemView::pressed, this,
                [this] { _m_ActiveControl = _m_Controls.archivedFiles; });
        connect(view, &QAbstractItemView::clicked, this,
                [this] { emit SelectionChanged(_m_Controls.archivedFiles); });
    }
    connect(archivedFiles->GetReportView()->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { _m_ArchiveList->LVArchivedFilesColumnClick(column); });
    // In the archive list, Backspace goes up one level inside the archive instead of moving in the
    // tree.
    auto* archiveKeys = new TalKeyWatcher(this,
                                          [this](const QKeyEvent& key)
                                          {
                                              if (key.type() != QEvent::KeyPress)
                                                  return false;
                                              if (IsEnter(key))
                                                  _m_ArchiveList->LVArchivedFilesDblClick();
                                              else if (key.key() == Qt::Key_Backspace)
                                                  _m_ArchiveList->GoUp();
                                              else
                                                  return false;
                                              return true;
                                          });
    archivedFiles->GetReportView()->installEventFilter(archiveKeys);
    archivedFiles->GetListView()->installEventFilter(archiveKeys);

    TalDescriptionPanel* panel = _m_Controls.panel;
    // The watcher calls CentreMediaThumbnail from the thumbnail widget's event filter.
    panel->PMediaFileThumbnail->installEventFilter(
        new TalResizeWatcher(this, [panel] { panel->CentreMediaThumbnail(); }));
    // The desktop opens files with their default application; a test may have
    // put its own recorder in place first.
    if (!TalShellOpener::HasHandler())
        TalShellOpener::SetHandler(
            [](const std::string& path) {
                // Returns openUrl's result for the path as a local-file URL.
                return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
            });
}

void TalBrowseController::OpenConnection()
{
    // Replaces any earlier connection, which is destroyed.
    _m_Catalog = std::make_unique<TalCatalogConnection>();
}

void TalBrowseController::CloseConnection()
{
    // Afterwards CatalogDatabase is null, CurrentCatalogPath is empty and FillFileList does
    // nothing.
    _m_Catalog.reset();
}

TalSQLiteDatabase* TalBrowseController::CatalogDatabase() const
{
    return _m_Catalog != nullptr ? &_m_Catalog->Database() : nullptr;
}

const std::string& TalBrowseController::CurrentCatalogPath() const
{
    // A static empty string lets a reference be returned while the connection is closed.
    static const std::string none;
    return _m_Catalog != nullptr ? _m_Catalog->Path() : none;
}

bool TalBrowseController::OpenCatalogFile(const std::string& path, std::string& error)
{
    try
    {
        // Only TalException becomes false plus a message; any other exception reaches the caller.
        _m_Catalog->Open(path);
        return true;
    }
    catch (const TalException& exception)
    {
        error = exception.GetMessage();
        return false;
    }
}

bool TalBrowseController::FollowCatalog(const std::string& path, std::string& error)
{
    // Same path and open gives true without reopening, and error is left untouched. After a failed
    // open of that same path, IsOpen is false, so this tries again.
    return (path == _m_Catalog->Path() && _m_Catalog->IsOpen()) || OpenCatalogFile(path, error);
}

void TalBrowseController::PrepareFileLists(TalSQLiteDatabase* master,
                                           const std::string& dateTimeFormat, int sizeFormat,
                                           bool showItemsHint)
{
    // Rebuilt on each call. The texts' lambda reads _m_IconCache when called, so it always uses
    // the current cache.
    _m_IconCache = std::make_unique<TalIconCache>(master);
    TalDisplayFormat format;
    format.DateTimeFormat = dateTimeFormat;
    format.SizeFormat = sizeFormat;
    // One lookup per extension and run: the options window's MIME types apply
    // at the next start anyway.
    _m_FileListTexts = std::make_unique<TalFileListTexts>(format, [this](const std::string& ext)
                                                          { return _m_IconCache->IconOf(ext); });
    _m_InfoTips = std::make_unique<TalInfoTips>(dateTimeFormat, showItemsHint);
    // The date column is 132 wide unless the date format needs more in this font.
    const QString longestDate =
        QString::fromStdString(_m_FileListTexts->DateText(36888.99998)); // 2000-12-28 23:59:59
    for (TalListView* list : {_m_Controls.files, _m_Controls.archivedFiles})
    {
        QTreeView* view = list->GetReportView();
        // Adds 16 to the text width, and max never narrows the column. For example, text measuring
        // 150 gives 166 and widens a 132 column, while text of 100 gives 116 and leaves it at 132.
        const int needed = view->fontMetrics().horizontalAdvance(longestDate) + 16;
        view->setColumnWidth(3, std::max(view->columnWidth(3), needed));
    }
    const TalImageList* images = _m_Controls.fileImages;
    // Maps an icon index to the file image list's icon, wrapped for the model's data.
    const auto icons = [images](int index) { return QVariant(images->Icon(index)); };
    for (TalFileListModel* model : {static_cast<TalFileListModel*>(_m_FilesModel),
                                    static_cast<TalFileListModel*>(_m_ArchivedFilesModel)})
    {
        model->SetIconProvider(icons);
        // The models get raw pointers. Objects owned here are replaced only by a later call, which
        // sets the new ones on the models in the same pass.
        model->SetTexts(_m_FileListTexts.get(), _m_InfoTips.get());
    }
}

void TalBrowseController::FillFileList(QTreeWidgetItem* node)
{
    // With no connection, the list keeps what it shows.
    if (_m_Catalog == nullptr)
        return;
    const TalBusyState busy(nullptr);
    // A null node, or one that is not a TCatalogTreeNode, gives Fill null info and a valid flag.
    auto* treeNode = dynamic_cast<TCatalogTreeNode*>(node);
    _m_FolderList->Fill(treeNode != nullptr ? &treeNode->Info() : nullptr,
                        treeNode != nullptr && treeNode->IsInvalidCatalog());
}

void TalBrowseController::RefillFileList()
{
    QTreeWidgetItem* node = _m_Controls.tree->currentItem();
    // Recorded as last clicked, so the tree browser treats it as the node being shown.
    _m_Tree->SetLastClickedNode(node);
    FillFileList(node);
}

void TalBrowseController::ShowCatalogs(const std::vector<TalCatalogTreeReader::Catalog>& catalogs)
{
    _m_Tree->ShowCatalogs(catalogs);
}

TCatalogTreeNode* TalBrowseController::SelectedNode() const
{
    return _m_Tree->SelectedNode();
}

void TalBrowseController::TVCatalogsClick()
{
    _m_Tree->TVCatalogsClick();
}

QTreeWidgetItem* TalBrowseController::LastClickedNode() const
{
    return _m_Tree->LastClickedNode();
}

void TalBrowseController::SetLastClickedNode(QTreeWidgetItem* node)
{
    _m_Tree->SetLastClickedNode(node);
}

void TalBrowseController::OpenChildNode(std::int32_t id, std::uint8_t kind)
{
    _m_Tree->OpenChildNode(id, kind);
}

void TalBrowseController::LeaveArchive()
{
    _m_Tree->LeaveArchive();
}

void TalBrowseController::ShowFileListCounts(std::int64_t folders, std::int64_t files)
{
    _m_Controls.status->setText(
        QString::fromStdString(TalFileListTexts::CountsText(folders, files)));
}

const VolumeItemInfo* TalBrowseController::SelectedFileItem() const
{
    return _m_FolderList->SelectedItem();
}

void TalBrowseController::OpenSelectedFromOriginalLocation()
{
    _m_FolderList->OpenSelectedFromOriginalLocation();
}

bool TalBrowseController::FileListIsActiveControl() const
{
    // True only if the folder list is on screen (Show hides it for an archive listing) and was the
    // last control worked in.
    return _m_Controls.files->isVisible() && _m_ActiveControl == _m_Controls.files;
}
