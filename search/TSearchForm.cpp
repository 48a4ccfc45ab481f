#include "search/TSearchForm.h"

#include "catalog/TalSearchStatements.h"
#include "core/AttributeCode.h"
#include "core/DateTimeValue.h"
#include "core/ProcessMessages.h"
#include "core/TalBusyState.h"
#include "core/TalCatalogText.h"
#include "core/TalDisplayText.h"
#include "platform/TalMessageSink.h"
#include "platform/TalWaitIndicator.h"
#include "search/TalSearch.h"
#include "search/TalSearchResultModel.h"
#include "search/TalSearchStatus.h"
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
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <optional>

namespace
{
using Column = TalSearchResultModel::Column;

// How often a running search hands rows to the list and processes events:
// often enough for Stop and a moving bar, seldom enough to cost nothing.
constexpr std::chrono::milliseconds EventInterval{40};

std::chrono::steady_clock::time_point LastEvents;

// The search's SQLite progress routine: runs every 50 steps of a statement,
// but lets the events through only now and then, as the rows do.
int ProcessMessagesNowAndThen(void* connection)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - LastEvents < EventInterval)
        return 0;
    LastEvents = now;
    return ProcessMessagesRoutine(connection);
}

double DateTimeValue(const QDateTime& moment)
{
    return LocalDateTimeValue(moment.date().year(), moment.date().month(), moment.date().day(),
                              moment.time().msecsSinceStartOfDay());
}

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

    const QDateTime now = QDateTime::currentDateTime();
    auto* layout = new QVBoxLayout(this);
    auto* where = new QHBoxLayout;
    LSearchWhere = new QLabel("Search in catalog...", this);
    LSearchScope = new QLabel(this);
    LSearchScope->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->addWidget(LSearchWhere);
    where->addWidget(LSearchScope, 1);
    layout->addLayout(where);

    PCriteria = new QGroupBox(this);
    auto* criteria = new QGridLayout(PCriteria);
    criteria->addWidget(new QLabel("Name:", PCriteria), 0, 0);
    EName = new QLineEdit(PCriteria);
    EName->setToolTip("Enter a pattern to search with/without * and/or ?");
    criteria->addWidget(EName, 0, 1, 1, 2);
    CBSearchOnlyForFiles = new QCheckBox("Search only for files", PCriteria);
    CBSearchOnlyForFiles->setChecked(true);
    criteria->addWidget(CBSearchOnlyForFiles, 0, 3);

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

    CBAttributes = new QCheckBox("Attributes", PCriteria);
    criteria->addWidget(CBAttributes, row, 0);
    auto* attributes = new QHBoxLayout;
    const QString attributesHint =
        "Checked=Must be present, Grayed=May or may not be present, Unchecked=Must not be present";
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
    CBSizeOperation->setCurrentIndex(2);
    ESize = new QLineEdit("0", PSizeAndSort);
    CBSizeBetween = new QCheckBox("between:", PSizeAndSort);
    ESizeBegin = new QLineEdit("0", PSizeAndSort);
    ESizeEnd = new QLineEdit("0", PSizeAndSort);
    CBSizeUnit = new QComboBox(PSizeAndSort);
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
    BSearch->setDefault(true);
    for (QPushButton* button : {BSearch, BStop, BClose})
    {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(BSearch, &QPushButton::clicked, this, &TSearchForm::RunSearch);
    connect(BStop, &QPushButton::clicked, this,
            [this]
            {
                _m_StopRequested = true;
                SetSearching(false);
            });
    connect(BClose, &QPushButton::clicked, this, &QDialog::hide);

    _m_Model = new TalSearchResultModel(this);
    LVSearch = new QTreeView(this);
    LVSearch->setModel(_m_Model);
    LVSearch->setRootIsDecorated(false);
    LVSearch->setItemsExpandable(false);
    LVSearch->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LVSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    LVSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LVSearch->setSortingEnabled(false);
    LVSearch->setUniformRowHeights(true);
    const int widths[] = {160, 50, 108, 132, 48, 100, 100};
    for (int column = 0; column < TalSearchResultModel::ColumnCount; ++column)
        LVSearch->setColumnWidth(column, widths[column]);
    connect(LVSearch, &QTreeView::doubleClicked, this, &TSearchForm::LVSearchDoubleClick);
    layout->addWidget(LVSearch, 1);
    SBSearch = new QStatusBar(this);
    SBSearch->setSizeGripEnabled(false);
    PBSearch = new QProgressBar(SBSearch);
    PBSearch->setRange(0, 1000);
    PBSearch->setTextVisible(false);
    PBSearch->setMaximumWidth(200);
    PBSearch->hide();
    SBSearch->addPermanentWidget(PBSearch);
    layout->addWidget(SBSearch);

    const struct
    {
        QObject* control;
        const char* name;
    } names[] = {{LSearchWhere, "LSearchWhere"},
                 {LSearchScope, "LSearchScope"},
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
                 {SBSearch, "SBSearch"},
                 {PBSearch, "PBSearch"}};
    for (const auto& entry : names)
        entry.control->setObjectName(entry.name);
    UpdateEnabling();
}

TSearchForm::~TSearchForm() = default;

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

void TSearchForm::SetSearching(bool searching)
{
    BSearch->setEnabled(!searching);
    BClose->setEnabled(!searching);
    PCriteria->setEnabled(!searching);
    PSizeAndSort->setEnabled(!searching);
    BStop->setEnabled(searching);
}

void TSearchForm::SetLook(const Context& context)
{
    _m_Context = context;
    _m_Model->SetLook({context.icon, context.iconCache, context.dateTimeFormat, context.sizeFormat,
                       context.showItemsHint});
    // 132 pixels cut the date in most fonts; widen to the text the format gives.
    const QString sample =
        QString::fromStdString(FormatDateTimeText(44927.5, context.dateTimeFormat));
    LVSearch->setColumnWidth(Column::DateColumn,
                             std::max(132, LVSearch->fontMetrics().horizontalAdvance(sample) + 16));
}

void TSearchForm::DetachContext()
{
    Context bare;
    bare.dateTimeFormat = _m_Context.dateTimeFormat;
    bare.sizeFormat = _m_Context.sizeFormat;
    bare.showItemsHint = _m_Context.showItemsHint;
    SetLook(bare);
}

void TSearchForm::ShowScope(const Scope& scope)
{
    const bool catalogScope = scope.scope == TalSearchCriteria::CatalogScope;
    _m_SearchScope = scope.scope;
    _m_ScopeId = catalogScope ? -1 : scope.id;
    _m_ScopeVolumeId = catalogScope ? -1 : scope.volumeId;
    _m_SearchCatalogPath = scope.catalogPath;
    const char* const headings[] = {"Search in catalog...", "Search in volume...",
                                    "Search in folder..."};
    LSearchWhere->setText(headings[scope.scope >= 0 && scope.scope <= 2 ? scope.scope : 0]);

    std::string name = scope.catalogName;
    try
    {
        TalSQLiteDatabase catalog(TalSQLiteDatabase::LeaveThreadingAsIs,
                                  TalSQLiteDatabase::DefaultBusyTimeout);
        catalog.Open(_m_SearchCatalogPath.c_str());
        const std::string inside =
            TalSearchStatus::ScopeName(&catalog, _m_SearchScope, _m_ScopeId, _m_ScopeVolumeId);
        if (!inside.empty())
            name = inside;
    }
    catch (const TalException&)
    {
        // The name only labels the scope; the search itself reports what is
        // wrong with the catalog when it runs.
    }
    LSearchScope->setText(DisplayText(name));
}

void TSearchForm::OpenSearch(const Context& context, const Scope& scope)
{
    SetLook(context);
    ShowScope(scope);
    SetSearching(false);
    EName->clear();
    _m_Model->Clear();
    SBSearch->clearMessage();
    show();
    raise();
}

void TSearchForm::FollowScope(const Scope& scope)
{
    ShowScope(scope);
}

bool TSearchForm::ShowLastSearchResults()
{
    if (_m_Model->rowCount() == 0)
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

bool TSearchForm::ShowResults(const Context& context, const std::string& catalogPath,
                              const std::vector<TalSearchResult>& results,
                              const std::string& status)
{
    if (_m_Searching)
        return false;
    SetLook(context);
    _m_ResultsCatalogPath = catalogPath; // where a double click locates a result
    _m_Model->Clear();
    std::vector<TalSearchResult> rows(results);
    _m_Model->Append(rows);
    SBSearch->showMessage(QString::fromStdString(status));
    BSearch->setEnabled(false);
    PCriteria->setEnabled(false);
    PSizeAndSort->setEnabled(false);
    BClose->setEnabled(true);
    BStop->setEnabled(false);
    show();
    raise();
    return true;
}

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
    criteria.sortDescending = CBSortOrder->currentIndex() == 1;
    return criteria;
}

void TSearchForm::AddResultRow(TalSearchResult&& result)
{
    _m_PendingRows.push_back(std::move(result));
    // The first row at once, so that the list shows at once that something is found.
    if (_m_Model->rowCount() == 0 || _m_SinceFlush.elapsed() >= EventInterval.count())
        FlushResultRows();
}

void TSearchForm::SetProgress(double done)
{
    // Drawn when events are next processed, also while no row is found.
    PBSearch->setValue(static_cast<int>(done * PBSearch->maximum()));
}

void TSearchForm::FlushResultRows()
{
    _m_Model->Append(_m_PendingRows);
    LastEvents = std::chrono::steady_clock::now();
    _m_SinceFlush.start();
    // Lets "Stop" be pressed and the list be drawn while rows arrive.
    QApplication::processEvents();
}

void TSearchForm::RunSearch()
{
    const TalSearchCriteria criteria = GetCriteria();
    const std::string refusal = TalSearchStatements::Validate(criteria);
    if (!refusal.empty())
    {
        TalMessageSink::ShowError(refusal);
        return;
    }
    EName->setText(QString::fromStdString(TalCatalogText::Trim(criteria.name)));

    class Observer : public TalSearchObserver
    {
      public:
        explicit Observer(TSearchForm& form) : _m_Form(form) {}
        void OnResult(const TalSearchResult& result) override
        {
            _m_Form.AddResultRow(TalSearchResult(result));
        }
        void TakeResult(TalSearchResult&& result) override
        {
            _m_Form.AddResultRow(std::move(result));
        }
        bool StopRequested() override { return _m_Form._m_StopRequested; }
        bool WantsProgress() const override { return true; }
        void OnProgress(double done) override { _m_Form.SetProgress(done); }

      private:
        TSearchForm& _m_Form;
    } observer(*this);

    const TalBusyState busy(this);
    // The window is not modal and the main window may have turned to another
    // catalog since: the search reads its own catalog on a connection of its own.
    TalSQLiteDatabase catalog(TalSQLiteDatabase::LeaveThreadingAsIs,
                              TalSQLiteDatabase::DefaultBusyTimeout);
    try
    {
        catalog.Open(_m_SearchCatalogPath.c_str());
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.what());
        return;
    }
    _m_StopRequested = false;
    _m_Searching = true;
    SetSearching(true);
    _m_Model->Clear();
    _m_PendingRows.clear();
    _m_ResultsCatalogPath = _m_SearchCatalogPath;
    PBSearch->setValue(0);
    PBSearch->show();
    SBSearch->clearMessage();
    LastEvents = std::chrono::steady_clock::now();
    _m_SinceFlush.start();
    if (_m_Context.wait != nullptr)
        _m_Context.wait->ShowWaitWindow();
    TalSearch::Counts counts;
    std::optional<std::string> failure;
    try
    {
        counts = TalSearch(&catalog, ProcessMessagesNowAndThen).Run(criteria, observer);
    }
    catch (const TalException& error)
    {
        failure = error.what();
    }
    _m_Model->Append(_m_PendingRows);
    PBSearch->hide();
    if (_m_Context.wait != nullptr)
        _m_Context.wait->HideWaitWindow();
    _m_Searching = false;
    SetSearching(false);
    if (failure)
    {
        TalMessageSink::ShowError(*failure);
        return;
    }
    SBSearch->showMessage(QString::fromStdString(TalSearchStatus::Text(counts)));
}

void TSearchForm::LVSearchDoubleClick(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= _m_Model->rowCount())
        return;
    emit LocateResult(_m_Model->Result(index.row()), _m_ResultsCatalogPath);
}
