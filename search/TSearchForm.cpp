/*
 * Builds and drives a search window that does not block the main window and searches one catalog.
 * OpenSearch sets the scope and the look, then clears the list. RunSearch reads the controls
 * through GetCriteria, validates them, opens the catalog file on a fresh connection and lets
 * TalSearch feed rows back into AddResultRow through a local observer. Each row keeps the index of
 * its result in _m_Results, so a double click can emit LocateResult with the full result and the
 * catalog path. ShowResults and ShowLastSearchResults reuse the same list with the criteria
 * disabled, and _m_Searching and _m_StopRequested are shared by the buttons, the observer and the
 * base dialog.
 */
#include "search/TSearchForm.h"

#include "catalog/TalSearchStatements.h"
#include "core/AttributeCode.h"
#include "core/DateTimeValue.h"
#include "core/ProcessMessages.h"
#include "core/SizeText.h"
#include "core/TalBusyState.h"
#include "core/TalCatalogText.h"
#include "core/TalDisplayText.h"
#include "core/TalIconCache.h"
#include "core/TalInfoTips.h"
#include "core/VolumeItemInfo.h"
#include "platform/TalMessageSink.h"
#include "platform/TalWaitIndicator.h"
#include "search/TalSearch.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// The list's columns in display order; the header labels, the widths table and each row's texts
// are all laid out by these seven positions.
enum Column
{
    NameColumn,
    ExtColumn,
    SizeColumn,
    DateColumn,
    AttrColumn,
    PathColumn,
    VolumeColumn
};

// Turns a picker's moment into the catalog's date value from its local calendar date and the
// milliseconds since midnight, so seconds count too: 14:30:05 gives 52205000 ms.
double DateTimeValue(const QDateTime& moment)
{
    return LocalDateTimeValue(moment.date().year(), moment.date().month(), moment.date().day(),
                              moment.time().msecsSinceStartOfDay());
}

// Maps a check box to the code AttributePattern takes: checked 1 (must be present), grayed 2
// (either), unchecked 0 (must not be present); the default branch covers Qt::Unchecked.
int TriState(const QCheckBox* box)
{
    switch (box->checkState())
    {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Copies a search result field by field into the item record the info tips are built from; the
// kind enum is narrowed to its byte code.
VolumeItemInfo ItemInfoOf(const TalSearchResult& result)
{
    VolumeItemInfo info;
    info.VolumeId = result.volumeId;
    info.Kind = static_cast<std::uint8_t>(result.kind);
    info.Id = result.id;
    info.ParentId = result.parentId;
    info.Name = result.name;
    info.Ext = result.ext;
    info.Path = result.path;
    info.CreationTime = result.creationTime;
    info.LastAccessTime = result.lastAccessTime;
    info.LastWriteTime = result.lastWriteTime;
    info.Attributes = result.attributes;
    info.FoldersCount = result.foldersCount;
    info.FilesCount = result.filesCount;
    info.Size = result.size;
    return info;
}

// Each date picker starts at the window's opening moment and shows seconds, which DateTimeValue
// passes on.
QDateTimeEdit* NewPicker(QWidget* parent, const QDateTime& now)
{
    auto* picker = new QDateTimeEdit(now, parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat("yyyy-MM-dd hh:mm:ss");
    return picker;
}
} // namespace

// A window of its own rather than a tool window or dialog of the main
// window: window managers minimise those together with the main window.
TSearchForm::TSearchForm(QWidget* parent) : TalOperationDialog(parent, Qt::Window)
{
    setObjectName("TSearchForm");
    setWindowTitle("Search");
    setModal(false);
    resize(860, 560);

    // One moment for all six pickers, so each range starts with its begin equal to its end.
    const QDateTime now = QDateTime::currentDateTime();
    auto* layout = new QVBoxLayout(this);
    LSearchWhere = new QLabel("Search in catalog...", this);
    layout->addWidget(LSearchWhere);

    PCriteria = new QGroupBox(this);
    auto* criteria = new QGridLayout(PCriteria);
    criteria->addWidget(new QLabel("Name:", PCriteria), 0, 0);
    EName = new QLineEdit(PCriteria);
    EName->setToolTip("Enter a pattern to search with/without * and/or ?");
    criteria->addWidget(EName, 0, 1, 1, 2);
    CBSearchOnlyForFiles = new QCheckBox("Search only for files", PCriteria);
    CBSearchOnlyForFiles->setChecked(true);
    criteria->addWidget(CBSearchOnlyForFiles, 0, 3);

    // Each entry binds references to the member pointers, so assigning time.box, time.begin and
    // time.end in the loop below sets the members themselves; the three rows go at grid rows 1 to
    // 3, under the name row.
    const struct
    {
        const char* caption;
        QCheckBox*& box;
        QDateTimeEdit*& begin;
        QDateTimeEdit*& end;
    } times[] = {
        {"Creation time between:", CBCreationTime, DTPCreationTimeBegin, DTPCreationTimeEnd},
        {"Last access time between:", CBLastAccessTime, DTPLastAccessTimeBegin,
         DTPLastAccessTimeEnd},
        {"Last write time between:", CBLastWriteTime, DTPLastWriteTimeBegin, DTPLastWriteTimeEnd},
    };
    int row = 1;
    for (const auto& time : times)
    {
        time.box = new QCheckBox(time.caption, PCriteria);
        time.begin = NewPicker(PCriteria, now);
        time.end = NewPicker(PCriteria, now);
        criteria->addWidget(time.box, row, 0);
        criteria->addWidget(time.begin, row, 1);
        criteria->addWidget(new QLabel("and", PCriteria), row, 2);
        criteria->addWidget(time.end, row, 3);
        connect(time.box, &QCheckBox::toggled, this, &TSearchForm::UpdateEnabling);
        ++row;
    }

    // The loop leaves row at 4, so the attribute row follows the three time rows.
    CBAttributes = new QCheckBox("Attributes", PCriteria);
    criteria->addWidget(CBAttributes, row, 0);
    auto* attributes = new QHBoxLayout;
    const QString attributesHint =
        "Checked=Must be present, Grayed=May or may not be present, Unchecked=Must not be present";
    // Each box is reached through a pointer to its member pointer; all four are tristate and start
    // grayed, the "may or may not be present" state of the hint.
    for (auto [box, caption] : {std::pair{&CBReadOnly, "Read only"}, std::pair{&CBHidden, "Hidden"},
                                std::pair{&CBSystem, "System"}, std::pair{&CBArchive, "Archive"}})
    {
        *box = new QCheckBox(caption, PCriteria);
        (*box)->setTristate(true);
        (*box)->setCheckState(Qt::PartiallyChecked);
        (*box)->setToolTip(attributesHint);
        attributes->addWidget(*box);
    }
    criteria->addLayout(attributes, row, 1, 1, 3);
    connect(CBAttributes, &QCheckBox::toggled, this, &TSearchForm::UpdateEnabling);
    layout->addWidget(PCriteria);

    PSizeAndSort = new QGroupBox(this);
    auto* size = new QGridLayout(PSizeAndSort);
    CBSize = new QCheckBox("Size", PSizeAndSort);
    CBSizeOperation = new QComboBox(PSizeAndSort);
    CBSizeOperation->addItems({"<", "<=", "=", ">=", ">"});
    // Index 2 is "="; GetCriteria passes the index, not the sign, so the order of these five items
    // is part of the criteria.
    CBSizeOperation->setCurrentIndex(2);
    ESize = new QLineEdit("0", PSizeAndSort);
    CBSizeBetween = new QCheckBox("between:", PSizeAndSort);
    ESizeBegin = new QLineEdit("0", PSizeAndSort);
    ESizeEnd = new QLineEdit("0", PSizeAndSort);
    CBSizeUnit = new QComboBox(PSizeAndSort);
    // Passed on as an index too: 0 Bytes, 1 KBytes, 2 MBytes.
    CBSizeUnit->addItems({"Bytes", "KBytes", "MBytes"});
    size->addWidget(CBSize, 0, 0);
    size->addWidget(CBSizeOperation, 0, 1);
    size->addWidget(ESize, 0, 2);
    size->addWidget(CBSizeBetween, 0, 3);
    size->addWidget(ESizeBegin, 0, 4);
    size->addWidget(new QLabel("and", PSizeAndSort), 0, 5);
    size->addWidget(ESizeEnd, 0, 6);
    size->addWidget(CBSizeUnit, 0, 7);
    size->addWidget(new QLabel("Sort results by...", PSizeAndSort), 1, 0);
    size->addWidget(new QLabel("Column:", PSizeAndSort), 1, 1);
    CBSortColumn = new QComboBox(PSizeAndSort);
    // The index goes to criteria.sortColumn and UpdateEnabling compares it with
    // TalSearchCriteria::SortNone, so this order must follow the criteria's sort codes.
    CBSortColumn->addItems({"None", "Name", "Extension", "Size", "Date"});
    size->addWidget(CBSortColumn, 1, 2);
    size->addWidget(new QLabel("Order:", PSizeAndSort), 1, 3);
    CBSortOrder = new QComboBox(PSizeAndSort);
    CBSortOrder->addItems({"Ascending", "Descending"});
    size->addWidget(CBSortOrder, 1, 4);
    connect(CBSize, &QCheckBox::toggled, this, &TSearchForm::UpdateEnabling);
    connect(CBSizeBetween, &QCheckBox::toggled, this, &TSearchForm::UpdateEnabling);
    connect(CBSortColumn, &QComboBox::currentIndexChanged, this, &TSearchForm::UpdateEnabling);
    layout->addWidget(PSizeAndSort);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BSearch = new QPushButton("Search", this);
    BStop = new QPushButton("Stop    ", this);
    BStop->setEnabled(false);
    BClose = new QPushButton("Close  ", this);
    SetCloseButton(BClose);
    // Enter presses Search; with autoDefault off on all three buttons, giving Stop or Close the
    // focus does not make it the Enter target.
    BSearch->setDefault(true);
    for (QPushButton* button : {BSearch, BStop, BClose})
    {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(BSearch, &QPushButton::clicked, this, &TSearchForm::RunSearch);
    // Stop only raises the flag the observer reports to TalSearch between rows, and gives the
    // controls back at once; RunSearch then returns and clears the searching state itself.
    connect(BStop, &QPushButton::clicked, this,
            [this]
            {
                _m_StopRequested = true;
                SetSearching(false);
            });
    // Close hides rather than deletes, so the list and _m_Results survive for
    // ShowLastSearchResults.
    connect(BClose, &QPushButton::clicked, this, &QDialog::hide);

    LVSearch = new QTreeWidget(this);
    LVSearch->setRootIsDecorated(false);
    LVSearch->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LVSearch->setSortingEnabled(false);
    LVSearch->setUniformRowHeights(true);
    LVSearch->setHeaderLabels({"Name", "Ext", "Size", "Date", "Attr", "Path", "Volume"});
    const int widths[] = {160, 50, 108, 132, 48, 100, 100};
    // Seven widths, one per Column value.
    for (int column = 0; column < 7; ++column)
        LVSearch->setColumnWidth(column, widths[column]);
    for (int column : {ExtColumn, DateColumn, AttrColumn})
        LVSearch->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    LVSearch->headerItem()->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    // The column is ignored: any cell of a row locates the same result.
    connect(LVSearch, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { LVSearchDoubleClick(item); });
    layout->addWidget(LVSearch, 1);
    SBSearch = new QStatusBar(this);
    SBSearch->setSizeGripEnabled(false);
    layout->addWidget(SBSearch);

    // Gives each control its member's name as its object name, so it can be looked up by that
    // name.
    const struct
    {
        QObject* control;
        const char* name;
    } names[] = {{LSearchWhere, "LSearchWhere"},
                 {PCriteria, "PCriteria"},
                 {PSizeAndSort, "PSizeAndSort"},
                 {EName, "EName"},
                 {CBSearchOnlyForFiles, "CBSearchOnlyForFiles"},
                 {CBCreationTime, "CBCreationTime"},
                 {CBLastAccessTime, "CBLastAccessTime"},
                 {CBLastWriteTime, "CBLastWriteTime"},
                 {CBAttributes, "CBAttributes"},
                 {CBReadOnly, "CBReadOnly"},
                 {CBHidden, "CBHidden"},
                 {CBSystem, "CBSystem"},
                 {CBArchive, "CBArchive"},
                 {CBSize, "CBSize"},
                 {CBSizeOperation, "CBSizeOperation"},
                 {ESize, "ESize"},
                 {CBSizeBetween, "CBSizeBetween"},
                 {ESizeBegin, "ESizeBegin"},
                 {ESizeEnd, "ESizeEnd"},
                 {CBSizeUnit, "CBSizeUnit"},
                 {CBSortColumn, "CBSortColumn"},
                 {CBSortOrder, "CBSortOrder"},
                 {BSearch, "BSearch"},
                 {BStop, "BStop"},
                 {BClose, "BClose"},
                 {LVSearch, "LVSearch"},
                 {SBSearch, "SBSearch"}};
    for (const auto& entry : names)
        entry.control->setObjectName(entry.name);
    // Sets the starting enabled states: with the time, attribute and size boxes unchecked, their
    // fields start disabled.
    UpdateEnabling();
}

TSearchForm::~TSearchForm() = default;

// Enables each field only when the box that turns its criterion on is checked; it runs on every
// toggle of those boxes and on each change of the sort column.
void TSearchForm::UpdateEnabling()
{
    for (auto [box, begin, end] :
         {std::tuple{CBCreationTime, DTPCreationTimeBegin, DTPCreationTimeEnd},
          std::tuple{CBLastAccessTime, DTPLastAccessTimeBegin, DTPLastAccessTimeEnd},
          std::tuple{CBLastWriteTime, DTPLastWriteTimeBegin, DTPLastWriteTimeEnd}})
    {
        begin->setEnabled(box->isChecked());
        end->setEnabled(box->isChecked());
    }
    for (QCheckBox* box : {CBReadOnly, CBHidden, CBSystem, CBArchive})
        box->setEnabled(CBAttributes->isChecked());
    // Size offers either one comparison or a range: with between checked, the operator and the
    // single value are disabled and the two range fields enabled; with Size off, everything but
    // the Size box is disabled.
    const bool size = CBSize->isChecked();
    const bool between = CBSizeBetween->isChecked();
    CBSizeBetween->setEnabled(size);
    CBSizeOperation->setEnabled(size && !between);
    ESize->setEnabled(size && !between);
    ESizeBegin->setEnabled(size && between);
    ESizeEnd->setEnabled(size && between);
    CBSizeUnit->setEnabled(size);
    CBSortOrder->setEnabled(CBSortColumn->currentIndex() != TalSearchCriteria::SortNone);
}

// While searching only Stop is usable; the criteria panels are disabled as wholes, so the controls
// GetCriteria reads cannot change mid-run.
void TSearchForm::SetSearching(bool searching)
{
    BSearch->setEnabled(!searching);
    BClose->setEnabled(!searching);
    PCriteria->setEnabled(!searching);
    PSizeAndSort->setEnabled(!searching);
    BStop->setEnabled(searching);
}

// Resets the window for a new search in one scope: a catalog scope stores -1 as its id and volume
// id whatever was passed, and the tips are rebuilt from the context's date format and hint
// setting.
void TSearchForm::OpenSearch(const Context& context, int scope, std::int32_t scopeId,
                             std::int32_t scopeVolumeId, const std::string& catalogPath)
{
    _m_Context = context;
    _m_SearchScope = scope;
    _m_ScopeId = scope == TalSearchCriteria::CatalogScope ? -1 : scopeId;
    _m_ScopeVolumeId = scope == TalSearchCriteria::CatalogScope ? -1 : scopeVolumeId;
    _m_SearchCatalogPath = catalogPath;
    _m_Tips = std::make_unique<TalInfoTips>(context.dateTimeFormat, context.showItemsHint);
    const char* const headings[] = {"Search in catalog...", "Search in volume...",
                                    "Search in folder..."};
    // A scope outside 0 to 2 falls back to the catalog heading instead of reading past the array.
    LSearchWhere->setText(headings[scope >= 0 && scope <= 2 ? scope : 0]);
    const int sizeFormat = context.sizeFormat;
    // Formats 2 and 3 give KB, 4 and 5 give MB; any other value keeps the plain heading.
    LVSearch->headerItem()->setText(SizeColumn, sizeFormat == 2 || sizeFormat == 3   ? "Size (KB)"
                                                : sizeFormat == 4 || sizeFormat == 5 ? "Size (MB)"
                                                                                     : "Size");
    // 132 pixels cut the date in most fonts; widen to the text the format gives.
    const QString sample =
        QString::fromStdString(FormatDateTimeText(44927.5, context.dateTimeFormat));
    // The column is at least 132 pixels wide, or the sample's width plus 16 when that is more: a
    // sample 150 pixels wide makes it 166.
    LVSearch->setColumnWidth(DateColumn,
                             std::max(132, LVSearch->fontMetrics().horizontalAdvance(sample) + 16));
    // Clears the previous search: rows, their results and the count message go and the name field
    // is emptied, while the other criteria controls keep their last values.
    SetSearching(false);
    EName->clear();
    LVSearch->clear();
    _m_Results.clear();
    SBSearch->clearMessage();
    show();
    raise();
}

// Refuses with an error when the list is empty; otherwise shows the kept rows with Search and the
// criteria disabled and only Close enabled.
bool TSearchForm::ShowLastSearchResults()
{
    if (LVSearch->topLevelItemCount() == 0)
    {
        TalMessageSink::ShowError("There are no results in last search!");
        return false;
    }
    BSearch->setEnabled(false);
    PCriteria->setEnabled(false);
    PSizeAndSort->setEnabled(false);
    BClose->setEnabled(true);
    BStop->setEnabled(false);
    show();
    raise();
    return true;
}

// Replaces the list with results found by another part of the program, refusing while a search
// runs, since RunSearch fills the same list and _m_Results.
bool TSearchForm::ShowResults(const Context& context, const std::string& catalogPath,
                              const std::vector<TalSearchResult>& results,
                              const std::string& status)
{
    if (_m_Searching)
        return false;
    // The context and the catalog path are replaced; since RunSearch opens _m_SearchCatalogPath, a
    // later search reads this catalog too.
    _m_Context = context;
    _m_SearchCatalogPath = catalogPath; // where a double click locates a result
    _m_Tips = std::make_unique<TalInfoTips>(context.dateTimeFormat, context.showItemsHint);
    // Repaints are held off while all rows go in, and turned back on once.
    LVSearch->setUpdatesEnabled(false);
    LVSearch->clear();
    _m_Results.clear();
    for (const TalSearchResult& result : results)
        AddResultRow(result);
    LVSearch->setUpdatesEnabled(true);
    SBSearch->showMessage(QString::fromStdString(status));
    // Left in the same read-only state as ShowLastSearchResults: Search and the criteria disabled,
    // Close enabled.
    BSearch->setEnabled(false);
    PCriteria->setEnabled(false);
    PSizeAndSort->setEnabled(false);
    BClose->setEnabled(true);
    BStop->setEnabled(false);
    show();
    raise();
    return true;
}

// Reads every control into the criteria without checking anything; Validate in RunSearch does
// that. Dates are passed even when their box is off, alongside the enabled flag, and the size
// fields stay as text, so the numbers are read later.
TalSearchCriteria TSearchForm::GetCriteria() const
{
    TalSearchCriteria criteria;
    criteria.scope = _m_SearchScope;
    criteria.scopeId = _m_ScopeId;
    criteria.scopeVolumeId = _m_ScopeVolumeId;
    criteria.name = EName->text().toStdString();
    criteria.onlyFiles = CBSearchOnlyForFiles->isChecked();
    criteria.creationTime = {CBCreationTime->isChecked(),
                             DateTimeValue(DTPCreationTimeBegin->dateTime()),
                             DateTimeValue(DTPCreationTimeEnd->dateTime())};
    criteria.lastAccessTime = {CBLastAccessTime->isChecked(),
                               DateTimeValue(DTPLastAccessTimeBegin->dateTime()),
                               DateTimeValue(DTPLastAccessTimeEnd->dateTime())};
    criteria.lastWriteTime = {CBLastWriteTime->isChecked(),
                              DateTimeValue(DTPLastWriteTimeBegin->dateTime()),
                              DateTimeValue(DTPLastWriteTimeEnd->dateTime())};
    criteria.attributesEnabled = CBAttributes->isChecked();
    criteria.attributePattern = AttributePattern(TriState(CBReadOnly), TriState(CBHidden),
                                                 TriState(CBSystem), TriState(CBArchive));
    criteria.sizeEnabled = CBSize->isChecked();
    criteria.sizeBetween = CBSizeBetween->isChecked();
    criteria.sizeOperation = CBSizeOperation->currentIndex();
    criteria.sizeText = ESize->text().toStdString();
    criteria.sizeBeginText = ESizeBegin->text().toStdString();
    criteria.sizeEndText = ESizeEnd->text().toStdString();
    criteria.sizeUnit = CBSizeUnit->currentIndex();
    criteria.sortColumn = CBSortColumn->currentIndex();
    // Index 1 is Descending.
    criteria.sortDescending = CBSortOrder->currentIndex() == 1;
    return criteria;
}

// Builds one row from a result and records the result: under Qt::UserRole in the name column the
// row stores the index the result takes in _m_Results, so the first row holds 0 and the third
// holds 2.
void TSearchForm::AddResultRow(const TalSearchResult& result)
{
    const bool folder = result.kind == TalSearchResult::FolderKind;
    auto* item = new QTreeWidgetItem;
    item->setText(NameColumn, DisplayText(result.name));
    // Folders show <DIR> in place of an extension.
    item->setText(ExtColumn, folder ? QString("<DIR>") : DisplayText(result.ext));
    const int sizeFormat = _m_Context.sizeFormat;
    // A size format of zero or less gives PlainSizeText; any other goes to SizeToText with the
    // format.
    item->setText(SizeColumn,
                  QString::fromStdString(sizeFormat <= 0 ? PlainSizeText(result.size)
                                                         : SizeToText(sizeFormat, result.size)));
    item->setText(DateColumn, QString::fromStdString(FormatDateTimeText(
                                  result.lastWriteTime, _m_Context.dateTimeFormat)));
    item->setText(AttrColumn, QString::fromStdString(AttributeCodeToText(result.attributes)));
    item->setText(PathColumn, DisplayText(result.shownPath));
    item->setText(VolumeColumn, DisplayText(result.volumeName));
    for (int column : {ExtColumn, DateColumn, AttrColumn})
        item->setTextAlignment(column, Qt::AlignCenter);
    item->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    // Icons need both the picture function and the cache; folders use a fixed picture index, files
    // the one the cache gives for their extension.
    if (_m_Context.icon && _m_Context.iconCache != nullptr)
    {
        const int icon = folder ? 6 : _m_Context.iconCache->IconOf(result.ext);
        item->setIcon(NameColumn, _m_Context.icon(icon));
    }
    // Without tips, or when the tip is empty, no column gets a tooltip; otherwise all seven show
    // the same text.
    const std::string tip = _m_Tips ? _m_Tips->Of(ItemInfoOf(result)) : std::string();
    if (!tip.empty())
        for (int column = 0; column < 7; ++column)
            item->setToolTip(column, DisplayText(tip));
    // The index is taken before push_back, so it equals the result's position; rows and results
    // must be cleared together, as OpenSearch, ShowResults and RunSearch all do.
    item->setData(NameColumn, Qt::UserRole, static_cast<int>(_m_Results.size()));
    _m_Results.push_back(result);
    LVSearch->addTopLevelItem(item);
}

// Runs one search from start to end on the GUI thread, keeping the window responsive through the
// observer.
void TSearchForm::RunSearch()
{
    const TalSearchCriteria criteria = GetCriteria();
    // Invalid criteria stop here with the message Validate returns, before anything is cleared.
    const std::string refusal = TalSearchStatements::Validate(criteria);
    if (!refusal.empty())
    {
        TalMessageSink::ShowError(refusal);
        return;
    }
    // The field shows the trimmed name; the criteria already read keep the text as it was typed.
    EName->setText(QString::fromStdString(TalCatalogText::Trim(criteria.name)));

    // Local observer: each result is added as a row at once, and the stop flag is read back
    // through it.
    class Observer : public TalSearchObserver
    {
      public:
        explicit Observer(TSearchForm& form) : _m_Form(form) {}
        void OnResult(const TalSearchResult& result) override
        {
            _m_Form.AddResultRow(result);
            // Lets "Stop" be pressed between rows.
            QApplication::processEvents();
        }
        bool StopRequested() override { return _m_Form._m_StopRequested; }

      private:
        TSearchForm& _m_Form;
    } observer(*this);

    const TalBusyState busy(this);
    // The window is not modal and the main window may have turned to another
    // catalog since: the search reads its own catalog on a connection of its own.
    TalSQLiteDatabase catalog(TalSQLiteDatabase::LeaveThreadingAsIs,
                              TalSQLiteDatabase::DefaultBusyTimeout);
    // If the catalog cannot be opened, the window is left as it was: the list, the results and the
    // button states are untouched.
    try
    {
        catalog.Open(_m_SearchCatalogPath.c_str());
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.what());
        return;
    }
    // The flag is reset before the run, so a Stop pressed during an earlier search does not end
    // this one.
    _m_StopRequested = false;
    _m_Searching = true;
    SetSearching(true);
    // With updates off the list is not repainted while rows are added; they show once updates are
    // turned back on below.
    LVSearch->setUpdatesEnabled(false);
    LVSearch->clear();
    _m_Results.clear();
    if (_m_Context.wait != nullptr)
        _m_Context.wait->ShowWaitWindow();
    TalSearch::Counts counts;
    try
    {
        // TalSearch reads through the local connection and calls the observer for each row found;
        // ProcessMessagesRoutine is handed to it too.
        counts = TalSearch(&catalog, ProcessMessagesRoutine).Run(criteria, observer);
    }
    catch (const TalException& error)
    {
        // A failure undoes the same state as success does, in the same order, before showing the
        // error; the rows already added stay in the list.
        LVSearch->setUpdatesEnabled(true);
        if (_m_Context.wait != nullptr)
            _m_Context.wait->HideWaitWindow();
        _m_Searching = false;
        SetSearching(false);
        TalMessageSink::ShowError(error.what());
        return;
    }
    LVSearch->setUpdatesEnabled(true);
    if (_m_Context.wait != nullptr)
        _m_Context.wait->HideWaitWindow();
    _m_Searching = false;
    SetSearching(false);
    // The status line gets the folder and file counts the search returned.
    SBSearch->showMessage(
        QString::fromStdString(TalSearch::CountsText(counts.folders, counts.files)));
}

// Ignores null items and stored indices outside _m_Results; otherwise hands the stored result and
// the catalog it came from to the main window.
void TSearchForm::LVSearchDoubleClick(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    const int index = item->data(NameColumn, Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(_m_Results.size()))
        return;
    emit LocateResult(_m_Results[index], _m_SearchCatalogPath);
}
