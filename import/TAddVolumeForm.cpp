/*
 * Builds the "Add new volume" window: a left column that picks the place (disk combo, path edit
 * with a browse button, folder list) and a right column with the volume name, eight collapsible
 * option groups, the Start, Stop and Close buttons and the progress lines. CreateGroup records
 * each group at its index in _m_Groups, _m_GroupContents, _m_GroupHeaders and GroupArrows, so the
 * four arrays share one order that eventFilter, FitOptionGroups and ExpandOptionGroup walk. Only
 * one group is open at a time, and GBImportOptions gets a fixed height sized for exactly that. The
 * constructor has to call CreateControls first, because the other setup steps read the arrays and
 * widgets it fills. Number edits send their focus-out through eventFilter to ValidateNumberEdit.
 */
#include "import/TAddVolumeForm.h"

#include "core/TalOptionGroup.h"
#include "import/TalFolderList.h"
#include "import/TalProgressDisplay.h"
#include "import/TalUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// Height of a closed group, which is its header strip alone; it also enters the fixed height of
// GBImportOptions.
constexpr int HeaderHeight = 18;
// Height of the one open group, header included, because ExpandOptionGroup sets it on the whole
// group widget.
constexpr int OpenGroupHeight = 176;

// The caption is read as UTF-8, and the parent widget takes ownership of the label.
QLabel* Label(QWidget* parent, const char* caption)
{
    return new QLabel(QString::fromUtf8(caption), parent);
}
} // namespace

// The order matters: CreateControls fills the group arrays, FitOptionGroups reads the content size
// hints, and ExpandOptionGroup opens the description group at index 0. _m_OpenArrow is still null
// here, so the early return in ExpandOptionGroup cannot skip this first opening.
TAddVolumeForm::TAddVolumeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("TAddVolumeForm");
    setWindowTitle("Add new volume");
    setWindowFlag(Qt::Tool);
    setModal(true);
    CreateControls();
    FitOptionGroups();
    ExpandOptionGroup(PDescription, GroupArrows[0]);
    SetIdle(true);
}

TAddVolumeForm::~TAddVolumeForm() = default;

// Every box made here starts checked. The hint text becomes its tooltip.
QCheckBox* TAddVolumeForm::CreateCheckBox(QWidget* parent, const char* name, const char* caption,
                                          const char* hint)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    box->setToolTip(QString::fromUtf8(hint));
    box->setChecked(true);
    return box;
}

// The edit is 44 pixels wide, and the form filters its events so that losing focus validates it.
// The up-down starts with the limits' Minimum, Maximum and Initial. It goes back through the
// upDown reference, so the caller's member is set, and its parent is the group content rather than
// the edit.
QLineEdit* TAddVolumeForm::CreateNumberEdit(QWidget* parent, const char* name, const char* hint,
                                            const TalImportOptions::Limits& limits,
                                            TalUpDown*& upDown, const char* upDownName,
                                            const char* upDownHint)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(QString::fromUtf8(hint));
    edit->setFixedWidth(44);
    edit->installEventFilter(this);
    upDown = new TalUpDown(edit, limits.Minimum, limits.Maximum, limits.Initial, parent);
    upDown->setObjectName(upDownName);
    upDown->setToolTip(QString::fromUtf8(upDownHint));
    return edit;
}

// The text and HTML groups differ only in their names: a box, then
// "Import N lines of text".
void TAddVolumeForm::CreateLinesGroup(QWidget* content, const char* kind, const char* lowerKind,
                                      const TalImportOptions::Limits& limits, QCheckBox*& box,
                                      QLineEdit*& edit, TalUpDown*& upDown)
{
    // Copies go into std::string so that "+" can build the object names. For example, kind "Text"
    // gives "CBTextDescription", "ETextLines" and "UDTextLines". The c_str() temporaries last
    // until the end of each full call.
    const std::string name(kind);
    const std::string lower(lowerKind);
    auto* layout = new QGridLayout(content);
    box = CreateCheckBox(
        content, ("CB" + name + "Description").c_str(),
        ("Import " + lower + " file content").c_str(),
        ("When checked a few lines from " + lower + " files will be imported").c_str());
    edit = CreateNumberEdit(content, ("E" + name + "Lines").c_str(),
                            "Number of lines to be imported", limits, upDown,
                            ("UD" + name + "Lines").c_str(), "Increase/decrease number of lines");
    // The box spans all four columns of row 0. Row 1 holds the label, edit, up-down and trailing
    // label. The row 2 stretch pushes the rows up, and the column 3 stretch keeps the number
    // columns at their natural width.
    layout->addWidget(box, 0, 0, 1, 4);
    layout->addWidget(Label(content, "Import"), 1, 0);
    layout->addWidget(edit, 1, 1);
    layout->addWidget(upDown, 1, 2);
    layout->addWidget(Label(content, "lines of text"), 1, 3);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(3, 1);
}

// Each index from 0 to 7 must be used exactly once. A slot left unused stays null, and
// FitOptionGroups and ExpandOptionGroup dereference every slot.
QWidget* TAddVolumeForm::CreateGroup(QWidget* parent, const char* name, const char* caption,
                                     std::size_t index, QWidget*& content)
{
    const TalOptionGroup made =
        TalOptionGroup::Create(parent, name, QString::fromUtf8(caption), HeaderHeight, this);
    // Tab and clicks can focus the header. eventFilter opens the group when its header gains
    // focus.
    made.Header->setFocusPolicy(Qt::StrongFocus);
    content = made.Content;
    _m_Groups[index] = made.Group;
    _m_GroupContents[index] = made.Content;
    _m_GroupHeaders[index] = made.Header;
    GroupArrows[index] = made.Arrow;
    return made.Group;
}

void TAddVolumeForm::CreateControls()
{
    // ILArrows must be filled before any group exists, because the constructor's ExpandOptionGroup
    // call sets these pixmaps on the arrows.
    ILArrows = {TalOptionGroup::ArrowPixmap(false, palette().color(QPalette::ButtonText)),
                TalOptionGroup::ArrowPixmap(true, palette().color(QPalette::ButtonText))};
    TalOptionGroup::FollowPalette(this, &ILArrows);

    auto* main = new QHBoxLayout(this);
    // The window takes the layout's size hint and cannot be resized by the user.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Left: where to import from.
    auto* left = new QVBoxLayout;
    left->addWidget(Label(this, "Chose a disk or directory:"));
    DCB = new QComboBox(this);
    DCB->setObjectName("DCB");
    DCB->setToolTip("Select disk");
    DCB->setFixedWidth(240);
    left->addWidget(DCB);
    auto* pathRow = new QHBoxLayout;
    EPath = new QLineEdit(this);
    EPath->setObjectName("EPath");
    EPath->setToolTip("The chosen folder: type or paste another path and press Enter");
    BBrowse = new QToolButton(this);
    BBrowse->setObjectName("BBrowse");
    BBrowse->setText("...");
    BBrowse->setToolTip("Choose a folder in the folder dialog");
    pathRow->addWidget(EPath, 1);
    pathRow->addWidget(BBrowse);
    left->addLayout(pathRow);
    DLB = new TalFolderList(this);
    DLB->setObjectName("DLB");
    DLB->setToolTip("Chose folder");
    DLB->setFixedSize(240, 380);
    left->addWidget(DLB, 1);
    main->addLayout(left);

    // Right: name, options, buttons and progress.
    auto* right = new QVBoxLayout;
    right->addWidget(Label(this, "Volume name:"));
    EVolumeName = new QLineEdit(this);
    EVolumeName->setObjectName("EVolumeName");
    EVolumeName->setToolTip("Enter volume name");
    right->addWidget(EVolumeName);
    right->addWidget(Label(this, "Import options:"));

    GBImportOptions = new QGroupBox(this);
    GBImportOptions->setObjectName("GBImportOptions");
    // 330 is the starting width. FitOptionGroups may widen it once every group content exists.
    GBImportOptions->setFixedWidth(330);
    auto* groups = new QVBoxLayout(GBImportOptions);
    groups->setContentsMargins(2, 2, 2, 2);
    groups->setSpacing(0);
    // Each CreateGroup call below sets this through its reference to the new group's content
    // widget.
    QWidget* content = nullptr;

    PDescription = CreateGroup(GBImportOptions, "PDescription", "Volume description", 0, content);
    {
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        MVolumeComment = new QPlainTextEdit(content);
        MVolumeComment->setObjectName("MVolumeComment");
        MVolumeComment->setToolTip("Enter volume description");
        MVolumeComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The comment gives up height so that the box below it shows whole.
        MVolumeComment->setMinimumHeight(40);
        layout->addWidget(MVolumeComment, 1);
        CBChecksums = CreateCheckBox(
            content, "CBChecksums", "Checksums",
            "When checked the XXH3-128 checksum of every file is stored (every byte is read)");
        layout->addWidget(CBChecksums);
        CBCrossFileSystems = CreateCheckBox(
            content, "CBCrossFileSystems", "Include other file systems",
            "When checked file systems mounted inside the folder are walked too (never /proc, "
            "/sys and the other pseudo file systems of the kernel); otherwise each is recorded as "
            "an empty folder");
        layout->addWidget(CBCrossFileSystems);
    }
    groups->addWidget(PDescription);

    PImage = CreateGroup(GBImportOptions, "PImage", "Image files", 1, content);
    {
        auto* layout = new QGridLayout(content);
        CBImageDescription =
            CreateCheckBox(content, "CBImageDescription", "Import image description",
                           "When checked images description will be imported");
        CBImageThumbnail = CreateCheckBox(content, "CBImageThumbnail", "Import image thumbnail",
                                          "When checked image thumbnail will be imported");
        EImageThumbnailSize =
            CreateNumberEdit(content, "EImageThumbnailSize", "Thumbnail size in pixels",
                             TalImportOptions::ImageThumbnailSizeLimits, UDImageThumbnailSize,
                             "UDImageThumbnailSize", "Increase/decrease thumbnail size");
        LImageThumbnailSize = Label(content, "x128 pixels");
        LImageThumbnailSize->setObjectName("LImageThumbnailSize");
        layout->addWidget(CBImageDescription, 0, 0, 1, 4);
        layout->addWidget(CBImageThumbnail, 1, 0, 1, 4);
        layout->addWidget(Label(content, "Maximum thumbnail size:"), 2, 0);
        layout->addWidget(EImageThumbnailSize, 2, 1);
        layout->addWidget(UDImageThumbnailSize, 2, 2);
        layout->addWidget(LImageThumbnailSize, 2, 3);
        layout->setRowStretch(3, 1);
        layout->setColumnStretch(3, 1);
    }
    groups->addWidget(PImage);

    PMedia = CreateGroup(GBImportOptions, "PMedia", "Media files", 2, content);
    {
        auto* layout = new QGridLayout(content);
        CBMediaDescription =
            CreateCheckBox(content, "CBMediaDescription", "Import media file description",
                           "When checked movie description will be imported");
        CBMediaThumbnail = CreateCheckBox(content, "CBMediaThumbnail", "Import movies thumbnails",
                                          "Import few frames from avi files (only if the "
                                          "coresponding codecs are properly registered)");
        EMediaThumbnailCount =
            CreateNumberEdit(content, "EMediaThumbnailCount", "Number of frames to be imported",
                             TalImportOptions::MediaThumbnailCountLimits, UDMediaThumbnailCount,
                             "UDMediaThumbnailCount", "Increase/decrease number of frames");
        EMediaThumbnailSize =
            CreateNumberEdit(content, "EMediaThumbnailSize", "Frame thumbnail size in pixels",
                             TalImportOptions::MediaThumbnailSizeLimits, UDMediaThumbnailSize,
                             "UDMediaThumbnailSize", "Increase/decrease frame thumbnail size");
        LMediaThumbnailSize = Label(content, "x128 pixels");
        LMediaThumbnailSize->setObjectName("LMediaThumbnailSize");
        layout->addWidget(CBMediaDescription, 0, 0, 1, 4);
        layout->addWidget(CBMediaThumbnail, 1, 0, 1, 4);
        layout->addWidget(Label(content, "Import "), 2, 0);
        layout->addWidget(EMediaThumbnailCount, 2, 1);
        layout->addWidget(UDMediaThumbnailCount, 2, 2);
        layout->addWidget(Label(content, "frames from movie"), 2, 3);
        layout->addWidget(Label(content, "Maximum thumbnail size:"), 3, 0);
        layout->addWidget(EMediaThumbnailSize, 3, 1);
        layout->addWidget(UDMediaThumbnailSize, 3, 2);
        layout->addWidget(LMediaThumbnailSize, 3, 3);
        layout->setRowStretch(4, 1);
        layout->setColumnStretch(3, 1);
    }
    groups->addWidget(PMedia);

    PText = CreateGroup(GBImportOptions, "PText", "Text files", 3, content);
    // The text group is built by the shared lines builder, with kind "Text" and the text line
    // limits.
    CreateLinesGroup(content, "Text", "text", TalImportOptions::TextLinesLimits, CBTextDescription,
                     ETextLines, UDTextLines);
    groups->addWidget(PText);

    PPdf = CreateGroup(GBImportOptions, "PPdf", "Pdf files", 4, content);
    {
        auto* layout = new QVBoxLayout(content);
        CBPdfDescription =
            CreateCheckBox(content, "CBPdfDescription", "Import pdf file informations",
                           "When checked pdf description will be imported");
        layout->addWidget(CBPdfDescription);
        layout->addStretch(1);
    }
    groups->addWidget(PPdf);

    PApp = CreateGroup(GBImportOptions, "PApp", "Application files", 5, content);
    {
        auto* layout = new QVBoxLayout(content);
        CBApplicationDescription = CreateCheckBox(
            content, "CBApplicationDescription", "Import application file version informations",
            "When checked executable description will be imported");
        layout->addWidget(CBApplicationDescription);
        layout->addStretch(1);
    }
    groups->addWidget(PApp);

    PHtml = CreateGroup(GBImportOptions, "PHtml", "Html files", 6, content);
    // Same builder as the text group, with kind "Html", so its controls come out as
    // CBHtmlDescription, EHtmlLines and UDHtmlLines.
    CreateLinesGroup(content, "Html", "html", TalImportOptions::HtmlLinesLimits, CBHtmlDescription,
                     EHtmlLines, UDHtmlLines);
    groups->addWidget(PHtml);

    PArchive = CreateGroup(GBImportOptions, "PArchive", "Archive files", 7, content);
    {
        auto* layout = new QVBoxLayout(content);
        CBArchiveComment =
            CreateCheckBox(content, "CBArchiveComment", "Import archive file comment",
                           "When checked archive comment will be imported");
        CBZipArchive = CreateCheckBox(content, "CBZipArchive", "Zip/Jar archives",
                                      "Import zip and jar archives");
        CBRarArchive =
            CreateCheckBox(content, "CBRarArchive", "Rar archives", "Import rar archives");
        CBIsoArchive =
            CreateCheckBox(content, "CBIsoArchive", "Iso archives", "Import iso archives");
        CBTarArchive =
            CreateCheckBox(content, "CBTarArchive", "Tar archives", "Import tar archives");
        CBOtherArchive = CreateCheckBox(content, "CBOtherArchive", "7z, cpio, deb, rpm and others",
                                        "Import 7z, cpio, ar, deb, rpm, cab, lha and xar archives");
        layout->addWidget(CBArchiveComment);
        layout->addWidget(Label(content, "Import files list for:"));
        // Two columns, so that the fifth kind fits the open group's height.
        auto* kinds = new QGridLayout;
        kinds->setContentsMargins(16, 0, 0, 0);
        kinds->addWidget(CBZipArchive, 0, 0);
        kinds->addWidget(CBRarArchive, 0, 1);
        kinds->addWidget(CBIsoArchive, 1, 0);
        kinds->addWidget(CBTarArchive, 1, 1);
        kinds->addWidget(CBOtherArchive, 2, 0, 1, 2);
        layout->addLayout(kinds);
        layout->addStretch(1);
    }
    groups->addWidget(PArchive);
    // The trailing stretch keeps the groups packed at the top.
    groups->addStretch(1);
    // The frame's own insets count too, or the open group's last line hides under the next header.
    const QMargins frame = GBImportOptions->contentsMargins();
    // The 4 is the 2-pixel top and bottom margins of the groups layout. With one of eight groups
    // open, 7 × 18 + 176 + 4 = 306, plus the frame insets.
    GBImportOptions->setFixedHeight(7 * HeaderHeight + OpenGroupHeight + 4 + frame.top() +
                                    frame.bottom());
    right->addWidget(GBImportOptions);

    auto* buttons = new QHBoxLayout;
    BStart = new QPushButton("Start", this);
    BStart->setObjectName("BStart");
    BStart->setToolTip("Start volume import");
    BStop = new QPushButton("Stop", this);
    BStop->setObjectName("BStop");
    BStop->setToolTip("Stop import");
    BClose = new QPushButton("Close", this);
    BClose->setObjectName("BClose");
    BClose->setToolTip("Close this window");
    for (QPushButton* button : {BStart, BStop, BClose})
    {
        // Return in an edit must not start an import.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    right->addLayout(buttons);

    LPhase = new QLabel(this);
    LPhase->setObjectName("LPhase");
    LPhase->setToolTip("What the import is doing, and how far it is");
    // Starts with "Ready..." until the progress display writes file names.
    LFile = new QLabel("Ready...", this);
    // Shows file names, which are never markup.
    LFile->setTextFormat(Qt::PlainText);
    LFile->setObjectName("LFile");
    LFile->setToolTip("Show scaned file/folder");
    for (QLabel* line : {LPhase, LFile})
    {
        // A long text is cut, rather than widening the window while it runs.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        right->addWidget(line);
    }
    PB = new QProgressBar(this);
    PB->setObjectName("PB");
    PB->setToolTip("Show import progress");
    PB->setTextVisible(false);
    // A range of 0 to 1 at value 0 shows an empty bar. A range of 0 to 0 would show Qt's busy
    // animation instead.
    PB->setRange(0, 1);
    PB->setValue(0);
    right->addWidget(PB);
    right->addStretch(1);
    main->addLayout(right);
    // The display writes to these three widgets. Its start and finish callbacks flip SetIdle, so
    // the idle state follows the import's own start and end.
    _m_Progress = std::make_unique<TalProgressDisplay>(LPhase, LFile, PB);
    _m_Progress->OnStarted = [this] { SetIdle(false); };
    _m_Progress->OnFinished = [this] { SetIdle(true); };

    // Enabling rules run on clicks and on changes the program makes.
    connect(CBImageDescription, &QCheckBox::toggled, this, [this] { CBImageDescriptionClick(); });
    connect(CBImageThumbnail, &QCheckBox::toggled, this, [this] { CBImageThumbnailClick(); });
    connect(CBMediaDescription, &QCheckBox::toggled, this, [this] { CBMediaDescriptionClick(); });
    connect(CBMediaThumbnail, &QCheckBox::toggled, this, [this] { CBMediaThumbnailClick(); });
    connect(CBTextDescription, &QCheckBox::toggled, this, [this] { CBTextDescriptionClick(); });
    connect(CBHtmlDescription, &QCheckBox::toggled, this, [this] { CBHtmlDescriptionClick(); });
    connect(CBArchiveComment, &QCheckBox::toggled, this, [this] { CBArchiveCommentClick(); });
    // textChanged also fires on setText, so the label follows values the program sets as well as
    // typing. For example, "96" shows "x96 pixels".
    connect(EImageThumbnailSize, &QLineEdit::textChanged, this,
            [this](const QString& text) { LImageThumbnailSize->setText("x" + text + " pixels"); });
    connect(EMediaThumbnailSize, &QLineEdit::textChanged, this,
            [this](const QString& text) { LMediaThumbnailSize->setText("x" + text + " pixels"); });

    connect(DCB, &QComboBox::currentIndexChanged, this, [this] { DCBChange(); });
    connect(EPath, &QLineEdit::returnPressed, this, [this] { EPathEnter(); });
    connect(BBrowse, &QToolButton::clicked, this, [this] { BBrowseClick(); });
    // The folder list reports changes through a callback member, not a Qt signal.
    DLB->OnChange = [this] { DLBChange(); };
    connect(BStart, &QPushButton::clicked, this, [this] { BStartClick(); });
    connect(BStop, &QPushButton::clicked, this, [this] { BStopClick(); });
    // Close takes the overridden reject, the same path Escape takes in a QDialog.
    connect(BClose, &QPushButton::clicked, this, [this] { reject(); });
}

// A watched object belongs to a group when it is the header or a direct child of the header. A
// mouse press on either opens the group, but only the header itself opens it on gaining focus.
bool TAddVolumeForm::eventFilter(QObject* watched, QEvent* event)
{
    for (std::size_t i = 0; i < _m_Groups.size(); ++i)
    {
        const bool header = watched == _m_GroupHeaders[i];
        const bool part = header || (watched->parent() == _m_GroupHeaders[i]);
        if (!part)
            continue;
        if ((header && event->type() == QEvent::FocusIn) ||
            event->type() == QEvent::MouseButtonPress)
            ExpandOptionGroup(_m_Groups[i], GroupArrows[i]);
        // Header events return here, so the number-edit checks below never see them. The event
        // still goes on to the base filter.
        return QDialog::eventFilter(watched, event);
    }
    // Losing focus checks the edit against the same limits its up-down was made with. The event is
    // then passed on as usual.
    if (event->type() == QEvent::FocusOut)
    {
        if (watched == EImageThumbnailSize)
            ValidateNumberEdit(EImageThumbnailSize, UDImageThumbnailSize,
                               TalImportOptions::ImageThumbnailSizeLimits);
        else if (watched == EMediaThumbnailCount)
            ValidateNumberEdit(EMediaThumbnailCount, UDMediaThumbnailCount,
                               TalImportOptions::MediaThumbnailCountLimits);
        else if (watched == EMediaThumbnailSize)
            ValidateNumberEdit(EMediaThumbnailSize, UDMediaThumbnailSize,
                               TalImportOptions::MediaThumbnailSizeLimits);
        else if (watched == ETextLines)
            ValidateNumberEdit(ETextLines, UDTextLines, TalImportOptions::TextLinesLimits);
        else if (watched == EHtmlLines)
            ValidateNumberEdit(EHtmlLines, UDHtmlLines, TalImportOptions::HtmlLinesLimits);
    }
    return QDialog::eventFilter(watched, event);
}

// The width is the larger of 330 and the widest content hint plus both sets of margins. For
// example, a content hint of 340 with a 1-pixel frame on each side and the 2-pixel inner margins
// gives 340 + 2 + 4 = 346.
void TAddVolumeForm::FitOptionGroups()
{
    // The width the window was drawn for, or more where the fonts need it (a
    // larger font, another style, a scaled screen): no label is ever cut.
    int width = 330;
    const QMargins frame = GBImportOptions->contentsMargins();
    const QMargins inner = GBImportOptions->layout()->contentsMargins();
    for (QWidget* content : _m_GroupContents)
        width = std::max(width, content->sizeHint().width() + frame.left() + frame.right() +
                                    inner.left() + inner.right());
    GBImportOptions->setFixedWidth(width);
}

// The caller must pass a group together with its own arrow. If the group is not in _m_Groups,
// every group closes, yet that arrow still shows as open.
void TAddVolumeForm::ExpandOptionGroup(QWidget* group, QLabel* arrow)
{
    // Clicking or focusing an already open header does nothing. On the first call _m_OpenArrow is
    // null, so nothing is skipped.
    if (arrow == _m_OpenArrow)
        return;
    // Every group is closed first and the matching one reopened, so exactly one ends up at
    // OpenGroupHeight. That is what the fixed height of GBImportOptions assumes.
    for (std::size_t i = 0; i < _m_Groups.size(); ++i)
    {
        GroupArrows[i]->setPixmap(ILArrows[0]);
        _m_Groups[i]->setFixedHeight(HeaderHeight);
        // A closed group's controls are out of reach of the Tab key too.
        _m_GroupContents[i]->setVisible(false);
        if (_m_Groups[i] == group)
        {
            _m_Groups[i]->setFixedHeight(OpenGroupHeight);
            _m_GroupContents[i]->setVisible(true);
        }
    }
    // The loop gave every arrow the closed image, so only this arrow shows open. Recording it
    // makes the next call with the same arrow return early.
    arrow->setPixmap(ILArrows[1]);
    _m_OpenArrow = arrow;
}
