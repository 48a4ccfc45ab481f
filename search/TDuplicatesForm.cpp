/*
 * A window that lets the user pick volumes from a set of catalogs and lists groups of duplicate
 * files found on them. OpenDuplicates comes first: it loads the catalog set and fills the volume
 * list, each row carrying its volume's index. Find reads the checked rows and runs
 * TalDuplicateFinder on the GUI thread, pumping events so Stop works. It keeps the result and adds
 * one top-level row per group. A group's copies are read only when it is expanded, in FillCopies,
 * and a role flag ensures each group is filled once.
 */
#include "search/TDuplicatesForm.h"

#include "core/SizeText.h"
#include "core/TalBusyState.h"
#include "core/TalDisplayText.h"
#include "platform/TalMessageSink.h"
#include "platform/TalWaitIndicator.h"
#include "storage/TalException.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The order must match the header labels set in the constructor. VolumeColumn is filled only on
// copy rows.
enum Column
{
    FileColumn,
    VolumeColumn,
    CopiesColumn,
    SizeColumn,
    WastedColumn
};
// GroupRole holds a group's index into the current result. FilledRole marks a group whose copies
// were already added.
constexpr int GroupRole = Qt::UserRole;
constexpr int FilledRole = Qt::UserRole + 1;
} // namespace

// A window of its own, minimised on its own (see TSearchForm).
TDuplicatesForm::TDuplicatesForm(QWidget* parent) : TalOperationDialog(parent, Qt::Window)
{
    setObjectName("DuplicatesForm");
    setWindowTitle("Duplicates");
    resize(760, 520);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* volumes = new QVBoxLayout;
    volumes->addWidget(new QLabel("Volumes:", this));
    LBVolumes = new QListWidget(this);
    LBVolumes->setObjectName("LBVolumes");
    LBVolumes->setMaximumHeight(110);
    volumes->addWidget(LBVolumes);
    top->addLayout(volumes, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(new QLabel("Same:", this));
    CBMatch = new QComboBox(this);
    CBMatch->setObjectName("CBMatch");
    CBMatch->addItems({"Name, extension and size", "Checksum"});
    buttons->addWidget(CBMatch);
    BFind = new QPushButton("Find", this);
    BFind->setObjectName("BFind");
    BStop = new QPushButton("Stop", this);
    BStop->setObjectName("BStop");
    BClose = new QPushButton("Close", this);
    SetCloseButton(BClose);
    BClose->setObjectName("BClose");
    for (QPushButton* button : {BFind, BStop, BClose})
    {
        // With auto-default off, a focused button does not become the dialog's default, so Enter
        // does not press Find or Close.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    top->addLayout(buttons);
    layout->addLayout(top);

    TVDuplicates = new QTreeWidget(this);
    TVDuplicates->setObjectName("TVDuplicates");
    TVDuplicates->setHeaderLabels({"File", "Volume", "Copies", "Size", "Wasted space"});
    TVDuplicates->setUniformRowHeights(true);
    TVDuplicates->setColumnWidth(FileColumn, 330);
    TVDuplicates->header()->setSectionsMovable(false);
    layout->addWidget(TVDuplicates, 1);
    SBDuplicates = new QStatusBar(this);
    SBDuplicates->setObjectName("SBDuplicates");
    SBDuplicates->setSizeGripEnabled(false);
    layout->addWidget(SBDuplicates);

    connect(BFind, &QPushButton::clicked, this, &TDuplicatesForm::Find);
    // Stop only sets a flag. The finder's progress callback reads it after pumping events.
    connect(BStop, &QPushButton::clicked, this, [this] { _m_StopRequested = true; });
    // Closing only hides the window, so the set and the last result stay until OpenDuplicates
    // replaces them.
    connect(BClose, &QPushButton::clicked, this, &QDialog::hide);
    // A group's paths are read when it is opened.
    connect(TVDuplicates, &QTreeWidget::itemExpanded, this, &TDuplicatesForm::FillCopies);
    // No set is loaded yet, so Find, the match choice and the volume list start disabled and only
    // Close is enabled.
    SetFinding(false);
}

TDuplicatesForm::~TDuplicatesForm() = default;

void TDuplicatesForm::OpenDuplicates(const std::vector<std::string>& catalogFiles,
                                     TalWaitIndicator* wait, int sizeFormat)
{
    _m_Wait = wait;
    _m_SizeFormat = sizeFormat;
    TVDuplicates->clear();
    // The result is dropped before the set because it refers to the set's volumes, for example
    // through LeftOut.
    _m_Result.reset();
    _m_Set.reset();
    LBVolumes->clear();
    SBDuplicates->clearMessage();
    // An unreadable catalog should not hide the others.
    std::vector<std::string> readable;
    for (const std::string& file : catalogFiles)
    {
        try
        {
            // Each file is opened alone first. One that throws is reported and dropped, so the
            // combined set below is built only from files that opened.
            TalCatalogSet probe({file});
            readable.push_back(file);
        }
        catch (const TalException& error)
        {
            TalMessageSink::ShowError(error.what());
        }
    }
    try
    {
        // The combined set can still throw. In that case no set is kept, and SetFinding leaves
        // Find disabled.
        _m_Set = std::make_unique<TalCatalogSet>(readable);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.what()); // the same file registered twice
        _m_Set.reset();
    }
    if (_m_Set)
        for (std::size_t v = 0; v < _m_Set->Volumes().size(); ++v)
        {
            const TalCatalogSet::Volume& volume = _m_Set->Volumes()[v];
            auto* item = new QListWidgetItem(DisplayText(_m_Set->Label(volume)) +
                                                 (volume.checksums ? "" : "  (no checksums)"),
                                             LBVolumes);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            // The row stores the volume's index in Volumes(), which Find turns back into a
            // pointer. The "(no checksums)" suffix warns that such a volume can end up among those
            // left out.
            item->setData(Qt::UserRole, static_cast<int>(v));
        }
    SetFinding(false);
    show();
    raise();
}

QString TDuplicatesForm::SizeText(std::int64_t size) const
{
    // A size format of zero or less selects the plain byte count. Any other value is passed on to
    // SizeToText.
    return QString::fromStdString(_m_SizeFormat <= 0 ? PlainSizeText(size)
                                                     : SizeToText(_m_SizeFormat, size));
}

void TDuplicatesForm::SetFinding(bool finding)
{
    // Find, the match choice and the volume list need a loaded set and no running search. Stop is
    // enabled only while searching, and Close only when not.
    const bool ready = _m_Set && !finding;
    BFind->setEnabled(ready);
    CBMatch->setEnabled(ready);
    LBVolumes->setEnabled(ready);
    BStop->setEnabled(finding);
    BClose->setEnabled(!finding);
}

void TDuplicatesForm::Find()
{
    // The re-entry guard matters because processEvents inside the search can deliver another click
    // on Find.
    if (!_m_Set || _m_Finding)
        return;
    std::vector<const TalCatalogSet::Volume*> chosen;
    for (int row = 0; row < LBVolumes->count(); ++row)
        if (LBVolumes->item(row)->checkState() == Qt::Checked)
            chosen.push_back(&_m_Set->Volumes()[LBVolumes->item(row)->data(Qt::UserRole).toInt()]);
    if (chosen.empty())
    {
        TalMessageSink::ShowError("Choose at least one volume!");
        return;
    }
    // Index 1 is "Checksum"; index 0, or any other index, means name, extension and size.
    const auto match = CBMatch->currentIndex() == 1 ? TalDuplicateFinder::Match::Checksum
                                                    : TalDuplicateFinder::Match::NameAndSize;
    const TalBusyState busy(this);
    _m_Finding = true;
    _m_StopRequested = false;
    SetFinding(true);
    TVDuplicates->clear();
    _m_Result.reset();
    SBDuplicates->showMessage("Looking for duplicates...");
    if (_m_Wait != nullptr)
        _m_Wait->ShowWaitWindow();
    try
    {
        // The finder polls this callback. Returning false once Stop was pressed lets it end early,
        // and the result then reports Stopped().
        TalDuplicateFinder finder(*_m_Set,
                                  [this]
                                  {
                                      // Lets "Stop" be pressed while the volumes are read.
                                      QApplication::processEvents();
                                      return !_m_StopRequested;
                                  });
        _m_Result = std::make_unique<TalDuplicateFinder::Result>(finder.Find(match, chosen));
    }
    catch (const TalException& error)
    {
        // The clean-up mirrors the success path, but nothing is listed: _m_Result stays empty
        // because it is assigned only when Find returns.
        if (_m_Wait != nullptr)
            _m_Wait->HideWaitWindow();
        _m_Finding = false;
        SetFinding(false);
        SBDuplicates->clearMessage();
        TalMessageSink::ShowError(error.what());
        return;
    }
    // Painting is switched off and the rows are added as one batch, so a large result does not
    // repaint once per group.
    TVDuplicates->setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> items;
    for (std::size_t g = 0; g < _m_Result->GroupCount(); ++g)
    {
        auto* item = new QTreeWidgetItem;
        // By checksum the copies may have other names: the first stands for them.
        item->setText(FileColumn, DisplayText(_m_Result->FirstName(g)));
        item->setText(CopiesColumn, QString::number(_m_Result->CopyCount(g)));
        item->setText(SizeColumn, SizeText(_m_Result->Size(g)));
        item->setText(
            WastedColumn,
            SizeText(static_cast<std::int64_t>(_m_Result->CopyCount(g) - 1) * _m_Result->Size(g)));
        for (int column : {CopiesColumn, SizeColumn, WastedColumn})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // FillCopies later reads this index to fetch the group's copies.
        item->setData(FileColumn, GroupRole, static_cast<qulonglong>(g));
        // Without this policy a childless row shows no expand arrow, so it could never be expanded
        // to trigger FillCopies.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        items.append(item);
    }
    TVDuplicates->addTopLevelItems(items);
    TVDuplicates->setUpdatesEnabled(true);
    if (_m_Wait != nullptr)
        _m_Wait->HideWaitWindow();
    _m_Finding = false;
    SetFinding(false);

    QString status = QString("%1 groups, %2 files, %3 wasted")
                         .arg(_m_Result->GroupCount())
                         .arg(_m_Result->FileCount())
                         .arg(SizeText(_m_Result->Wasted()));
    if (_m_Result->Stopped())
        status += " (stopped)";
    // Volumes the finder left out for lack of checksums are named in the status, so the user knows
    // which ones the search did not cover.
    if (!_m_Result->LeftOut().empty())
    {
        QStringList names;
        for (const TalCatalogSet::Volume* volume : _m_Result->LeftOut())
            names << DisplayText(_m_Set->Label(*volume));
        status += "; left out, no checksums: " + names.join(", ");
    }
    SBDuplicates->showMessage(status);
}

void TDuplicatesForm::FillCopies(QTreeWidgetItem* item)
{
    // Only top-level group rows are filled, each once. Copy rows, a repeated expansion, or an
    // expansion with no result return here.
    if (!_m_Result || item->parent() != nullptr || item->data(FileColumn, FilledRole).toBool())
        return;
    // The flag is set before reading, so a group whose read throws is not read again on the next
    // expansion.
    item->setData(FileColumn, FilledRole, true);
    try
    {
        const TalDuplicateFinder::Group group =
            _m_Result->GetGroup(item->data(FileColumn, GroupRole).toULongLong());
        for (const TalDuplicateFinder::Copy& copy : group.copies)
        {
            auto* child = new QTreeWidgetItem(item);
            child->setText(FileColumn, DisplayText(copy.path));
            child->setText(VolumeColumn, DisplayText(_m_Set->Label(*copy.volume)));
            child->setToolTip(FileColumn, DisplayText(copy.path));
        }
        // Only when the group carries a checksum does it become the group row's tooltip.
        if (!group.checksum.empty())
            item->setToolTip(FileColumn, QString::fromStdString(group.checksum));
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.what());
    }
}
