/*
 * Drives TExportForm through simulated clicks and key presses, checking its initial state, which
 * controls enable which, file-extension changes, the file-chooser hook, loading and saving options
 * in the master database, the checks made before an export, and a running export. Each slot builds
 * its own form. Slots that export create an ExportFixture and pass its connections and volume
 * through a Context. Messages the form raises go to the fixture's MessageRecorder, whose queued
 * answers decide Yes/No questions.
 */
#include "export/TExportForm.h"

#include "core/TalSettings.h"
#include "platform/TalWaitIndicator.h"
#include "tests/export/ExportFixture.h"
#include "tests/support/SQLiteFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>
#include <filesystem>
#include <fstream>

namespace
{
// Joins each recorded message as "title: text" so a whole sequence can be compared at once.
std::vector<std::string> Texts(const MessageRecorder& recorder)
{
    std::vector<std::string> texts;
    for (const auto& message : recorder.Messages)
        texts.push_back(message.title + ": " + message.text);
    return texts;
}

// Records the order of show and hide calls, for example "show hide ".
class RecordingWait : public TalWaitIndicator
{
  public:
    void ShowWaitWindow() override { Calls += "show "; }
    void HideWaitWindow() override { Calls += "hide "; }
    std::string Calls;
};

void Click(QWidget* widget)
{
    // Clicks 8 pixels in from the left edge, half way down the widget.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
}

// Key presses carrying characters beyond Latin-1 too (QTest::keyClicks takes ASCII).
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
    {
        // Sends the character as the event's text with Key_unknown, so the widget inserts it
        // without any key mapping.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Picks a list's item with the keyboard, as a user without the mouse does.
void Choose(QComboBox* list, int index)
{
    list->setFocus();
    // Home first makes the index count from item 0 whatever was selected before.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

void TypeFileName(TExportForm& form, const QString& name)
{
    // Selecting all and deleting clears the edit, so the typed name replaces the old one instead
    // of being appended.
    form.EFileName->selectAll();
    QTest::keyClick(form.EFileName, Qt::Key_Delete);
    QTest::keyClicks(form.EFileName, name);
}

std::string StoredOptions(const ExportFixture& fixture)
{
    // Reads the raw ExportOptions value straight from the database file, not through the form.
    return ReadRow(fixture.Master.GetFileName(),
                   "select Value from Configuration where Key = 'ExportOptions'");
}

bool WellFormed(const std::string& document)
{
    QXmlStreamReader reader(QByteArray::fromStdString(document));
    // Reads to the end; hasError is then true for any malformed markup.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}
} // namespace

class TExportFormTest : public QObject
{
    Q_OBJECT

  private slots:
    void initialState()
    {
        TExportForm form;
        QCOMPARE(form.windowTitle(), QString("Export"));
        QVERIFY(form.GetExportOptions() == TalExportOptions());
        QVERIFY(form.RBCsv->isChecked());
        QCOMPARE(form.ECsvStringDelimiter->text(), QString("\""));
        QCOMPARE(form.CBXmlEscape->text(), QString("Escape && < > ' \"")); // shown with one &
        QCOMPARE(form.CBConvertCommentCRLF->text(),
                 QString("For comment field, change CR/LF to: "));
        for (QWidget* edit :
             {static_cast<QWidget*>(form.CBCommentCRLF), static_cast<QWidget*>(form.ECommentCRLF),
              static_cast<QWidget*>(form.ECsvColumnDelimiter),
              static_cast<QWidget*>(form.ECsvRowDelimiter), static_cast<QWidget*>(form.BStop)})
            QVERIFY2(!edit->isEnabled(), qPrintable(edit->objectName()));
        QVERIFY(form.ECsvStringDelimiter->isEnabled());
        // Only the first option group starts open; the other three are collapsed to their header.
        QCOMPARE(form.OptionGroups[0]->height(), TExportForm::OpenGroupHeight);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(form.OptionGroups[i]->maximumHeight(), TExportForm::HeaderHeight);
        const char* names[] = {"PCommonOptions", "PCsvOptions", "PHtmlOptions", "PXmlOptions"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(form.OptionGroups[i]->objectName(), QString(names[i]));
        QCOMPARE(form.findChild<QPushButton*>("BExport"), form.BExport);
    }

    void enablingRulesFollowClicksAndLists()
    {
        TExportForm form;
        form.show();
        // Turning conversion on enables the list. The free edit is enabled only when item 3,
        // Other, is chosen.
        Click(form.CBConvertCommentCRLF);
        QVERIFY(form.CBCommentCRLF->isEnabled());
        QVERIFY(!form.ECommentCRLF->isEnabled());
        Choose(form.CBCommentCRLF, 3);
        QCOMPARE(form.CBCommentCRLF->currentText(), QString("Other"));
        QVERIFY(form.ECommentCRLF->isEnabled());
        QTest::keyClicks(form.ECommentCRLF, "|x");
        // The edit takes one character, so the x is refused.
        QCOMPARE(form.ECommentCRLF->text(), QString("|")); // one character
        Click(form.CBConvertCommentCRLF);
        QVERIFY(!form.CBCommentCRLF->isEnabled());
        QVERIFY(!form.ECommentCRLF->isEnabled());

        // Opening one group collapses the group that was open.
        Click(form.GroupHeaders[1]);
        QCOMPARE(form.OptionGroups[1]->maximumHeight(), TExportForm::OpenGroupHeight);
        QCOMPARE(form.OptionGroups[0]->maximumHeight(), TExportForm::HeaderHeight);
        QVERIFY(form.CBCsvColumnDelimiter->isVisible());
        Choose(form.CBCsvColumnDelimiter, 3);
        QVERIFY(form.ECsvColumnDelimiter->isEnabled());
        Type(form.ECsvColumnDelimiter, QString::fromUtf8("\xE2\x82\xAC"));
        // The euro sign does not fit in one byte, so nothing is entered. é is accepted and comes
        // out as byte 0xE9.
        QCOMPARE(form.ECsvColumnDelimiter->text(), QString()); // no room for it in one byte
        Type(form.ECsvColumnDelimiter, QString::fromUtf8("\xC3\xA9"));
        QCOMPARE(form.GetExportOptions().CsvColumnDelimiterChar, 0xE9);
        Choose(form.CBCsvColumnDelimiter, 1);
        QVERIFY(!form.ECsvColumnDelimiter->isEnabled());
        Choose(form.CBCsvRowDelimiter, 3);
        QVERIFY(form.ECsvRowDelimiter->isEnabled());

        Click(form.GroupHeaders[3]);
        QVERIFY(form.CBXmlEscapeComment->isVisible());
        QVERIFY(!form.CBCsvColumnDelimiter->isVisible());
        // The escape-comment box starts checked, so one click turns the option off.
        Click(form.CBXmlEscapeComment);
        QVERIFY(!form.GetExportOptions().XmlEscapeComment);
    }

    // The extension after the last dot of the file name is replaced. A name without a dot in its
    // last part, like "noext", is left as it is. A trailing dot gets the extension, and a name of
    // spaces becomes empty.
    void formatButtonsChangeTheExtension()
    {
        TExportForm form;
        form.show();
        const struct
        {
            const char* typed;
            QRadioButton* TExportForm::*button;
            const char* shown;
        } cases[] = {{"/tmp/out.csv", &TExportForm::RBXml, "/tmp/out.xml"},
                     {"/tmp/a.b.c", &TExportForm::RBHtml, "/tmp/a.b.html"},
                     {"/tmp/name.", &TExportForm::RBText, "/tmp/name.txt"},
                     {"/tmp/a.b/noext", &TExportForm::RBXml, "/tmp/a.b/noext"},
                     {"   ", &TExportForm::RBCsv, ""}};
        for (const auto& item : cases)
        {
            TypeFileName(form, item.typed);
            QRadioButton* button = form.*item.button;
            // Clicking a button that is already checked changes nothing, so another format is
            // chosen first and the name typed again.
            if (button->isChecked())
                Click(form.RBText);
            TypeFileName(form, item.typed);
            Click(button);
            QCOMPARE(form.EFileName->text(), QString(item.shown));
        }
        // The last case leaves CSV selected.
        QVERIFY(form.RBCsv->isChecked());
    }

    void selectFileAsksForTheChosenFormat()
    {
        TExportForm form;
        form.show();
        int asked = -1;
        form.SetFileChooser(
            [&asked](QWidget*, int format, const QString&)
            {
                asked = format;
                return QString("  /tmp/chosen.html ");
            });
        Click(form.RBHtml);
        Click(form.BSelectFile);
        // The chooser is told the format the window has selected; HTML arrives as 2.
        QCOMPARE(asked, 2);
        // The chooser's result is trimmed of spaces. An empty result is taken as cancelled and
        // leaves the name unchanged.
        QCOMPARE(form.EFileName->text(), QString("/tmp/chosen.html"));
        form.SetFileChooser([](QWidget*, int, const QString&) { return QString(); });
        Click(form.BSelectFile);
        QCOMPARE(form.EFileName->text(), QString("/tmp/chosen.html")); // cancelled
    }

    void storedOptionsAreReadOnceAndWrittenBack()
    {
        ExportFixture fixture;
        RunSQL(fixture.Master.GetFileName(),
               "update Configuration set Value = 'FilePath=1,CsvColumnDelimiter=3,"
               "CsvColumnDelimiterChar=FFFFFFE9,ExportAs=Xml,\"FileName=/tmp/my list.xml\"' "
               "where Key = 'ExportOptions'");
        TExportForm form;
        TExportForm::Context context;
        context.masterDatabase = &fixture.Master;
        form.SetContext(context);
        form.StoreExportOptions();
        // Storing before any load leaves the stored value untouched.
        QVERIFY2(StoredOptions(fixture).find("FilePath=1") == 0, "never loaded: not written");

        form.LoadExportOptions();
        QVERIFY(form.GetOptionsLoaded());
        QVERIFY(form.CBFilePath->isChecked());
        QVERIFY(!form.CBSize->isChecked());
        QVERIFY(form.RBXml->isChecked());
        QCOMPARE(form.CBCsvColumnDelimiter->currentText(), QString("Other"));
        QVERIFY(form.ECsvColumnDelimiter->isEnabled());
        // The stored FFFFFFE9 loads as é in the edit, and storing writes it back in the same form.
        QCOMPARE(form.ECsvColumnDelimiter->text(), QString::fromUtf8("\xC3\xA9"));
        QCOMPARE(form.EFileName->text(), QString("/tmp/my list.xml"));

        form.show();
        Click(form.CBSize);
        TalSettings(&fixture.Master).WriteString("ExportOptions", "Size=0");
        // A second load on the same form reads nothing, so the click on CBSize survives.
        form.LoadExportOptions(); // once per run
        QVERIFY(form.CBSize->isChecked());
        form.StoreExportOptions();
        TalExportOptions stored;
        stored.ApplyCommaText(StoredOptions(fixture));
        QVERIFY(stored == form.GetExportOptions());
        QVERIFY(StoredOptions(fixture).find(",CsvColumnDelimiterChar=FFFFFFE9,") !=
                std::string::npos);

        // With SaveExportOptions off, storing writes nothing. A new form's load then counts as
        // done but keeps the defaults.
        TalSettings(&fixture.Master).WriteBoolean("SaveExportOptions", false);
        Click(form.CBSize);
        form.StoreExportOptions();
        QVERIFY2(stored.ToCommaText() == StoredOptions(fixture), "off: not written");
        TExportForm other;
        other.SetContext(context);
        other.LoadExportOptions();
        QVERIFY(other.GetOptionsLoaded());
        QVERIFY2(other.GetExportOptions() == TalExportOptions(), "off: not read");
    }

    void exportChecksComeBeforeAnythingIsWritten()
    {
        ExportFixture fixture;
        TExportForm form;
        TExportForm::Context context;
        context.masterDatabase = &fixture.Master;
        context.catalogDatabase = &fixture.Catalog;
        form.SetContext(context);
        form.show();
        // Each click of BExport here fails one check and records one message. The order of the
        // clicks matches the expected message list.
        Click(form.BExport);
        TypeFileName(form, QString::fromStdString(fixture.Dir.File("out.csv")));
        Click(form.BExport);
        // Setting the volume makes the context complete, so the later clicks get past the
        // internal-error check.
        context.volumeId = fixture.Sample.disk;
        context.folderId = 0;
        form.SetContext(context);
        Click(form.CBConvertCommentCRLF);
        Choose(form.CBCommentCRLF, 3);
        Click(form.BExport);
        // Conversion is turned off so that its check passes and the row-delimiter check is the one
        // that fails.
        Click(form.CBConvertCommentCRLF);
        Click(form.GroupHeaders[1]);
        Choose(form.CBCsvRowDelimiter, 3);
        Click(form.BExport);
        Choose(form.CBCsvRowDelimiter, 0);
        form.ECsvStringDelimiter->setFocus();
        // Backspace removes the default quote, leaving the string delimiter empty.
        QTest::keyClick(form.ECsvStringDelimiter, Qt::Key_Backspace);
        Click(form.BExport);
        QCOMPARE(
            Texts(fixture.Messages),
            (std::vector<std::string>{"ERROR: Please enter a filename!", "ERROR: Internal error!",
                                      "ERROR: Please enter a delimiter for CR/LF conversion!",
                                      "ERROR: Please enter a row delimiter!",
                                      "ERROR: Please enter a string delimiter!"}));
        QVERIFY(!std::filesystem::exists(fixture.Dir.File("out.csv")));
        QVERIFY(form.BExport->isEnabled());
    }

    void exportRunsHoldsInputAndStops()
    {
        ExportFixture fixture;
        TExportForm form;
        RecordingWait wait;
        TExportForm::Context context;
        context.masterDatabase = &fixture.Master;
        context.catalogDatabase = &fixture.Catalog;
        context.volumeId = fixture.Sample.disk;
        context.folderId = 0;
        context.dateTimeFormat = ExportFixture::DateFormat;
        context.wait = &wait;
        form.SetContext(context);
        QPushButton elsewhere("another window");
        int elsewhereClicks = 0;
        connect(&elsewhere, &QPushButton::clicked, [&elsewhereClicks] { ++elsewhereClicks; });
        elsewhere.show();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Click(form.RBXml);
        const std::string file = fixture.Dir.File("out.xml");
        TypeFileName(form, QString::fromStdString(file));

        bool during = false;
        // A zero-delay timer fires at the first event processing. Since during is true right after
        // Click returns, that happens while the export is running. The lambda checks that the
        // window refuses input and closing, then stops the run.
        QTimer::singleShot(0, &form,
                           [&]
                           {
                               during = true;
                               QVERIFY(form.IsExporting());
                               QVERIFY(!form.BExport->isEnabled());
                               QVERIFY(!form.BClose->isEnabled());
                               QVERIFY(!form.POptions->isEnabled());
                               QVERIFY(!form.GBExportAs->isEnabled());
                               QVERIFY(!form.EFileName->isEnabled());
                               QVERIFY(!form.BSelectFile->isEnabled());
                               QVERIFY(form.BStop->isEnabled());
                               Click(&elsewhere);
                               QTest::keyClick(&form, Qt::Key_Escape);
                               QVERIFY(!form.close());
                               QVERIFY(form.isVisible());
                               Click(form.BStop);
                           });
        Click(form.BExport);
        QVERIFY(during);
        QCOMPARE(elsewhereClicks, 0);
        // The wait indicator is shown once and hidden once for the run.
        QCOMPARE(wait.Calls, std::string("show hide "));
        QVERIFY(fixture.Messages.Messages.empty());
        const std::string xml = ReadFileBytes(file);
        QVERIFY(WellFormed(xml));
        QVERIFY(xml.find("<NAME>Docs</NAME>") != std::string::npos);
        // Stop took effect before the folder holding Rock was written.
        QVERIFY2(xml.find("<NAME>Rock</NAME>") == std::string::npos, "stopped before Music");
        QVERIFY(form.BExport->isEnabled());
        QVERIFY(!form.BStop->isEnabled());
        QVERIFY(form.BClose->isEnabled());

        // Again without Stop, replacing the stopped file: the whole volume, and
        // the window still open.
        fixture.Messages.Answers = {TalMessageSink::Answer::Yes};
        // The stopped file is still there, so the queued Yes lets this run replace it.
        Click(form.BExport);
        QVERIFY(ReadFileBytes(file).find("<NAME>Rock</NAME>") != std::string::npos);
        QVERIFY(form.isVisible());
        // After the run, clicks reach other windows again.
        Click(&elsewhere);
        QCOMPARE(elsewhereClicks, 1);
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }

    // A file already under the name is replaced only after a Yes; the window
    // then says where the export went, in full.
    void existingFileIsReplacedOnlyAfterYes()
    {
        ExportFixture fixture;
        TExportForm form;
        TExportForm::Context context;
        context.masterDatabase = &fixture.Master;
        context.catalogDatabase = &fixture.Catalog;
        context.volumeId = fixture.Sample.disk;
        context.folderId = 0;
        context.dateTimeFormat = ExportFixture::DateFormat;
        form.SetContext(context);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const std::string file = fixture.Dir.File("out.csv");
        TypeFileName(form, QString::fromStdString(file));

        struct Case
        {
            TalMessageSink::Answer answer;
            bool replaced;
        };
        for (const Case& c :
             {Case{TalMessageSink::Answer::No, false}, Case{TalMessageSink::Answer::Yes, true}})
        {
            // A file with known contents is written before each round, so the question is always
            // asked and a replacement can be seen.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << "mine";
            fixture.Messages.Messages.clear();
            fixture.Messages.Answers = {c.answer};
            Click(form.BExport);
            QCOMPARE(Texts(fixture.Messages),
                     std::vector<std::string>{"Export: Replace \"" + file +
                                              "\"? A file of that name is there already."});
            // The question defaults to No.
            QCOMPARE(fixture.Messages.Messages[0].defaultAnswer, TalMessageSink::Answer::No);
            QCOMPARE(ReadFileBytes(file) != "mine", c.replaced);
            // The result label shows the full path only after a replacing export; after No it
            // stays empty.
            QCOMPARE(form.LResult->text(),
                     c.replaced ? "Exported to " + QString::fromStdString(file) : QString());
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TExportFormTest)
#include "TExportFormTest.moc"
