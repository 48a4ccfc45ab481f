/*
 * Tests of the add-volume window that drive TAddVolumeForm the way a user would, through its
 * widgets: clicking boxes, group arrows and buttons, typing into edits and moving focus. Each test
 * then checks what the window shows and what reached the catalog (through ImportFixture) or the
 * settings database (through Master). MessageRecorder collects the messages the window raises, and
 * Texts flattens them for comparison. A click on "Start" returns only once the import has ended,
 * so any test that must act during an import does it from a zero-interval QTimer or a single shot.
 * These fire in the event passes the import makes while it runs. WatchedPipeline wraps a real
 * description pipeline, so a timer can tell when one particular file is being described.
 */
#include "import/TAddVolumeForm.h"

#include "import/TalDescriptionPipeline.h"
#include "import/TalFolderList.h"
#include "import/TalUpDown.h"
#include "import/TalVolumeName.h"
#include "platform/TalVolumeInformation.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScratchMount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <fstream>

namespace
{
// Comma text of the eighteen options the window holds before anything is loaded, in the order
// ToCommaText writes them. The tests use it both for the initial state and for what
// StoreImportOptions writes under ImportOptions when none of the eighteen changed. OtherArchive,
// Checksums and CrossFileSystems are not part of it; they are stored under ImportOptionsExtra.
const char* const InitialText =
    "ImageDescription=1,ImageThumbnail=1,ImageThumbnailSize=128,MediaDescription=1,"
    "MediaThumbnail=1,MediaThumbnailCount=5,MediaThumbnailSize=128,TextDescription=1,"
    "TextLines=10,PdfDescription=1,AppVersion=1,HtmlDescription=1,HtmlLines=15,"
    "ArchiveComment=1,ZipArchive=1,RarArchive=1,IsoArchive=1,TarArchive=1";

// A fresh copy of the generated settings database, open on a connection.
struct Master
{
    // The template is copied into a fresh TempDir, so every test edits its own settings file, and
    // the connection is opened on that copy. Dir is declared before Path and Database, so it
    // already exists here and is destroyed only after the connection.
    Master() : Database(3, 60000)
    {
        Path = Dir.File("master.db3");
        // copy_file with default options fails if the target exists; the directory is new, so the
        // target never does.
        std::filesystem::copy_file(QUARNEL_MASTER_TEMPLATE, Path);
        Database.Open(Path.c_str());
    }
    // Reads straight from the file by its path rather than through Database, so the checks see
    // what the form actually wrote to disk. The key is spliced into the SQL text, so callers pass
    // plain literal keys.
    std::string Value(const std::string& key)
    {
        return ReadRow(Path, "select Value from Configuration where Key = '" + key + "'");
    }

    TempDir Dir;
    std::string Path;
    TalSQLiteDatabase Database;
};

// The import's own pipeline, telling when it describes the file of the given name.
class WatchedPipeline : public TalFileDescriber
{
  public:
    // Holds a reference only, so the wrapped pipeline must outlive this object; the test declares
    // the pipeline first.
    WatchedPipeline(TalFileDescriber& pipeline, std::string watched)
        : _m_Pipeline(pipeline), _m_Watched(std::move(watched))
    {
    }
    void BeginImport(const Context& context) override { _m_Pipeline.BeginImport(context); }
    bool DescribeFile(const std::string& fullPath, const std::string& matchKey,
                      std::int32_t fileId) override
    {
        // The leading slash makes only a whole file name match: "/tree/loop.xar" matches
        // "loop.xar", while "/tree/xloop.xar" does not. The flag is true only while the wrapped
        // call runs, which is when a timer firing inside that call can see it.
        InWatched = fullPath.ends_with("/" + _m_Watched);
        const bool going = _m_Pipeline.DescribeFile(fullPath, matchKey, fileId);
        // Cleared before returning, so a watcher can never take a later file for the watched one.
        InWatched = false;
        return going;
    }
    // The end of the walk and of the import pass straight through, so the pipeline keeps its own
    // order of calls.
    bool FinishWalk() override { return _m_Pipeline.FinishWalk(); }
    void EndImport() override { _m_Pipeline.EndImport(); }

    bool InWatched = false;

  private:
    TalFileDescriber& _m_Pipeline;
    std::string _m_Watched;
};

// One string per recorded message, title first, e.g. "INFO: Volume created!", so a whole
// conversation can be compared in one QCOMPARE.
std::vector<std::string> Texts(const MessageRecorder& recorder)
{
    std::vector<std::string> texts;
    for (const auto& message : recorder.Messages)
        texts.push_back(message.title + ": " + message.text);
    return texts;
}

// Gives focus to a widget and takes it away again, as leaving an edit does.
void Leave(QWidget* widget, QWidget* next)
{
    // Each focus change is followed by an event pass, so the focus-out handling, which corrects a
    // numeric edit, has run before the caller reads the edit.
    widget->setFocus();
    QApplication::processEvents();
    next->setFocus();
    QApplication::processEvents();
}
} // namespace

// Test cases for the window's options, their loading and storing, and imports started and stopped
// from the window; each case builds its own form and databases.
class TAddVolumeFormTest : public QObject
{
    Q_OBJECT

  private slots:
    // No database is attached, so everything checked here is the window's built-in default: every
    // check box checked and enabled, and the numbers matching InitialText.
    void initialState()
    {
        TAddVolumeForm form;
        QCOMPARE(form.windowTitle(), QString("Add new volume"));
        QCOMPARE(form.objectName(), QString("TAddVolumeForm"));
        for (QCheckBox* box : form.findChildren<QCheckBox*>())
            QVERIFY2(box->isChecked() && box->isEnabled(), qPrintable(box->objectName()));
        QCOMPARE(form.ETextLines->text(), QString("10"));
        QCOMPARE(form.EHtmlLines->text(), QString("15"));
        QCOMPARE(form.EMediaThumbnailCount->text(), QString("5"));
        QCOMPARE(form.EMediaThumbnailSize->text(), QString("128"));
        QCOMPARE(form.EImageThumbnailSize->text(), QString("128"));
        QCOMPARE(form.LImageThumbnailSize->text(), QString("x128 pixels"));
        QCOMPARE(form.LMediaThumbnailSize->text(), QString("x128 pixels"));
        QCOMPARE(form.LFile->text(), QString("Ready..."));
        QVERIFY(form.BStart->isEnabled());
        QVERIFY(!form.BStop->isEnabled());
        QVERIFY(form.BClose->isEnabled());
        // 176 is the height of an open option group and 18 that of a closed one; the description
        // group starts open and the archive group closed.
        QCOMPARE(form.PDescription->height(), 176);
        QCOMPARE(form.PArchive->maximumHeight(), 18);
        QCOMPARE(form.GetImportOptions().ToCommaText(), std::string(InitialText));
        // A few hints, names and captions as the user sees them.
        QCOMPARE(form.CBMediaThumbnail->toolTip(),
                 QString("Import few frames from avi files (only if the coresponding codecs "
                         "are properly registered)"));
        QCOMPARE(form.UDTextLines->toolTip(), QString("Increase/decrease number of lines"));
        QCOMPARE(form.BStop->toolTip(), QString("Stop import"));
        QCOMPARE(form.findChild<QWidget*>("DCB")->toolTip(), QString("Select disk"));
        QCOMPARE(form.CBApplicationDescription->text(),
                 QString("Import application file version informations"));
    }

    // Every box starts checked, so each click here unchecks. Unchecking a parent disables what
    // depends on it but keeps those boxes checked, so checking the parent again brings back what
    // was there.
    void enablingRules()
    {
        TAddVolumeForm form;
        form.CBImageDescription->click();
        QVERIFY(!form.CBImageThumbnail->isEnabled());
        QVERIFY(form.CBImageThumbnail->isChecked());
        QVERIFY(!form.EImageThumbnailSize->isEnabled());
        QVERIFY(!form.UDImageThumbnailSize->isEnabled());
        form.CBImageDescription->click();
        QVERIFY(form.CBImageThumbnail->isEnabled());
        QVERIFY(form.EImageThumbnailSize->isEnabled());
        form.CBImageThumbnail->click();
        QVERIFY(!form.EImageThumbnailSize->isEnabled());

        // The media thumbnail box only greys out its own count and size; it stays enabled because
        // media description is still on.
        form.CBMediaThumbnail->click();
        QVERIFY(!form.EMediaThumbnailCount->isEnabled());
        QVERIFY(!form.UDMediaThumbnailSize->isEnabled());
        QVERIFY(form.CBMediaThumbnail->isEnabled());
        form.CBTextDescription->click();
        QVERIFY(!form.ETextLines->isEnabled());
        form.CBHtmlDescription->click();
        QVERIFY(!form.UDHtmlLines->isEnabled());
        form.CBArchiveComment->click();
        // Unchecking the archive comment box greys out every archive kind but leaves each one
        // checked.
        for (QCheckBox* box : {form.CBZipArchive, form.CBRarArchive, form.CBIsoArchive,
                               form.CBTarArchive, form.CBOtherArchive})
            QVERIFY(!box->isEnabled() && box->isChecked());
        form.CBPdfDescription->click();
        QVERIFY(form.CBPdfDescription->isEnabled());
    }

    // GroupArrows follow the group order Description, Image, Media, Text, Pdf, App, Html, Archive,
    // so index 1 is the image group. Opening it closes the description group; ILArrows[1] marks
    // the open arrow and ILArrows[0] the closed one.
    void oneGroupOpenAtATime()
    {
        TAddVolumeForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QLabel* imageArrow = form.GroupArrows[1];
        QTest::mouseClick(imageArrow, Qt::LeftButton);
        QCOMPARE(form.PImage->height(), 176);
        QCOMPARE(form.PDescription->height(), 18);
        QVERIFY(form.CBImageDescription->isVisible());
        QVERIFY(!form.MVolumeComment->isVisible());
        QCOMPARE(imageArrow->pixmap().toImage(), form.ILArrows[1].toImage());
        QCOMPARE(form.GroupArrows[0]->pixmap().toImage(), form.ILArrows[0].toImage());
        // Focus on a header opens its group too.
        form.findChild<QWidget*>("PArchiveHeader")->setFocus();
        QApplication::processEvents();
        QCOMPARE(form.PArchive->height(), 176);
        QCOMPARE(form.PImage->height(), 18);
    }

    // Every caption of every option group shows whole in its open group,
    // whatever the fonts ("Maximum thumbna", "frames from movi" were cut);
    // import_window_tests_scaled runs this again at QT_SCALE_FACTOR=2.
    void optionLabelsShowWhole()
    {
        // Each group is opened in turn by its arrow. The content widget is found by the group's
        // name plus "Content". Every label and check box in it must be at least its size hint wide
        // and must lie inside the content, and the content must lie inside the options box.
        TAddVolumeForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const std::vector<QWidget*> groups = {form.PDescription, form.PImage,  form.PMedia,
                                              form.PText,        form.PPdf,    form.PApp,
                                              form.PHtml,        form.PArchive};
        int shown = 0;
        for (std::size_t i = 0; i < groups.size(); ++i)
        {
            QTest::mouseClick(form.GroupArrows[i], Qt::LeftButton);
            auto* content = groups[i]->findChild<QWidget*>(groups[i]->objectName() + "Content");
            QVERIFY(content != nullptr && content->isVisible());
            std::vector<QWidget*> captions;
            for (QLabel* label : content->findChildren<QLabel*>())
                captions.push_back(label);
            for (QCheckBox* box : content->findChildren<QCheckBox*>())
                captions.push_back(box);
            for (QWidget* caption : captions)
            {
                const QString name = caption->objectName() + " " +
                                     caption->property("text").toString() + " in " +
                                     groups[i]->objectName();
                const QRect inContent(caption->mapTo(content, QPoint(0, 0)), caption->size());
                QVERIFY2(caption->width() >= caption->sizeHint().width(), qPrintable(name));
                QVERIFY2(content->rect().contains(inContent), qPrintable(name));
                ++shown;
            }
            const QRect inBox(content->mapTo(form.GBImportOptions, QPoint(0, 0)), content->size());
            QVERIFY2(form.GBImportOptions->contentsRect().contains(inBox),
                     qPrintable(groups[i]->objectName()));
        }
        // At least 25 captions must have been checked, so the test cannot pass by finding no
        // captions at all.
        QVERIFY(shown >= 25);
    }

    // The media group is opened first so its edits are visible and can take focus. selectAll makes
    // the typed text replace the old value. The cases show that the count is held to 1..16 (0 and
    // "a" give 1, 99 gives 16) and that a size of 500 is cut to 480.
    void numericEditsAreKeptInRange()
    {
        TAddVolumeForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ExpandOptionGroup(form.PMedia, form.GroupArrows[2]);
        struct Case
        {
            QLineEdit* edit;
            TalUpDown* upDown;
            QString typed;
            QString result;
        };
        const Case cases[] = {
            {form.EMediaThumbnailCount, form.UDMediaThumbnailCount, "0", "1"},
            {form.EMediaThumbnailCount, form.UDMediaThumbnailCount, "a", "1"},
            {form.EMediaThumbnailCount, form.UDMediaThumbnailCount, "99", "16"},
            {form.EMediaThumbnailSize, form.UDMediaThumbnailSize, "500", "480"},
            {form.EMediaThumbnailSize, form.UDMediaThumbnailSize, "300", "300"},
        };
        for (const Case& item : cases)
        {
            item.edit->setFocus();
            item.edit->selectAll();
            QTest::keyClicks(item.edit, item.typed);
            Leave(item.edit, form.EVolumeName);
            QCOMPARE(item.edit->text(), item.result);
        }
        // The size label follows the corrected value, so "300" leaves "x300 pixels".
        QCOMPARE(form.LMediaThumbnailSize->text(), QString("x300 pixels"));
        // The arrows step from what the edit holds, within the range.
        form.UDMediaThumbnailSize->GetUpButton()->click();
        QCOMPARE(form.EMediaThumbnailSize->text(), QString("301"));
        form.EMediaThumbnailCount->setText("16");
        form.UDMediaThumbnailCount->GetUpButton()->click();
        QCOMPARE(form.EMediaThumbnailCount->text(), QString("16"));
        // The label follows every keystroke.
        form.EMediaThumbnailSize->setText("4");
        QCOMPARE(form.LMediaThumbnailSize->text(), QString("x4 pixels"));
    }

    // The stored text is partial and holds one bad value. TextLines=abc falls back to 10;
    // HtmlLines=20 is taken; TarArchive is missing and loads unchecked, while ZipArchive=1 loads
    // checked. ImageDescription=0 greys out the thumbnail box but keeps its stored checked state.
    // The extension lists are loaded in the same call.
    void loadAndStoreOptions()
    {
        Master master;
        RunSQL(master.Path, "update Configuration set Value = "
                            "'ImageDescription=0,ImageThumbnail=1,ImageThumbnailSize=64,"
                            "TextLines=abc,HtmlLines=20,ZipArchive=1,ArchiveComment=1' "
                            "where Key = 'ImportOptions'");
        TAddVolumeForm form;
        form.SetMasterDatabase(&master.Database);
        form.LoadImportOptions();
        QVERIFY(form.GetOptionsLoaded());
        QVERIFY(!form.CBImageDescription->isChecked());
        QVERIFY(form.CBImageThumbnail->isChecked());
        QVERIFY(!form.CBImageThumbnail->isEnabled());
        QVERIFY(!form.EImageThumbnailSize->isEnabled());
        QCOMPARE(form.EImageThumbnailSize->text(), QString("64"));
        QCOMPARE(form.LImageThumbnailSize->text(), QString("x64 pixels"));
        QCOMPARE(form.ETextLines->text(), QString("10"));
        QCOMPARE(form.EHtmlLines->text(), QString("20"));
        QVERIFY(!form.CBTarArchive->isChecked());
        QVERIFY(form.CBZipArchive->isChecked());
        QVERIFY(form.GetExtensionLists().Contains(TalExtensionLists::Image, ",jpg,"));

        // Loaded once per run: a changed setting is not read again.
        RunSQL(master.Path, "update Configuration set Value = '' where Key = 'ImportOptions'");
        form.LoadImportOptions();
        QVERIFY(form.CBZipArchive->isChecked());

        form.CBTarArchive->setChecked(true);
        // The stored text is exactly what GetImportOptions gives after Tar was checked again.
        form.StoreImportOptions();
        QCOMPARE(master.Value("ImportOptions"), form.GetImportOptions().ToCommaText());
    }

    // OtherArchive=0 lives in ImportOptionsExtra, so loading it leaves the eighteen items, Tar
    // included, at their defaults, and the OtherArchive extension list is still loaded.
    void otherArchivesBoxIsStoredApartFromTheEighteenItems()
    {
        Master master;
        RunSQL(
            master.Path,
            "update Configuration set Value = 'OtherArchive=0' where Key = 'ImportOptionsExtra'");
        TAddVolumeForm form;
        form.SetMasterDatabase(&master.Database);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.LoadImportOptions();
        QVERIFY(!form.CBOtherArchive->isChecked());
        QVERIFY(form.CBTarArchive->isChecked());
        QVERIFY(form.GetExtensionLists().Contains(TalExtensionLists::OtherArchive, ",7z,"));
        // The open group shows the box whole, below the other kinds, and a click reaches it.
        QTest::mouseClick(form.GroupArrows[7], Qt::LeftButton);
        QVERIFY(form.CBOtherArchive->isVisible());
        const QRect box = form.CBOtherArchive->geometry();
        QVERIFY(form.CBOtherArchive->parentWidget()->rect().contains(box));
        QVERIFY(box.top() > form.CBTarArchive->geometry().top());
        // A real mouse click at a point inside the box, rather than click(), shows that nothing
        // covers the box in the open group.
        QTest::mouseClick(form.CBOtherArchive, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
        QVERIFY(form.CBOtherArchive->isChecked());
        form.StoreImportOptions();
        // The extra row always carries Checksums as well; ImportOptions stays at InitialText
        // because none of the eighteen items changed.
        QCOMPARE(master.Value("ImportOptionsExtra"), std::string("OtherArchive=1,Checksums=0"));
        QCOMPARE(master.Value("ImportOptions"), std::string(InitialText));
    }

    // Before any load every box is checked, but after LoadImportOptions on the template the
    // checksums box is off. The first import therefore must not create any table whose name starts
    // with Checksums.
    void checksumsBoxIsOffUntilClickedThenEveryFileGetsOne()
    {
        ImportFixture fixture;
        fixture.MakeFile("a.txt", 10);
        fixture.MakeFile("sub/b.txt", 20);
        Master master;
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetMasterDatabase(&master.Database);
        form.SetCatalogDatabase(&fixture.Catalog);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.LoadImportOptions();
        form.DLB->SetRoot(fixture.Tree());
        QVERIFY(form.CBChecksums->isVisible());
        QVERIFY(!form.CBChecksums->isChecked());
        form.EVolumeName->setText("Plain");
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        QCOMPARE(fixture.Row("select count(*) from sqlite_master where name like 'Checksums%'"),
                 "0");

        // The box is clicked at a point inside it for the same reason as in the archive test: the
        // click must reach the box through the layout.
        const QRect box = form.CBChecksums->geometry();
        QVERIFY(form.CBChecksums->parentWidget()->rect().contains(box));
        // The open group ends above the next header, so the box under the comment shows whole.
        QVERIFY(form.PImage->geometry().top() > form.PDescription->geometry().bottom());
        QTest::mouseClick(form.CBChecksums, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
        QVERIFY(form.CBChecksums->isChecked());
        form.EVolumeName->setText("Summed");
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        // The tables carry the volume's number, so the second import writes Files2 and Checksums2.
        // Two files join to two checksum rows with two different values.
        QCOMPARE(Texts(messages),
                 (std::vector<std::string>{"INFO: Volume created!", "INFO: Volume created!"}));
        QCOMPARE(fixture.Row("select count(*), count(distinct c.Value) from Files2 f "
                             "join Checksums2 c on c.Id = f.Id"),
                 "2|2");
        form.StoreImportOptions();
        QCOMPARE(master.Value("ImportOptionsExtra"), std::string("OtherArchive=1,Checksums=1"));
        QCOMPARE(master.Value("ImportOptions"), std::string(InitialText));
    }

    // A tmpfs inside the folder: recorded empty and named at the end, until a
    // click on "Include other file systems" takes it in.
    void crossFileSystemsBoxTakesMountsInAndIsStored()
    {
        // A tmpfs is mounted on a folder inside the tree; without root the mount fails and the
        // test is skipped rather than failing.
        ImportFixture fixture;
        fixture.MakeFile("a.txt", 1);
        const std::string memory = fixture.MakeFolder("memory");
        const ScratchMount mount("tmpfs", memory);
        if (!mount.Mounted())
            QSKIP("mounting needs root");
        fixture.MakeFile("memory/b.txt", 2);
        Master master;
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetMasterDatabase(&master.Database);
        form.SetCatalogDatabase(&fixture.Catalog);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.LoadImportOptions();
        form.DLB->SetRoot(fixture.Tree());
        QVERIFY(!form.CBCrossFileSystems->isChecked());
        form.EVolumeName->setText("Staying");
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        // With the box off, the first import records the file a.txt but not memory/b.txt: one
        // folder and one file.
        QCOMPARE(fixture.Row("select FoldersCount, FilesCount from Volumes"), "1|1");

        QVERIFY(form.CBCrossFileSystems->isVisible());
        const QRect box = form.CBCrossFileSystems->geometry();
        QVERIFY(form.CBCrossFileSystems->parentWidget()->rect().contains(box));
        // The cross-file-systems box sits below the checksums box in its group.
        QVERIFY(box.top() > form.CBChecksums->geometry().top());
        QTest::mouseClick(form.CBCrossFileSystems, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
        QVERIFY(form.CBCrossFileSystems->isChecked());
        form.EVolumeName->setText("Crossing");
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        // The first message, from the "Staying" import, names the mount it did not enter; the
        // second import enters it and has nothing to add.
        QCOMPARE(Texts(messages),
                 (std::vector<std::string>{
                     "INFO: Volume created!\n\n1 other file system not entered: " + memory + ".",
                     "INFO: Volume created!"}));
        // Volume 2 counts both files, a.txt and memory/b.txt.
        QCOMPARE(fixture.Row("select FoldersCount, FilesCount from Volumes where Id = 2"), "1|2");
        form.StoreImportOptions();
        QCOMPARE(master.Value("ImportOptionsExtra"),
                 std::string("OtherArchive=1,Checksums=0,CrossFileSystems=1"));
        QCOMPARE(master.Value("ImportOptions"), std::string(InitialText));
    }

    // With SaveImportOptions set to 0, a load still leaves the options at InitialText. Once saving
    // is set to 1, the stored 'x' is overwritten with the options the form holds.
    void initialOptionsAreStoredAsTheirText()
    {
        Master master;
        RunSQL(master.Path, "update Configuration set Value = 0 where Key = 'SaveImportOptions'");
        TAddVolumeForm form;
        form.SetMasterDatabase(&master.Database);
        form.StoreImportOptions(); // never loaded: nothing written
        form.LoadImportOptions();
        QCOMPARE(form.GetImportOptions().ToCommaText(), std::string(InitialText));
        RunSQL(master.Path, "update Configuration set Value = 1 where Key = 'SaveImportOptions';"
                            "update Configuration set Value = 'x' where Key = 'ImportOptions'");
        form.StoreImportOptions();
        QCOMPARE(master.Value("ImportOptions"), std::string(InitialText));
    }

    // Renaming the table makes the load fail. The message carries SQLite's own error text, and
    // GetOptionsLoaded stays false, so a later LoadImportOptions reads again, unlike after a
    // successful load.
    void failedLoadIsShownAndTriedAgain()
    {
        Master master;
        RunSQL(master.Path, "alter table Configuration rename to Broken");
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetMasterDatabase(&master.Database);
        form.LoadImportOptions();
        QVERIFY(!form.GetOptionsLoaded());
        QCOMPARE(messages.Messages.size(), std::size_t(1));
        QVERIFY(messages.Messages[0].text.find("no such table: Configuration") !=
                std::string::npos);
        RunSQL(master.Path, "alter table Broken rename to Configuration");
        form.LoadImportOptions();
        QVERIFY(form.GetOptionsLoaded());
    }

    // No settings database is attached, so the window imports with its defaults. The root is set
    // one level above the tree and the tree is then chosen inside it, and the proposed name and
    // serial must come from that chosen folder.
    void importFromTheWindow()
    {
        ImportFixture fixture;
        fixture.MakeFile("a.txt", 10);
        fixture.MakeFile("x/y.jpg", 2000);
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetCatalogDatabase(&fixture.Catalog);
        form.RefreshDrives();
        QVERIFY(form.DCB->count() >= 2); // the home folder and at least one file system
        form.DLB->SetRoot(fixture.Dir.Path().string());
        QVERIFY(form.DLB->SetDirectory(fixture.Tree()));
        const TalVolumeInformation volume = TalVolumeInformation::ForPath(fixture.Tree());
        QCOMPARE(form.EVolumeName->text().toStdString(),
                 TalVolumeName::Propose(fixture.Tree(), volume.Label));
        QCOMPARE(form.GetVolumeSerial(), volume.Serial);

        form.EVolumeName->setText("Disk D");
        form.MVolumeComment->setPlainText("two\nlines");
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        QCOMPARE(Texts(messages), std::vector<std::string>{"INFO: Volume created!"});
        QVERIFY(form.GetVolumeCreated());
        // The comment's newline is stored as CR LF, the path gets a trailing slash, and Size is 10
        // + 2000 = 2010.
        QCOMPARE(fixture.Row("select Name, Comment, Path, FoldersCount, FilesCount, Size "
                             "from Volumes"),
                 "Disk D|two\r\nlines|" + fixture.Tree() + "/|1|2|2010");
        // After a successful import the window is idle again: bar back at 0, status "Ready...",
        // and the name kept.
        QVERIFY(form.BStart->isEnabled() && !form.BStop->isEnabled());
        QCOMPARE(form.LFile->text(), QString("Ready..."));
        QCOMPARE(form.PB->value(), 0);
        QCOMPARE(form.EVolumeName->text(), QString("Disk D"));

        // The same name again, in another case.
        messages.Messages.clear();
        // Names are compared without regard to case, so "DISK D" clashes with "Disk D"; a name of
        // only spaces counts as no name.
        form.EVolumeName->setText("DISK D");
        form.BStart->click();
        QCOMPARE(Texts(messages), std::vector<std::string>{"ERROR: Volume name already exists!"});
        messages.Messages.clear();
        form.EVolumeName->setText("   ");
        form.BStart->click();
        QCOMPARE(Texts(messages), std::vector<std::string>{"ERROR: No volume name!"});

        // RefreshDrives keeps the place and the folder chosen in it.
        form.DCB->addItem("elsewhere", QString::fromStdString(fixture.Dir.Path().string()));
        // Signals are blocked so that picking the added entry does not run the window's own
        // handler. RefreshDrives then has to keep that entry and leave the folder list at its
        // root.
        form.DCB->blockSignals(true);
        form.DCB->setCurrentIndex(form.DCB->count() - 1);
        form.DCB->blockSignals(false);
        form.RefreshDrives();
        QCOMPARE(form.DLB->GetDirectory(), form.DLB->GetRoot());
    }

    void boxesDecideWhatTheImportDescribes()
    {
        ImportFixture fixture;
        {
            // The inner block closes the stream, so the file is flushed before zip reads it.
            std::ofstream(fixture.Tree() + "/notes.txt") << "first line\nsecond line\n";
        }
        // This needs the zip program on the PATH; the check fails if it cannot pack the file.
        QVERIFY(std::system(("cd '" + fixture.Tree() + "' && zip -q pack.zip notes.txt").c_str()) ==
                0);
        Master master;
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetMasterDatabase(&master.Database);
        form.SetCatalogDatabase(&fixture.Catalog);
        form.LoadImportOptions();
        form.DLB->SetRoot(fixture.Tree());
        form.EVolumeName->setText("All on");
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        QCOMPARE(fixture.Rows("select Name, Ext, FileType from Files1 order by Name"),
                 (std::vector<std::string>{"notes|txt|5", "pack|zip|0"}));
        // The archive lists the text file with its unpacked size: "first line\n" (11 bytes) plus
        // "second line\n" (12 bytes) makes 23.
        QCOMPARE(fixture.Row("select Name, Ext, Size from Archives1"), "notes|txt|23");

        // Boxes unchecked as the user unchecks them: nothing is read.
        form.CBTextDescription->click();
        form.CBArchiveComment->click();
        form.EVolumeName->setText("Boxes off");
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        QCOMPARE(Texts(messages),
                 (std::vector<std::string>{"INFO: Volume created!", "INFO: Volume created!"}));
        QCOMPARE(fixture.Rows("select Name, FileType, Comment is null from Files2 order by Name"),
                 (std::vector<std::string>{"notes|0|1", "pack|0|1"}));
        QCOMPARE(fixture.Row("select count(*) from Archives2"), "0");
    }

    void folderNamesThatAreNotUtf8StayTheirBytes()
    {
        ImportFixture fixture;
        // The byte 0xE9 on its own is not valid UTF-8, so the folder name cannot go through a
        // QString and back unchanged.
        const std::string odd = "caf\xE9";
        fixture.MakeFile(odd + "/inside", 4);
        fixture.MakeFile("plain/other", 1);
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetCatalogDatabase(&fixture.Catalog);
        form.DLB->SetRoot(fixture.Tree());
        // The root, then its two subfolders in name order.
        QCOMPARE(form.DLB->count(), 3);
        QListWidgetItem* item = form.DLB->item(1);
        // The signal is emitted directly, which is the path a user's click on the item would take.
        form.DLB->itemClicked(item);
        QCOMPARE(form.DLB->GetDirectory(), fixture.Tree() + "/" + odd);
        form.EVolumeName->setText("Odd");
        form.BStart->click();
        QCOMPARE(Texts(messages), std::vector<std::string>{"INFO: Volume created!"});
        // Comparing the path as hex checks the stored bytes themselves, with no text conversion on
        // the way.
        QCOMPARE(fixture.Row("select hex(Path), FilesCount, Size from Volumes"),
                 QByteArray::fromStdString(fixture.Tree() + "/" + odd + "/")
                         .toHex()
                         .toUpper()
                         .toStdString() +
                     "|1|4");
    }

    void stopFromTheWindowLeavesNoTrace()
    {
        ImportFixture fixture;
        for (int i = 0; i < 300; ++i)
            fixture.MakeFile("d" + std::to_string(i % 7) + "/f" + std::to_string(i), 1);
        const std::string before = fixture.Dump();
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetCatalogDatabase(&fixture.Catalog);
        form.DLB->SetRoot(fixture.Tree());
        form.EVolumeName->setText("Stopped");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        bool busyState = false;
        // A zero-delay single shot fires at the first event pass inside the import, while the
        // window is busy. It records the busy state, tries Escape and close, which must not close
        // the window, and then clicks "Stop".
        QTimer::singleShot(0, &form,
                           [&]
                           {
                               // Only "Stop" acts while the import runs; Escape and "Close" do not
                               // close.
                               busyState = !form.BStart->isEnabled() && form.BStop->isEnabled() &&
                                           !form.BClose->isEnabled() &&
                                           !form.GBImportOptions->isEnabled() &&
                                           !form.DLB->isEnabled();
                               QTest::keyClick(&form, Qt::Key_Escape);
                               form.close();
                               QTest::mouseClick(form.BStop, Qt::LeftButton);
                           });
        form.BStart->click();
        QVERIFY(busyState);
        QVERIFY(form.isVisible());
        QCOMPARE(Texts(messages), std::vector<std::string>{"INFO: Volume not created!"});
        // The catalog dump equals the one taken before the import, so a stopped import leaves no
        // rows behind.
        QCOMPARE(fixture.Dump(), before);
        QVERIFY(!form.GetVolumeCreated());
        QVERIFY(form.BClose->isEnabled());

        // Idle again, Escape closes.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }

    // "Stop" clicked when a thousand entries are written, while the walk runs
    // thousands ahead of the writes: nothing stays, the window is idle again.
    void stopWhileTheWalkRunsAheadLeavesNoTrace()
    {
        ImportFixture fixture;
        for (int i = 0; i < 4000; ++i)
            fixture.MakeFile("d" + std::to_string(i % 20) + "/f" + std::to_string(i), 1);
        const std::string before = fixture.Dump();
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetCatalogDatabase(&fixture.Catalog);
        form.DLB->SetRoot(fixture.Tree());
        form.EVolumeName->setText("Stopped");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        int stoppedAt = -1;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, &form,
                         [&]
                         {
                             // The watch stops the import only once, at the first pass where the
                             // bar has reached 1000, and remembers that value.
                             if (stoppedAt < 0 && form.PB->value() >= 1000)
                             {
                                 stoppedAt = form.PB->value();
                                 QTest::mouseClick(form.BStop, Qt::LeftButton);
                             }
                         });
        watch.start();
        form.BStart->click();
        watch.stop();
        QVERIFY(stoppedAt >= 1000);
        // A value below the bar's maximum shows the import was stopped before it ended, not after.
        QVERIFY(stoppedAt < form.PB->maximum());
        QCOMPARE(Texts(messages), std::vector<std::string>{"INFO: Volume not created!"});
        QCOMPARE(fixture.Dump(), before);
        QVERIFY(!form.GetVolumeCreated());
        QVERIFY(form.BClose->isEnabled() && !form.BStop->isEnabled());
    }

    // "Stop" clicked while a helper lists an archive on which libarchive loops
    // for ever: the import ends, and says so, within a second.
    void stopWhileAnArchiveIsListedReachesTheUserAtOnce()
    {
        ImportFixture fixture;
        // By the test's own note, libarchive loops for ever on this archive, so only "Stop" can
        // end the import.
        std::filesystem::copy_file(std::string(QUARNEL_FIXTURES) +
                                       "/untrusted/read_format_xar_doublelink.xar",
                                   fixture.Tree() + "/loop.xar");
        const std::string before = fixture.Dump();
        TalExtensionLists lists;
        // Storing xar in the OtherArchive list makes the pipeline treat loop.xar as an archive to
        // list.
        lists.SetStored(TalExtensionLists::OtherArchive, "xar");
        TalDescriptionPipeline pipeline(TalImportOptions{}, lists);
        WatchedPipeline describer(pipeline, "loop.xar");
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetCatalogDatabase(&fixture.Catalog);
        form.SetDescriber(&describer);
        form.DLB->SetRoot(fixture.Tree());
        form.EVolumeName->setText("Looping");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QElapsedTimer sinceStop;
        qint64 toldAfterMs = -1;
        // The time from "Stop" to the message is taken when the message is raised, before it is
        // recorded.
        messages.OnMessage = [&](const TalMessageSink::Message&)
        {
            if (sinceStop.isValid())
                toldAfterMs = sinceStop.elapsed();
        };
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, &form,
                         [&]
                         {
                             // "Stop" is clicked only once, at the first timer pass that falls
                             // inside the description of loop.xar.
                             if (describer.InWatched && !sinceStop.isValid())
                             {
                                 sinceStop.start();
                                 QTest::mouseClick(form.BStop, Qt::LeftButton);
                             }
                         });
        watch.start();
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        watch.stop();
        QVERIFY(sinceStop.isValid());
        QCOMPARE(Texts(messages), std::vector<std::string>{"INFO: Volume not created!"});
        // The message must come within 1000 ms of the click on "Stop", and the catalog must be
        // left as it was.
        QVERIFY2(toldAfterMs >= 0 && toldAfterMs < 1000, qPrintable(QString::number(toldAfterMs)));
        QCOMPARE(fixture.Dump(), before);
        QVERIFY(form.BClose->isEnabled() && !form.BStop->isEnabled());
    }
};

QTEST_MAIN(TAddVolumeFormTest)
#include "TAddVolumeFormTest.moc"
