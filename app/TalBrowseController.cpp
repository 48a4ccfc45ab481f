#include "app/TalBrowseController.h"

#include "actions/TalCatalogConnection.h"
#include "app/TCatalogTreeNode.h"
#include "app/TalArchiveListBrowser.h"
#include "app/TalDescriptionPanel.h"
#include "app/TalFolderListBrowser.h"
#include "app/TalImageList.h"
#include "app/TalListView.h"
#include "app/TalResizeWatcher.h"
#include "browse/TalCatalogTreeLoader.h"
#include "browse/TalFileListModel.h"
#include "browse/TalFileListReader.h"
#include "browse/TalFileListTexts.h"
#include "core/TalBusyState.h"
#include "core/TalDisplayText.h"
#include "core/TalIconCache.h"
#include "core/TalInfoTips.h"
#include "core/VolumeItemInfo.h"
#include "platform/TalMessageSink.h"
#include "platform/TalShellOpener.h"
#include "storage/TalException.h"
#include "storage/TalTransaction.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <optional>

namespace
{
TCatalogTreeNode* NodeOf(QTreeWidgetItem* item)
{
    return dynamic_cast<TCatalogTreeNode*>(item);
}

QTreeWidgetItem* RootOf(QTreeWidgetItem* item)
{
    while (item->parent() != nullptr)
        item = item->parent();
    return item;
}

// Each picture of the tree is followed by the one shown while the node is open.
constexpr int CatalogImage = 0;
int VolumeImage(std::int32_t driveType)
{
    return driveType * 2 + 2;
}
} // namespace

TalBrowseController::TalBrowseController(const Controls& controls,
                                         std::function<TalWaitIndicator*()> wait, QObject* parent)
    : QObject(parent), _m_Controls(controls), _m_Wait(std::move(wait))
{
    // The rows' texts and tips come with the settings (PrepareFileLists).
    _m_FilesModel = new TalVolumeItemModel(nullptr, nullptr, this);
    _m_ArchivedFilesModel = new TalArchivedItemModel(nullptr, nullptr, this);
    _m_Controls.files->SetModel(_m_FilesModel);
    _m_Controls.archivedFiles->SetModel(_m_ArchivedFilesModel);
    const auto table = TalFileListModel::Columns();
    const QList<TalListView::Column> columns(table.begin(), table.end());
    for (TalListView* list : {_m_Controls.files, _m_Controls.archivedFiles})
    {
        list->SetColumns(columns);
        list->GetReportView()->setIconSize(QSize(16, 16));
        list->GetListView()->setIconSize(QSize(16, 16));
    }
    _m_FolderList = std::make_unique<TalFolderListBrowser>(*this, _m_FilesModel);
    _m_ArchiveList = std::make_unique<TalArchiveListBrowser>(*this, _m_ArchivedFilesModel);
    ConnectControls();
}

TalBrowseController::~TalBrowseController() = default;

void TalBrowseController::DetachLists()
{
    for (TalFileListModel* model : {static_cast<TalFileListModel*>(_m_FilesModel),
                                    static_cast<TalFileListModel*>(_m_ArchivedFilesModel)})
    {
        model->SetIconProvider(nullptr);
        model->SetTexts(nullptr, nullptr);
    }
}

void TalBrowseController::ConnectControls()
{
    QTreeWidget* tree = _m_Controls.tree;
    TalListView* files = _m_Controls.files;
    TalListView* archivedFiles = _m_Controls.archivedFiles;
    connect(tree, &QTreeWidget::itemClicked, this, [this] { TVCatalogsClick(); });
    connect(tree, &QTreeWidget::itemExpanded, this, &TalBrowseController::TVCatalogsExpanded);
    connect(tree, &QTreeWidget::itemCollapsed, this, &TalBrowseController::TVCatalogsCollapsed);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { TVCatalogsChange(current); });
    connect(tree, &QTreeWidget::itemPressed, this, [this] { _m_ActiveControl = _m_Controls.tree; });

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
                _m_FolderList->LVFilesSelectItem();
                if (_m_ActiveControl == _m_Controls.files)
                    emit SelectionChanged(_m_Controls.files);
            });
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
    connect(files->GetReportView()->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { _m_FolderList->LVFilesColumnClick(column); });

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

    TalDescriptionPanel* panel = _m_Controls.panel;
    panel->PMediaFileThumbnail->installEventFilter(
        new TalResizeWatcher(this, [panel] { panel->CentreMediaThumbnail(); }));
    // The desktop opens files with their default application; a test may have
    // put its own recorder in place first.
    if (!TalShellOpener::HasHandler())
        TalShellOpener::SetHandler(
            [](const std::string& path) {
                return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
            });
}

void TalBrowseController::OpenConnection()
{
    _m_Catalog = std::make_unique<TalCatalogConnection>();
}

void TalBrowseController::CloseConnection()
{
    _m_Catalog.reset();
}

TalSQLiteDatabase* TalBrowseController::CatalogDatabase() const
{
    return _m_Catalog != nullptr ? &_m_Catalog->Database() : nullptr;
}

const std::string& TalBrowseController::CurrentCatalogPath() const
{
    static const std::string none;
    return _m_Catalog != nullptr ? _m_Catalog->Path() : none;
}

bool TalBrowseController::OpenCatalogFile(const std::string& path, std::string& error)
{
    try
    {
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
    return (path == _m_Catalog->Path() && _m_Catalog->IsOpen()) || OpenCatalogFile(path, error);
}

void TalBrowseController::PrepareFileLists(TalSQLiteDatabase* master,
                                           const std::string& dateTimeFormat, int sizeFormat,
                                           bool showItemsHint)
{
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
        const int needed = view->fontMetrics().horizontalAdvance(longestDate) + 16;
        view->setColumnWidth(3, std::max(view->columnWidth(3), needed));
    }
    const TalImageList* images = _m_Controls.fileImages;
    const auto icons = [images](int index) { return QVariant(images->Icon(index)); };
    for (TalFileListModel* model : {static_cast<TalFileListModel*>(_m_FilesModel),
                                    static_cast<TalFileListModel*>(_m_ArchivedFilesModel)})
    {
        model->SetIconProvider(icons);
        model->SetTexts(_m_FileListTexts.get(), _m_InfoTips.get());
    }
}

void TalBrowseController::ShowCatalogs(const std::vector<TalCatalogTreeReader::Catalog>& catalogs)
{
    QTreeWidget* tree = _m_Controls.tree;
    const TalImageList& images = *_m_Controls.catalogImages;
    _m_TreeRebuilding = true;
    tree->setUpdatesEnabled(false);
    _m_LastClickedNode = nullptr;
    tree->clear();
    for (const TalCatalogTreeReader::Catalog& catalog : catalogs)
    {
        CatalogItemInfo info;
        info.Path = catalog.path;
        auto* node = new TCatalogTreeNode(DisplayText(catalog.name), info);
        if (!catalog.valid)
            node->MarkInvalidCatalog();
        node->SetImageIndex(CatalogImage, images);
        tree->addTopLevelItem(node);
        for (const TalCatalogTreeReader::Volume& volume : catalog.volumes)
        {
            CatalogItemInfo volumeInfo;
            volumeInfo.Id = volume.id;
            volumeInfo.VolumeId = volume.id;
            volumeInfo.Kind = CatalogNodeKind::Volume;
            auto* child = new TCatalogTreeNode(DisplayText(volume.name), volumeInfo);
            child->SetImageIndex(VolumeImage(volume.type), images);
            node->addChild(child);
        }
        // A catalog whose file could not be opened has nothing to load later either.
        node->Info().Loaded = true;
    }
    tree->setUpdatesEnabled(true);
    _m_TreeRebuilding = false;
}

TCatalogTreeNode* TalBrowseController::SelectedNode() const
{
    return NodeOf(_m_Controls.tree->currentItem());
}

void TalBrowseController::TVCatalogsExpanded(QTreeWidgetItem* item)
{
    TCatalogTreeNode* node = NodeOf(item);
    if (node == nullptr)
        return;
    node->SetImageIndex(node->GetImageIndex() + 1, *_m_Controls.catalogImages);
    // The node may belong to another catalog than the one open (expanded
    // from code rather than by a click, which selects first).
    TCatalogTreeNode* root = NodeOf(RootOf(node));
    std::string error;
    if (!FollowCatalog(root->Info().Path, error))
    {
        if (!root->IsInvalidCatalog())
            TalMessageSink::ShowError(error);
        return;
    }

    // Every child gets its own children now, so that each visible node knows
    // whether it can open. One transaction locks the catalog file once.
    TalCatalogTreeLoader loader(CatalogDatabase());
    std::optional<TalTransaction> transaction;
    try
    {
        transaction.emplace(CatalogDatabase());
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.GetMessage());
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
    {
        TCatalogTreeNode* child = NodeOf(node->child(i));
        // An archive's contents show in the archive list, never in the tree.
        if (child == nullptr || child->Info().Loaded || child->Info().IsArchive())
            continue;
        try
        {
            // Both statements are read before anything is added, so a failure
            // leaves the child empty and the next expansion tries again.
            for (TalCatalogTreeLoader::Node& data : loader.ReadChildren(child->Info()))
            {
                auto* grandchild = new TCatalogTreeNode(DisplayText(data.Caption), data.Info);
                grandchild->SetImageIndex(data.Image, *_m_Controls.catalogImages);
                child->addChild(grandchild);
            }
            child->Info().Loaded = true;
        }
        catch (const TalException& failure)
        {
            TalMessageSink::ShowError(failure.GetMessage());
        }
    }
    try
    {
        transaction->Commit();
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.GetMessage());
    }
}

void TalBrowseController::TVCatalogsCollapsed(QTreeWidgetItem* item)
{
    if (TCatalogTreeNode* node = NodeOf(item))
        node->SetImageIndex(node->GetImageIndex() - 1, *_m_Controls.catalogImages);
}

void TalBrowseController::TVCatalogsChange(QTreeWidgetItem* current)
{
    if (_m_TreeRebuilding || current == nullptr || _m_Catalog == nullptr)
        return;
    TCatalogTreeNode* root = NodeOf(RootOf(current));
    if (root == nullptr)
        return;
    std::string error;
    if (root == current)
    {
        if (!OpenCatalogFile(root->Info().Path, error))
        {
            if (root->IsInvalidCatalog())
                _m_Controls.files->Clear();
            else
                TalMessageSink::ShowError(error);
        }
    }
    else if (root->Info().Path != _m_Catalog->Path())
    {
        if (!OpenCatalogFile(root->Info().Path, error))
            TalMessageSink::ShowError(error);
    }
    _m_Controls.panel->ShowHidePanelTimer->start();
}

void TalBrowseController::TVCatalogsClick()
{
    _m_Controls.files->show();
    _m_Controls.archivedFiles->hide();
    TCatalogTreeNode* node = SelectedNode();
    if (node == nullptr)
        return;
    const CatalogNodeKind kind = node->Info().Kind;
    if (node != _m_LastClickedNode || node->Info().IsArchive())
    {
        // A node without children has nothing to open (and keeps its closed picture).
        if (!node->isExpanded() && node->childCount() > 0)
            node->setExpanded(true);
        _m_LastClickedNode = node;
        FillFileList(node);
    }
    else if (node->isExpanded())
        node->setExpanded(false);
    else if (node->childCount() > 0)
        node->setExpanded(true);

    emit SelectionChanged(_m_Controls.tree);
    if (kind == CatalogNodeKind::Catalog || kind == CatalogNodeKind::Volume)
        ShowNodeComment(node);
}

void TalBrowseController::ShowNodeComment(TCatalogTreeNode* node)
{
    std::string comment;
    try
    {
        TalFileListReader reader(CatalogDatabase());
        comment = node->Info().Kind == CatalogNodeKind::Catalog
                      ? reader.ReadCatalogComment()
                      : reader.ReadVolumeComment(node->Info().VolumeId);
    }
    catch (const TalException& error)
    {
        if (node->IsInvalidCatalog())
            _m_Controls.files->Clear();
        else
            TalMessageSink::ShowError(error.GetMessage());
        return;
    }
    if (!comment.empty())
        _m_Controls.panel->ShowText(comment);
}

void TalBrowseController::OpenChildNode(std::int32_t id, std::uint8_t kind)
{
    QTreeWidgetItem* node = _m_Controls.tree->currentItem();
    if (node == nullptr)
        return;
    // Folders and archives below a folder are numbered in different tables:
    // the kind tells the folder node from an archive of equal Id.
    const CatalogNodeKind childKind =
        kind == VolumeItemInfo::VolumeKind ? CatalogNodeKind::Volume : CatalogNodeKind::Folder;
    for (int i = 0; i < node->childCount(); ++i)
    {
        TCatalogTreeNode* child = NodeOf(node->child(i));
        if (child == nullptr || child->Info().Id != id || child->Info().Kind != childKind)
            continue;
        _m_Controls.tree->setCurrentItem(child);
        child->setExpanded(false);
        TVCatalogsClick();
        return;
    }
}

void TalBrowseController::LeaveArchive()
{
    QTreeWidget* tree = _m_Controls.tree;
    TCatalogTreeNode* node = SelectedNode();
    if (node != nullptr && node->parent() != nullptr && node->Info().IsArchive())
        tree->setCurrentItem(node->parent());
    if (QTreeWidgetItem* current = tree->currentItem())
        current->setExpanded(false);
    TVCatalogsClick();
    tree->setFocus();
}

void TalBrowseController::FillFileList(QTreeWidgetItem* node)
{
    if (_m_Catalog == nullptr)
        return;
    const TalBusyState busy(nullptr);
    TCatalogTreeNode* treeNode = NodeOf(node);
    _m_FolderList->Fill(treeNode != nullptr ? &treeNode->Info() : nullptr,
                        treeNode != nullptr && treeNode->IsInvalidCatalog());
}

void TalBrowseController::RefillFileList()
{
    QTreeWidgetItem* node = _m_Controls.tree->currentItem();
    _m_LastClickedNode = node;
    FillFileList(node);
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
    return _m_Controls.files->isVisible() && _m_ActiveControl == _m_Controls.files;
}
