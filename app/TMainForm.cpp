/*
 * Builds the main window. It creates the picture list, actions, menus, tool bar, catalog tree,
 * file lists, description panel and status bar, lays them out in two splitters, and hands the
 * tree, lists, panel and picture lists to a TalBrowseController. The controller reports selection
 * changes back through UpdateActionStates. The creation order matters: the menus and tool bar take
 * the actions, the tree takes its icon size from the picture list, the file list's menu must
 * already exist when the lists are connected, and the controller needs every widget before
 * handlers are attached. Each action starts disabled, and ConnectAction records in
 * _m_HandledActions which ones have a handler.
 */
#include "app/TMainForm.h"

#include "app/TalBrowseController.h"
#include "app/TalDescriptionPanel.h"
#include "app/TalListView.h"
#include "storage/TalSQLiteDatabase.h"

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The picture a disabled tool button shows: grey and faded.
QPixmap DisabledPicture(const QPixmap& picture)
{
    // Converted to 32-bit ARGB so that each scan line can be walked as an array of QRgb values.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            // Maps grey levels 0..255 onto 128..255 (black 0 → 128, white 255 → 128 + 127 = 255),
            // lightening the picture. The alpha is halved so the button also looks faded.
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return QPixmap::fromImage(image);
}

QWidget* NamedPanel(const char* name, QWidget* parent)
{
    // The panel is a child of the given parent, and its object name lets it be found by name like
    // the other controls.
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

} // namespace

TMainForm::TMainForm(std::string programPath, TApplicationForms* forms, QWidget* parent)
    : QMainWindow(parent), _m_Forms(forms), _m_ProgramPath(std::move(programPath)),
      _m_Windows(this, forms)
{
    setObjectName("MainForm");
    setWindowTitle(QStringLiteral("Quarnel v") + QStringLiteral(QUARNEL_VERSION_TEXT));
    // Must run before CreateCatalogTree, which sizes the tree's icons from this picture list.
    LoadCatalogImages();
    // Actions come before the menus and tool bar, which only add the pointers created here.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateCatalogTree();
    CreateFileLists();
    // The panel is created after both lists and before the status bar. The controls inside it are
    // then copied into the window's own members.
    PProperties = new TalDescriptionPanel(this);
    // The specified control names stay reachable from the window.
    PHide = PProperties->PHide;
    LProductName = PProperties->LProductName;
    LProductDescription = PProperties->LProductDescription;
    PGenericFileProperties = PProperties->PGenericFileProperties;
    BGenericFileClose = PProperties->BGenericFileClose;
    MGenericFileDescription = PProperties->MGenericFileDescription;
    PImageFileProperties = PProperties->PImageFileProperties;
    BImageFileClose = PProperties->BImageFileClose;
    PImageFileThumbnail = PProperties->PImageFileThumbnail;
    IImageFileThumbnail = PProperties->IImageFileThumbnail;
    MImageFileDescription = PProperties->MImageFileDescription;
    PMediaFileProperties = PProperties->PMediaFileProperties;
    BMediaFileClose = PProperties->BMediaFileClose;
    PMediaFileThumbnail = PProperties->PMediaFileThumbnail;
    IMediaFileThumbnail = PProperties->IMediaFileThumbnail;
    MMediaFileDescription = PProperties->MMediaFileDescription;
    ShowHidePanelTimer = PProperties->ShowHidePanelTimer;
    // The status bar exists before the controller is given SBText below.
    CreateStatusBar();

    // The upper pane holds both lists, the archived one hidden. Extra height goes to the lists
    // (stretch 1), none goes to the description panel, and neither pane can be collapsed to
    // nothing.
    SplitterProperties = new QSplitter(Qt::Vertical, this);
    SplitterProperties->setObjectName("SplitterProperties");
    auto* files = NamedPanel("PFiles", SplitterProperties);
    auto* filesLayout = new QVBoxLayout(files);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    filesLayout->addWidget(LVFiles);
    filesLayout->addWidget(LVArchivedFiles);
    LVArchivedFiles->hide();
    SplitterProperties->addWidget(files);
    SplitterProperties->addWidget(PProperties);
    SplitterProperties->setStretchFactor(0, 1);
    SplitterProperties->setStretchFactor(1, 0);
    SplitterProperties->setChildrenCollapsible(false);

    // The tree sits left of the inner splitter, and only the right side grows when the window
    // widens.
    SplitterCatalogs = new QSplitter(Qt::Horizontal, this);
    SplitterCatalogs->setObjectName("SplitterCatalogs");
    auto* catalogs = NamedPanel("PCatalogs", SplitterCatalogs);
    auto* catalogsLayout = new QVBoxLayout(catalogs);
    catalogsLayout->setContentsMargins(0, 0, 0, 0);
    catalogsLayout->addWidget(TVCatalogs);
    SplitterCatalogs->addWidget(catalogs);
    SplitterCatalogs->addWidget(SplitterProperties);
    SplitterCatalogs->setStretchFactor(0, 0);
    SplitterCatalogs->setStretchFactor(1, 1);
    SplitterCatalogs->setChildrenCollapsible(false);
    setCentralWidget(SplitterCatalogs);

    // Client area 917 x 674 below the menu; the tree 217 wide, the description panel 208 high.
    resize(917, 674 + menuBar()->sizeHint().height());
    // The right side gets 917 − 217 = 700 pixels.
    SplitterCatalogs->setSizes({217, 917 - 217});
    // The lists get 674 − 208 = 466 pixels above the 208-pixel panel.
    SplitterProperties->setSizes({674 - 208, 208});

    // ConnectAction also enables AExit, since it is one of the three actions outside the selection
    // rules.
    ConnectAction(AExit, &TMainForm::AExitExecute);
    ConnectCatalogActions();
    TalBrowseController::Controls controls;
    controls.tree = TVCatalogs;
    controls.files = LVFiles;
    controls.archivedFiles = LVArchivedFiles;
    controls.panel = PProperties;
    controls.status = SBText;
    controls.catalogImages = &_m_ILCatalogs;
    controls.fileImages = &_m_ILFiles;
    // The wait window is passed as a callback, so WaitWindow() is evaluated whenever the
    // controller calls it, not once here.
    _m_Browse = new TalBrowseController(
        controls, [this] { return WaitWindow(); }, this);
    // Each selection change in the controller re-evaluates which actions are enabled.
    connect(_m_Browse, &TalBrowseController::SelectionChanged, this,
            &TMainForm::UpdateActionStates);
    ConnectAction(AOpenFromOriginalLocation, &TMainForm::AOpenFromOriginalLocationExecute);
    ConnectAction(AAddVolume, &TMainForm::AAddVolumeExecute);
    ConnectAction(AExport, &TMainForm::AExportExecute);
    ConnectSearch();
    ConnectDuplicates();
    ConnectDialogs();
    // Runs last, once every control, the controller and all handlers exist.
    FormCreate();
}

TMainForm::~TMainForm()
{
    // The lists outlive the picture lists their rows are drawn with.
    _m_Browse->DetachLists();
}

void TMainForm::LoadCatalogImages()
{
    // Each picture is followed by the one shown while its node is expanded.
    for (const char* name : {"catalog", "catalog", "removable", "removable", "fixed", "fixed",
                             "network", "network", "optical", "optical", "folder", "folder-open",
                             "archive", "archive", "disc-image", "disc-image"})
        _m_ILCatalogs.Add(QPixmap(QStringLiteral(":/tree/%1.png").arg(name)));
}

// Creates an action owned by the window. The hint serves as both tooltip and status tip, so it
// appears on hover and in the status bar. With a picture name, the icon also gets a greyed copy
// for the disabled state; an empty name leaves the action without an icon.
QAction* TMainForm::CreateAction(const char* name, const QString& caption, const QString& hint,
                                 const QKeySequence& shortcut, const QString& picture)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setShortcut(shortcut);
    if (!picture.isEmpty())
    {
        const QPixmap pixmap(QStringLiteral(":/toolbar/%1.png").arg(picture));
        QIcon icon(pixmap);
        icon.addPixmap(DisabledPicture(pixmap), QIcon::Disabled);
        action->setIcon(icon);
    }
    // Enabled once a handler is connected and the selection allows it.
    action->setEnabled(false);
    return action;
}

// AUpdateVolume reuses the add-volume picture and AVerifyVolume the properties one. Neither has a
// short-cut or is added to the window below, so both are reached only through the menus.
void TMainForm::CreateActions()
{
    ANewCatalog = CreateAction("ANewCatalog", "&New catalog", "Create a new catalog",
                               QKeySequence("Ctrl+N"), "new-catalog");
    AOpenCatalog = CreateAction("AOpenCatalog", "&Open catalog", "Open a existing catalog",
                                QKeySequence("Ctrl+O"), "open-catalog");
    ARenameCatalog =
        CreateAction("ARenameCatalog", "Rename catalog", "Rename a catalog", {}, "rename-catalog");
    ACloseCatalog = CreateAction("ACloseCatalog", "Close catalog", "Close selected catalog", {},
                                 "close-catalog");
    ADeleteCatalog = CreateAction("ADeleteCatalog", "Delete catalog", "Delete selected catalog", {},
                                  "delete-catalog");
    ACompactCatalog = CreateAction("ACompactCatalog", "Compact catalog", "Compact selected catalog",
                                   {}, "compact-catalog");
    AAddVolume = CreateAction("AAddVolume", "&Add volume", "Add a new volume in selected catalog",
                              QKeySequence("Shift+N"), "add-volume");
    ARenameVolume =
        CreateAction("ARenameVolume", "Rename volume", "Rename a volume", {}, "rename-volume");
    ADeleteVolume = CreateAction("ADeleteVolume", "Delete volume", "Delete selected volume", {},
                                 "delete-volume");
    AUpdateVolume = CreateAction("AUpdateVolume", "Update volume",
                                 "Update selected volume from its folder, describing what changed",
                                 {}, "add-volume");
    AVerifyVolume =
        CreateAction("AVerifyVolume", "Verify volume",
                     "Compare selected volume's drive with the catalog", {}, "properties");
    ASearch = CreateAction("ASearch", "Search", "Search in selected catalog/volume/folder",
                           QKeySequence("Ctrl+F"), "search");
    AExport = CreateAction("AExport", "Export", "Export selected volume/folder content",
                           QKeySequence("Ctrl+E"), "export");
    AProperties = CreateAction("AProperties", "Properties", "Show the properties of selected item",
                               QKeySequence("Ctrl+P"), "properties");
    AOpenFromOriginalLocation =
        CreateAction("AOpenFromOriginalLocation", "Open from original location",
                     "Open selected folder/file from original location", {}, "open-original");
    AOptions = CreateAction("AOptions", " Options", "Application options", {}, "options");
    AAbout = CreateAction("AAbout", "About", "About this application", {}, "about");
    AExit = CreateAction("AExit", "Exit", "Close this application", {}, "exit");
    for (QAction* action :
         {ANewCatalog, AOpenCatalog, ARenameCatalog, ACloseCatalog, ADeleteCatalog, ACompactCatalog,
          AAddVolume, ARenameVolume, ADeleteVolume, ASearch, AExport, AProperties,
          AOpenFromOriginalLocation, AOptions, AAbout, AExit})
        addAction(action); // short-cuts work wherever the focus is
}

// Connects the handler and records the action in _m_HandledActions. An action never passed here
// keeps the disabled state that CreateAction gave it, unless something else enables it.
void TMainForm::ConnectAction(QAction* action, void (TMainForm::*handler)())
{
    connect(action, &QAction::triggered, this, handler);
    _m_HandledActions.insert(action);
    // Actions outside the selection rules follow their handler alone.
    if (action == AOptions || action == AAbout || action == AExit)
        action->setEnabled(true);
}

void TMainForm::CreateMenus()
{
    // Menu captions carry padding spaces as part of their text.
    MMFile = menuBar()->addMenu("   File ");
    MMFile->setObjectName("MMFile");
    MMFile->addActions({ANewCatalog, AOpenCatalog, ARenameCatalog, ACloseCatalog, ADeleteCatalog,
                        ACompactCatalog});
    MMFile->addSeparator();
    MMFile->addActions({AAddVolume, ARenameVolume, ADeleteVolume, AUpdateVolume, AVerifyVolume});
    MMFile->addSeparator();
    MMFile->addActions({AExport, AProperties});
    MMFile->addSeparator();
    MMFile->addAction(AExit);
    // The menu's states are the tree's, so its commands act on the tree's item
    // even when the list was worked in last.
    connect(MMFile, &QMenu::aboutToShow, this,
            [this]
            {
                // The active control is set first, so the states computed next are those of the
                // tree.
                _m_Browse->SetActiveControl(TVCatalogs);
                UpdateActionStates(TVCatalogs);
            });

    MMSearch = menuBar()->addMenu(" Search ");
    MMSearch->setObjectName("MMSearch");
    MMSearch->menuAction()->setStatusTip("Search menu");
    MMSearch->addAction(ASearch);
    MMShowLastSearchResults = MMSearch->addAction("Show last search results");
    MMShowLastSearchResults->setObjectName("MMShowLastSearchResults");
    MMShowLastSearchResults->setStatusTip("Show last search results");
    MMShowLastSearchResults->setEnabled(false); // until a search has run

    MMTools = menuBar()->addMenu(" Tools ");
    MMTools->setObjectName("MMTools");
    MMTools->menuAction()->setStatusTip("Application options");
    MMTools->addAction(AOptions);

    MMView = menuBar()->addMenu(" View ");
    MMView->setObjectName("MMView");
    // A QActionGroup is exclusive by default, so List and Details are checked one at a time.
    auto* styles = new QActionGroup(this);
    MMList = MMView->addAction("List");
    MMList->setObjectName("MMList");
    MMList->setStatusTip("View as list");
    MMDetails = MMView->addAction("Details");
    MMDetails->setObjectName("MMDetails");
    MMDetails->setStatusTip("Detailed view");
    for (QAction* item : {MMList, MMDetails})
    {
        item->setCheckable(true);
        styles->addAction(item);
    }
    connect(MMList, &QAction::triggered, this, &TMainForm::MMListClick);
    connect(MMDetails, &QAction::triggered, this, &TMainForm::MMDetailsClick);

    MMView->addSeparator();
    MMTheme = MMView->addMenu("Theme");
    MMTheme->setObjectName("MMTheme");
    MMTheme->menuAction()->setStatusTip("Colours of the windows");
    auto* themes = new QActionGroup(this);
    // Each theme item is checkable and joins the exclusive themes group. It calls SetThemeSetting
    // with the choice captured by value when the item was made.
    const auto themeItem = [this, themes](const char* name, const char* caption, const char* hint,
                                          TalTheme::Choice choice)
    {
        QAction* item = MMTheme->addAction(caption);
        item->setObjectName(name);
        item->setStatusTip(hint);
        item->setCheckable(true);
        themes->addAction(item);
        connect(item, &QAction::triggered, this, [this, choice] { SetThemeSetting(choice); });
        return item;
    };
    MMThemeLight = themeItem("MMThemeLight", "Light", "Light windows", TalTheme::Choice::Light);
    MMThemeDark = themeItem("MMThemeDark", "Dark", "Dark windows", TalTheme::Choice::Dark);
    MMThemeDesktop =
        themeItem("MMThemeDesktop", "Follow the desktop",
                  "Light or dark windows as the desktop asks", TalTheme::Choice::Desktop);

    MMHelp = menuBar()->addMenu(" Help ");
    MMHelp->setObjectName("MMHelp");
    MMHelp->addAction(AAbout);

    // The tree's context menu repeats the File menu's catalog and volume commands, plus search,
    // export and properties.
    PMCatalogs = new QMenu(this);
    PMCatalogs->setObjectName("PMCatalogs");
    PMCatalogs->addActions({ANewCatalog, AOpenCatalog, ARenameCatalog, ACloseCatalog,
                            ADeleteCatalog, ACompactCatalog});
    PMCatalogs->addSeparator();
    PMCatalogs->addActions(
        {AAddVolume, ARenameVolume, ADeleteVolume, AUpdateVolume, AVerifyVolume});
    PMCatalogs->addSeparator();
    PMCatalogs->addActions({ASearch, AExport, AProperties});
    // Unlike the File menu, this does not set the active control; the tree's context-menu handler
    // has already done so before calling popup.
    connect(PMCatalogs, &QMenu::aboutToShow, this, [this] { UpdateActionStates(TVCatalogs); });

    // This menu's aboutToShow is connected in CreateFileLists, which therefore has to run after
    // CreateMenus.
    PMFiles = new QMenu(this);
    PMFiles->setObjectName("PMFiles");
    PMFiles->addAction(AOpenFromOriginalLocation);
    PMFiles->addSeparator();
    PMFiles->addActions({ARenameVolume, ADeleteVolume, AUpdateVolume, AVerifyVolume});
    PMFiles->addSeparator();
    PMFiles->addActions({AExport, ASearch, AProperties});
}

void TMainForm::CreateToolBar()
{
    TBMain = addToolBar("Tools");
    TBMain->setObjectName("TBMain");
    TBMain->setMovable(false);
    TBMain->setFloatable(false);
    TBMain->setIconSize(QSize(24, 24));
    TBMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    TBMain->setContextMenuPolicy(Qt::PreventContextMenu);
    const QList<QList<QAction*>> groups = {
        {ANewCatalog, AOpenCatalog, ARenameCatalog, ACloseCatalog, ADeleteCatalog, ACompactCatalog},
        {AAddVolume, ARenameVolume, ADeleteVolume},
        {ASearch, AExport, AProperties},
        {AOptions},
        {AAbout},
        {AExit}};
    for (const QList<QAction*>& group : groups)
    {
        // A separator goes before every group except the first. The groups are compared by
        // content, which works because no two groups hold the same actions.
        if (group != groups.front())
            TBMain->addSeparator();
        for (QAction* action : group)
        {
            TBMain->addAction(action);
            // widgetForAction returns the button just added for this action; each button is fixed
            // at 32 × 32 around a 24 × 24 icon.
            TBMain->widgetForAction(action)->setFixedSize(32, 32);
        }
    }
}

void TMainForm::CreateCatalogTree()
{
    TVCatalogs = new QTreeWidget(this);
    TVCatalogs->setObjectName("TVCatalogs");
    TVCatalogs->setHeaderHidden(true);
    TVCatalogs->setColumnCount(1);
    // Long captions scroll sideways instead of being cut.
    TVCatalogs->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TVCatalogs->header()->setStretchLastSection(false);
    TVCatalogs->setTextElideMode(Qt::ElideNone);
    // Captions cannot be edited in place; renaming goes through the rename actions.
    TVCatalogs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Together with the branch style sheet below, this removes every expand indicator, so only the
    // node pictures show whether a node is open.
    TVCatalogs->setRootIsDecorated(false);
    TVCatalogs->setExpandsOnDoubleClick(
        false); // a click toggles, as the tree's click handling says
    TVCatalogs->setIndentation(19);
    // Depends on LoadCatalogImages having filled the picture list.
    TVCatalogs->setIconSize(_m_ILCatalogs.GetSize());
    // No expand buttons, no lines: the pictures show what is open.
    TVCatalogs->setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
    QFont bold = TVCatalogs->font();
    bold.setBold(true);
    TVCatalogs->setFont(bold);
    QPalette palette = TVCatalogs->palette();
    // The inactive highlight colours are copied from the active ones, so the selected node stays
    // marked when the tree loses focus.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    TVCatalogs->setPalette(palette);
    TVCatalogs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TVCatalogs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point)
            {
                // The tree becomes the active control before its menu opens, so its commands act
                // on the tree's selection. The click point is mapped from the viewport to screen
                // coordinates.
                _m_Browse->SetActiveControl(TVCatalogs);
                PMCatalogs->popup(TVCatalogs->viewport()->mapToGlobal(point));
            });
}

void TMainForm::CreateFileLists()
{
    // Their models and columns come with the browsing (TalBrowseController).
    LVFiles = new TalListView(this);
    LVFiles->setObjectName("LVFiles");
    LVArchivedFiles = new TalListView(this);
    LVArchivedFiles->setObjectName("LVArchivedFiles");
    connect(LVFiles, &TalListView::ContextMenuRequested, this,
            [this](const QPoint& position)
            {
                // The list's signal gives a position that popup uses directly, unlike the tree's
                // point, which is mapped first.
                _m_Browse->SetActiveControl(LVFiles);
                PMFiles->popup(position);
            });
    connect(PMFiles, &QMenu::aboutToShow, this, [this] { UpdateActionStates(LVFiles); });
}

void TMainForm::CreateStatusBar()
{
    // statusBar() creates the window's status bar the first time it is called.
    SB = statusBar();
    SB->setObjectName("SB");
    SB->setSizeGripEnabled(true);
    // Hints of the command under the mouse replace this text while they show.
    SBText = new QLabel(SB);
    SBText->setObjectName("SBText");
    // Stretch 1 lets the label take all the free width of the bar.
    SB->addWidget(SBText, 1);
}

void TMainForm::AExitExecute()
{
    close();
}

TalSQLiteDatabase* TMainForm::GetCatalogDatabase() const
{
    // Both getters forward to the browse controller, so they can only be used once the constructor
    // has created it.
    return _m_Browse->CatalogDatabase();
}

const std::string& TMainForm::GetCurrentCatalogPath() const
{
    return _m_Browse->CurrentCatalogPath();
}
