/*
 * Builds the export dialog, converts its controls to TalExportOptions and back, and runs one
 * export at a time inside the window. Four collapsible option groups share one panel, and only the
 * group whose header was last pressed is open. BExportClick checks the options and the target
 * file, then runs TalExport::Run on the window's own thread. During the run, a FormObserver lets
 * events through so Stop stays usable, while SetExporting, reject and closeEvent keep the window
 * from closing or starting a second export. LoadExportOptions reads options from the master
 * database, and StoreExportOptions writes them back only after such a read has succeeded.
 */
#include "export/TExportForm.h"

#include "core/TalBusyState.h"
#include "core/TalCatalogText.h"
#include "core/TalOptionGroup.h"
#include "export/TalExport.h"
#include "export/TalExportObserver.h"
#include "platform/TalMessageSink.h"
#include "platform/TalWaitIndicator.h"
#include "storage/TalException.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

namespace
{
// Filters and Extensions follow the order of FormatIndex and the radio buttons: Csv, Text, Html,
// Xml.
const char* const Filters[] = {"Csv File(*.csv)", "Text File(*.txt)", "Html File(*.html)",
                               "Xml File(*.xml)"};
const char* const Extensions[] = {".csv", ".txt", ".html", ".xml"};

QString ChooseExportFile(QWidget* parent, int formatIndex, const QString& current)
{
    // The dialog opens at the current name and returns the chosen file name, or an empty text when
    // cancelled.
    QFileDialog dialog(parent, "Export", current);
    dialog.setObjectName("SDExport");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Replacing a file is asked once, by Export, whichever way the name came.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const char* filter : Filters)
        filters << filter;
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters[formatIndex]);
    // The default suffix is given without its dot, so a name typed without an extension gets the
    // extension of the chosen format.
    dialog.setDefaultSuffix(QString(Extensions[formatIndex]).mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// An edit for one character that an option stores in one byte (up to U+00FF).
QLineEdit* CharacterEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(1);
    edit->setFixedWidth(28);
    // The pattern allows an empty text or one character from U+0001 to U+00FF. The code therefore
    // always fits one byte, and zero stays free to mean no character.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x{0001}-\\x{00FF}]?")), edit));
    return edit;
}

unsigned char CodeOf(const QLineEdit* edit)
{
    const QString text = edit->text();
    // An empty edit gives 0, and SetCode shows 0 as an empty edit, so the two round-trip: typing é
    // stores 0xE9 and later shows é again.
    if (text.isEmpty() || text.at(0).unicode() > 0xFF)
        return 0;
    return static_cast<unsigned char>(text.at(0).unicode());
}

void SetCode(QLineEdit* edit, unsigned char code)
{
    edit->setText(code == 0 ? QString() : QString(QChar(code)));
}

// The window's side of a running export: Stop and the events that let it be
// pressed. Events are processed after a folder and now and then during a long
// one, at most every Interval milliseconds.
class FormObserver : public TalExportObserver
{
  public:
    static constexpr int Interval = 25;

    explicit FormObserver(const bool& stop) : _m_Stop(stop) {}
    bool StopRequested() override
    {
        // The timer is invalid until ProcessMessages has run once, so nothing is processed here
        // before that. After that, a stop check that finds 4 * Interval = 100 ms gone since the
        // last pass lets events through first.
        if (_m_Timer.isValid() && _m_Timer.elapsed() >= 4 * Interval)
            ProcessMessages();
        // The flag is read after the events, so a Stop pressed during them is seen at once.
        return _m_Stop;
    }
    void ProcessMessages() override
    {
        // The first call always processes events; later calls do so at most every 25 ms.
        if (_m_Timer.isValid() && _m_Timer.elapsed() < Interval)
            return;
        QCoreApplication::processEvents();
        _m_Timer.start();
    }

  private:
    // This refers to the form's flag, which must outlive the observer.
    const bool& _m_Stop;
    QElapsedTimer _m_Timer;
};
} // namespace

// The controls are made before anything uses them; the first group is then opened and the buttons
// are set for an idle window.
TExportForm::TExportForm(QWidget* parent) : QDialog(parent), _m_ChooseFile(ChooseExportFile)
{
    setObjectName("TExportForm");
    setWindowTitle("Export");
    setModal(true);
    CreateControls();
    ExpandOptionGroup(0);
    SetExporting(false);
    UpdateEnabling();
}

TExportForm::~TExportForm() = default;

QWidget* TExportForm::CreateGroup(const char* name, const char* caption, std::size_t index)
{
    // The group, its header and its arrow are kept at the same index, which ExpandOptionGroup and
    // eventFilter both use.
    const TalOptionGroup made = TalOptionGroup::Create(POptions, name, caption, HeaderHeight, this);
    made.Header->setCursor(Qt::PointingHandCursor);
    OptionGroups[index] = made.Group;
    GroupHeaders[index] = made.Header;
    GroupArrows[index] = made.Arrow;
    return made.Content;
}

void TExportForm::CreateControls()
{
    // Index 0 holds the closed arrow and index 1 the open one, matching how ExpandOptionGroup
    // picks them.
    ILArrows = {TalOptionGroup::ArrowPixmap(false, palette().color(QPalette::ButtonText)),
                TalOptionGroup::ArrowPixmap(true, palette().color(QPalette::ButtonText))};
    TalOptionGroup::FollowPalette(this, &ILArrows);
    auto* main = new QVBoxLayout(this);
    // A fixed-size constraint makes the window follow its contents, so it grows and shrinks as
    // groups open and close.
    main->setSizeConstraint(QLayout::SetFixedSize);

    POptions = new QFrame(this);
    POptions->setObjectName("POptions");
    POptions->setFixedWidth(470);
    auto* groups = new QVBoxLayout(POptions);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(0);

    const auto box = [](QWidget* parent, const char* name, const char* caption, bool checked)
    {
        auto* check = new QCheckBox(caption, parent);
        check->setObjectName(name);
        check->setChecked(checked);
        return check;
    };
    const auto list = [](QWidget* parent, const char* name, QStringList items)
    {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(name);
        combo->addItems(items);
        return combo;
    };

    QWidget* content = CreateGroup("PCommonOptions", "Common export options", 0);
    {
        auto* layout = new QGridLayout(content);
        layout->setVerticalSpacing(2);
        CBFilePath = box(content, "CBFilePath", "File Path", false);
        CBLastWriteTime = box(content, "CBLastWriteTime", "Last Write Time", true);
        CBSize = box(content, "CBSize", "Size", true);
        CBAttributes = box(content, "CBAttributes", "Attributes", true);
        CBComment = box(content, "CBComment", "Comment", false);
        CBCreationTime = box(content, "CBCreationTime", "Creation Time", false);
        CBLastAccessTime = box(content, "CBLastAccessTime", "Last Access Time", false);
        CBFoldersOnly = box(content, "CBFoldersOnly", "Export only folders", false);
        const QCheckBox* order[] = {CBFilePath, CBLastWriteTime, CBSize,           CBAttributes,
                                    CBComment,  CBCreationTime,  CBLastAccessTime, CBFoldersOnly};
        // Three rows are filled column by column: Comment, at i = 4, lands in row 1, column 1, and
        // CBFoldersOnly, at i = 7, lands in row 1, column 2.
        for (int i = 0; i < 8; ++i)
            layout->addWidget(const_cast<QCheckBox*>(order[i]), i % 3, i / 3);
        auto* convert = new QHBoxLayout;
        CBConvertCommentCRLF =
            box(content, "CBConvertCommentCRLF", "For comment field, change CR/LF to: ", false);
        // Each list's position is stored as the option value and compared with
        // TalExportOptions::Other, so the items must stay in the order the options use.
        CBCommentCRLF = list(content, "CBCommentCRLF", {"CR", "LF", "TAB", "Other"});
        ECommentCRLF = CharacterEdit(content, "ECommentCRLF");
        convert->addWidget(CBConvertCommentCRLF);
        convert->addWidget(CBCommentCRLF);
        convert->addWidget(ECommentCRLF);
        convert->addStretch(1);
        layout->addLayout(convert, 3, 0, 1, 3);
        layout->setRowStretch(4, 1);
    }
    content = CreateGroup("PCsvOptions", "Csv options", 1);
    {
        auto* layout = new QGridLayout(content);
        CBCsvColumnDelimiter = list(content, "CBCsvColumnDelimiter", {",", ";", "TAB", "Other"});
        ECsvColumnDelimiter = CharacterEdit(content, "ECsvColumnDelimiter");
        CBCsvRowDelimiter = list(content, "CBCsvRowDelimiter", {"CR/LF", "CR", "LF", "Other"});
        ECsvRowDelimiter = CharacterEdit(content, "ECsvRowDelimiter");
        ECsvStringDelimiter = CharacterEdit(content, "ECsvStringDelimiter");
        // A double quote is the string delimiter until loaded options say otherwise.
        ECsvStringDelimiter->setText("\"");
        layout->addWidget(new QLabel("Column delimiter:", content), 0, 0);
        layout->addWidget(CBCsvColumnDelimiter, 0, 1);
        layout->addWidget(ECsvColumnDelimiter, 0, 2);
        layout->addWidget(new QLabel("Row delimiter:", content), 1, 0);
        layout->addWidget(CBCsvRowDelimiter, 1, 1);
        layout->addWidget(ECsvRowDelimiter, 1, 2);
        layout->addWidget(new QLabel("String delimiter:", content), 2, 0);
        layout->addWidget(ECsvStringDelimiter, 2, 1, Qt::AlignLeft);
        layout->setColumnStretch(3, 1);
        layout->setRowStretch(3, 1);
    }
    content = CreateGroup("PHtmlOptions", "Html options", 2);
    {
        auto* layout = new QVBoxLayout(content);
        layout->addWidget(new QLabel("Export with the pages:", content));
        CBHtmlImages = box(content, "CBHtmlImages", "Images", true);
        CBHtmlArchiveFileList = box(content, "CBHtmlArchiveFileList", "Archive Files List", true);
        layout->addWidget(CBHtmlImages);
        layout->addWidget(CBHtmlArchiveFileList);
        layout->addStretch(1);
    }
    content = CreateGroup("PXmlOptions", "Xml options", 3);
    {
        auto* layout = new QVBoxLayout(content);
        // "&&" shows one ampersand; a single one would mark a shortcut letter.
        CBXmlEscape = box(content, "CBXmlEscape", "Escape && < > ' \"", true);
        CBXmlEscapeComment = box(content, "CBXmlEscapeComment", "Escape comment", true);
        layout->addWidget(CBXmlEscape);
        layout->addWidget(CBXmlEscapeComment);
        layout->addStretch(1);
    }
    for (QWidget* group : OptionGroups)
        groups->addWidget(group);
    main->addWidget(POptions);

    GBExportAs = new QGroupBox("Export", this);
    GBExportAs->setObjectName("GBExportAs");
    auto* formats = new QHBoxLayout(GBExportAs);
    auto* exclusive = new QButtonGroup(GBExportAs);
    // Each entry refers to the member pointer itself, so the loop below fills RBCsv through RBXml.
    const struct
    {
        QRadioButton*& button;
        const char* name;
        const char* caption;
        const char* extension;
    } radios[] = {{RBCsv, "RBCsv", "As Csv", ".csv"},
                  {RBText, "RBText", "As Text", ".txt"},
                  {RBHtml, "RBHtml", "As Html", ".html"},
                  {RBXml, "RBXml", "As Xml", ".xml"}};
    for (const auto& radio : radios)
    {
        radio.button = new QRadioButton(radio.caption, GBExportAs);
        radio.button->setObjectName(radio.name);
        exclusive->addButton(radio.button);
        formats->addWidget(radio.button);
        const char* extension = radio.extension;
        // Picking a format changes the extension of the typed name to match. The captured pointer
        // points at a string literal, so it stays valid for as long as the connection exists.
        connect(radio.button, &QRadioButton::clicked, this,
                [this, extension] { ReplaceExtension(extension); });
    }
    RBCsv->setChecked(true);
    main->addWidget(GBExportAs);

    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel("File name:", this));
    EFileName = new QLineEdit(this);
    EFileName->setObjectName("EFileName");
    file->addWidget(EFileName, 1);
    BSelectFile = new QPushButton("...", this);
    BSelectFile->setObjectName("BSelectFile");
    BSelectFile->setFixedWidth(32);
    file->addWidget(BSelectFile);
    main->addLayout(file);
    LResult = new QLabel(this);
    LResult->setObjectName("LResult");
    LResult->setWordWrap(true);
    LResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    main->addWidget(LResult);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BExport = new QPushButton("Export", this);
    BStop = new QPushButton("Stop", this);
    BClose = new QPushButton("Close", this);
    for (auto [button, name] :
         {std::pair{BExport, "BExport"}, std::pair{BStop, "BStop"}, std::pair{BClose, "BClose"}})
    {
        button->setObjectName(name);
        // Return in an edit must not start an export.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    main->addLayout(buttons);

    for (QCheckBox* check : {CBConvertCommentCRLF})
        connect(check, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    for (QComboBox* combo : {CBCommentCRLF, CBCsvColumnDelimiter, CBCsvRowDelimiter})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabling(); });
    connect(BSelectFile, &QPushButton::clicked, this, [this] { BSelectFileClick(); });
    connect(BExport, &QPushButton::clicked, this, [this] { BExportClick(); });
    connect(BStop, &QPushButton::clicked, this, [this] { BStopClick(); });
    connect(BClose, &QPushButton::clicked, this, [this] { reject(); });
}

bool TExportForm::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a header, or on a widget directly inside one such as its arrow, opens that group.
    // The event still goes on to the base filter and is not consumed.
    if (event->type() == QEvent::MouseButtonPress)
        for (std::size_t i = 0; i < GroupHeaders.size(); ++i)
            if (watched == GroupHeaders[i] || watched->parent() == GroupHeaders[i])
                ExpandOptionGroup(i);
    return QDialog::eventFilter(watched, event);
}

void TExportForm::ExpandOptionGroup(std::size_t index)
{
    // Pressing the open group's header again, or passing an index out of range, changes nothing.
    if (index == _m_OpenGroup || index >= OptionGroups.size())
        return;
    for (std::size_t i = 0; i < OptionGroups.size(); ++i)
    {
        const bool open = i == index;
        GroupArrows[i]->setPixmap(ILArrows[open ? 1 : 0]);
        // Only the open group gets its full height; the others shrink to their header.
        OptionGroups[i]->setFixedHeight(open ? OpenGroupHeight : HeaderHeight);
        // A closed group's controls are out of reach of the Tab key too.
        OptionGroups[i]
            ->findChild<QWidget*>(OptionGroups[i]->objectName() + "Content")
            ->setVisible(open);
    }
    _m_OpenGroup = index;
}

void TExportForm::UpdateEnabling()
{
    const bool convert = CBConvertCommentCRLF->isChecked();
    CBCommentCRLF->setEnabled(convert);
    // A character edit is enabled only when its list is at Other, and the comment edit only while
    // conversion is on.
    ECommentCRLF->setEnabled(convert && CBCommentCRLF->currentIndex() == TalExportOptions::Other);
    ECsvColumnDelimiter->setEnabled(CBCsvColumnDelimiter->currentIndex() ==
                                    TalExportOptions::Other);
    ECsvRowDelimiter->setEnabled(CBCsvRowDelimiter->currentIndex() == TalExportOptions::Other);
}

int TExportForm::FormatIndex() const
{
    // When no button is checked, this falls back to 0, Csv.
    return RBText->isChecked() ? 1 : RBHtml->isChecked() ? 2 : RBXml->isChecked() ? 3 : 0;
}

void TExportForm::ReplaceExtension(const char* extension)
{
    const QString name = EFileName->text();
    // A name made only of blanks is cleared rather than given an extension.
    if (name.trimmed().isEmpty())
    {
        EFileName->clear();
        return;
    }
    const qsizetype slash = name.lastIndexOf('/');
    const qsizetype dot = name.lastIndexOf('.');
    // Only a dot after the last slash counts as an extension. C:/out/list.csv becomes
    // C:/out/list.txt for Text, while C:/out.d/list, which has no dot after its slash, stays as it
    // is.
    if (dot > slash)
        EFileName->setText(name.left(dot) + extension);
}

void TExportForm::BSelectFileClick()
{
    // The trimmed current name is where the dialog starts, and an empty answer from a cancel keeps
    // the name.
    const QString chosen = _m_ChooseFile(this, FormatIndex(), EFileName->text().trimmed());
    if (!chosen.trimmed().isEmpty())
        EFileName->setText(chosen.trimmed());
}

TalExportOptions TExportForm::GetExportOptions() const
{
    TalExportOptions options;
    options.FilePath = CBFilePath->isChecked();
    options.LastWriteTime = CBLastWriteTime->isChecked();
    options.Size = CBSize->isChecked();
    options.Attributes = CBAttributes->isChecked();
    options.Comment = CBComment->isChecked();
    options.CreationTime = CBCreationTime->isChecked();
    options.LastAccessTime = CBLastAccessTime->isChecked();
    options.ExportOnlyFolders = CBFoldersOnly->isChecked();
    options.ConvertCommentCRLF = CBConvertCommentCRLF->isChecked();
    options.CommentCRLF = CBCommentCRLF->currentIndex();
    options.CommentCRLFChar = CodeOf(ECommentCRLF);
    options.HtmlImages = CBHtmlImages->isChecked();
    options.HtmlArchiveFilesList = CBHtmlArchiveFileList->isChecked();
    options.CsvColumnDelimiter = CBCsvColumnDelimiter->currentIndex();
    options.CsvColumnDelimiterChar = CodeOf(ECsvColumnDelimiter);
    options.CsvRowDelimiter = CBCsvRowDelimiter->currentIndex();
    options.CsvRowDelimiterChar = CodeOf(ECsvRowDelimiter);
    options.CsvStringDelimiter = CodeOf(ECsvStringDelimiter);
    options.XmlEscape = CBXmlEscape->isChecked();
    options.XmlEscapeComment = CBXmlEscapeComment->isChecked();
    options.ExportAs = static_cast<TalExportOptions::Format>(FormatIndex());
    // Blanks around the typed name are dropped before the name is validated or used.
    options.FileName = TalCatalogText::Trim(EFileName->text().toStdString());
    return options;
}

void TExportForm::SetExportOptions(const TalExportOptions& options)
{
    CBFilePath->setChecked(options.FilePath);
    CBLastWriteTime->setChecked(options.LastWriteTime);
    CBSize->setChecked(options.Size);
    CBAttributes->setChecked(options.Attributes);
    CBComment->setChecked(options.Comment);
    CBCreationTime->setChecked(options.CreationTime);
    CBLastAccessTime->setChecked(options.LastAccessTime);
    CBFoldersOnly->setChecked(options.ExportOnlyFolders);
    CBConvertCommentCRLF->setChecked(options.ConvertCommentCRLF);
    CBCommentCRLF->setCurrentIndex(options.CommentCRLF);
    SetCode(ECommentCRLF, options.CommentCRLFChar);
    CBHtmlImages->setChecked(options.HtmlImages);
    CBHtmlArchiveFileList->setChecked(options.HtmlArchiveFilesList);
    CBCsvColumnDelimiter->setCurrentIndex(options.CsvColumnDelimiter);
    SetCode(ECsvColumnDelimiter, options.CsvColumnDelimiterChar);
    CBCsvRowDelimiter->setCurrentIndex(options.CsvRowDelimiter);
    SetCode(ECsvRowDelimiter, options.CsvRowDelimiterChar);
    SetCode(ECsvStringDelimiter, options.CsvStringDelimiter);
    CBXmlEscape->setChecked(options.XmlEscape);
    CBXmlEscapeComment->setChecked(options.XmlEscapeComment);
    QRadioButton* const formats[] = {RBCsv, RBText, RBHtml, RBXml};
    // ExportAs indexes the radios in Csv, Text, Html, Xml order, the same order FormatIndex
    // returns.
    formats[static_cast<int>(options.ExportAs)]->setChecked(true);
    EFileName->setText(QString::fromStdString(options.FileName));
    // This runs once more at the end because a control whose value did not change sends no signal
    // to update the enabling.
    UpdateEnabling();
}

void TExportForm::LoadExportOptions()
{
    // Loading happens only once, and a window without a master database keeps its control
    // defaults.
    if (_m_OptionsLoaded || _m_Context.masterDatabase == nullptr)
        return;
    try
    {
        // Load receives the controls' current values, and the controls change only when it reports
        // success.
        TalExportOptions options = GetExportOptions();
        if (options.Load(_m_Context.masterDatabase))
            SetExportOptions(options);
        // This is set only when no exception came, so StoreExportOptions never writes over options
        // that could not be read.
        _m_OptionsLoaded = true;
    }
    catch (const TalException& error)
    {
        // The window opens with its controls as they are; the next export tries again.
        TalMessageSink::ShowError(error.GetMessage());
    }
}

void TExportForm::StoreExportOptions()
{
    // Nothing is stored before a load has succeeded, so the defaults never replace the saved
    // options.
    if (!_m_OptionsLoaded || _m_Context.masterDatabase == nullptr)
        return;
    try
    {
        GetExportOptions().Store(_m_Context.masterDatabase);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
    }
}

void TExportForm::SetExporting(bool exporting)
{
    _m_Exporting = exporting;
    // While exporting, every control except Stop is disabled, Close included, and reject relies on
    // that.
    for (QWidget* control : {static_cast<QWidget*>(BExport), static_cast<QWidget*>(BClose),
                             POptions, static_cast<QWidget*>(GBExportAs),
                             static_cast<QWidget*>(EFileName), static_cast<QWidget*>(BSelectFile)})
        control->setEnabled(!exporting);
    BStop->setEnabled(exporting);
}

void TExportForm::BExportClick()
{
    // A click during a run, or with no catalog open, does nothing.
    if (_m_Exporting || _m_Context.catalogDatabase == nullptr)
        return;
    TalExportJob job;
    job.Options = GetExportOptions();
    // A non-empty text is the reason the export is refused; it is shown to the user and nothing is
    // written.
    const std::string refusal =
        TalExport::Validate(job.Options, _m_Context.volumeId, _m_Context.folderId);
    if (!refusal.empty())
    {
        TalMessageSink::ShowError(refusal);
        return;
    }
    job.Catalog = _m_Context.catalogDatabase;
    job.Master = _m_Context.masterDatabase;
    // The job, now with its databases set, is checked once more, and a non-empty answer is again a
    // refusal shown to the user.
    const std::string databaseFile = TalExport::FileRefusal(job);
    if (!databaseFile.empty())
    {
        TalMessageSink::ShowError(databaseFile);
        return;
    }
    std::error_code error;
    // The absolute path is only for the question and the result text; the job keeps the name as
    // typed.
    std::filesystem::path written = std::filesystem::absolute(job.Options.FileName, error);
    if (error)
        written = job.Options.FileName; // no working folder to complete it with
    // An existing file is replaced only after the user agrees, and answering No leaves the window
    // as it was, label included.
    if (std::filesystem::exists(written, error) &&
        !TalMessageSink::AskYesNo("Export", "Replace \"" + written.string() +
                                                "\"? A file of that name is there already."))
        return;
    LResult->clear();
    // From the first step only this window hears input: its Stop works, nothing else starts.
    const TalBusyState busy(this);
    // The observer refers to _m_StopRequested, so the reset below applies to this run.
    FormObserver observer(_m_StopRequested);
    job.VolumeId = _m_Context.volumeId;
    job.FolderId = _m_Context.folderId;
    job.DateTimeFormat = _m_Context.dateTimeFormat;
    job.Observer = &observer;
    SetExporting(true);
    // The flag is cleared right before the run, so a Stop left over from an earlier export does
    // not end this one.
    _m_StopRequested = false;
    if (_m_Context.wait != nullptr)
        _m_Context.wait->ShowWaitWindow();
    // The export runs here, on the window's thread, and returns only when it ends; meanwhile the
    // observer lets events through.
    const TalExport::Outcome outcome = TalExport::Run(job);
    if (_m_Context.wait != nullptr)
        _m_Context.wait->HideWaitWindow();
    // The controls are given back before the result is shown, and any outcome other than the two
    // below leaves the label empty.
    SetExporting(false);
    // Said in the window, which stays open: no box to click away after every export.
    if (outcome == TalExport::Outcome::Completed)
        LResult->setText("Exported to " + QString::fromStdString(written.string()));
    else if (outcome == TalExport::Outcome::Stopped)
        LResult->setText("Stopped: " + QString::fromStdString(written.string()) +
                         " holds what was written");
}

// The Close button connects to this too, so both it and Escape go through the check.
void TExportForm::reject()
{
    // Escape closes the window only while "Close" could.
    if (BClose->isEnabled())
        QDialog::reject();
}

void TExportForm::closeEvent(QCloseEvent* event)
{
    // The export runs in this window's event passes: it has to end first.
    if (_m_Exporting)
    {
        // Ignoring the event keeps the window open until the export has ended.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
