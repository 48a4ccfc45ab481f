/*
 * Drives TOptionsForm the way a user would, with Qt Test mouse and key events, against a fresh
 * copy of the master database for each test function. Lambdas replace the form's file and folder
 * choosers, and a MessageRecorder takes the place of message boxes, recording each one and giving
 * queued answers. Modal windows are handled by queuing a step before the click that opens them, so
 * the step runs inside their event loop. After each action the test reads the database file
 * directly to see what was written.
 */
#include "options/TOptionsForm.h"

#include "options/TOptionsAvailableFilesForm.h"
#include "options/TOptionsMimeTypeForm.h"
#include "tests/options/OptionsFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SQLiteFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <deque>
#include <memory>

namespace
{
using Answer = TalMessageSink::Answer;

// The item is scrolled into view first. The click goes to the viewport at the item's visual
// rectangle, and an item out of view would be missed.
void ClickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    QVERIFY(item != nullptr);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// On the box itself: a stretched check box takes clicks on its box and caption only.
void ClickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// Returns the row of the first exact match, or -1 when there is none. Tests compare against -1 to
// prove an item is absent.
int RowOf(const QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list->row(found.first());
}

QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// The click gives focus, and select all followed by Backspace empties the edit. The text is then
// typed key by key, so the edit's change signals fire as they would for a user.
void TypeInto(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Runs the next step inside the modal window that the following click opens.
template <typename Step> void WhenModal(Step step)
{
    // A zero timeout runs the step at the next pass of an event loop. That will be the modal
    // window's own loop, because the click that opens it does not return until the window closes.
    // The step therefore has to close the window itself, or the test hangs.
    QTimer::singleShot(0, step);
}
} // namespace

class TOptionsFormTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<OptionsFixture> fixture;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<TOptionsForm> form;
    std::deque<std::string> files;

    // The chooser lambda hands out the queued paths in order, one per request, and reports a
    // cancel once the queue is empty. PrepareOptions must succeed before the form is shown, and
    // waiting for exposure makes sure later clicks reach a mapped window.
    void Open()
    {
        form = std::make_unique<TOptionsForm>();
        form->SetMasterDatabase(fixture->Master());
        form->SetProgramPath(fixture->dir.Path().string() + "/");
        form->SetFileChooser(
            [this](QWidget*) -> std::optional<std::string>
            {
                if (files.empty())
                    return std::nullopt;
                std::string file = files.front();
                files.pop_front();
                return file;
            });
        QVERIFY(form->PrepareOptions());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& message : messages->Messages)
            texts << QString::fromStdString(message.title + ": " + message.text);
        return texts;
    }

  private slots:
    void init()
    {
        fixture = std::make_unique<OptionsFixture>();
        messages = std::make_unique<MessageRecorder>();
    }

    // The form goes first because it holds the connection that the fixture owns.
    void cleanup()
    {
        form.reset();
        messages.reset();
        fixture.reset();
    }

    void PreparedFromTheSettings()
    {
        // The settings are written to the file before Open, so the form has to pick them up when
        // it prepares.
        RunSQL(fixture->MasterFile(),
               "update Configuration set Value = 'dd/mm/yyyy' where Key = 'DateFormat';"
               "update Configuration set Value = 4 where Key = 'SizeFormat';"
               "update Configuration set Value = 0 where Key = 'EnableMenuTranslucency';");
        Open();
        QCOMPARE(form->windowTitle(), QString("Options"));
        QCOMPARE(form->PageControl->count(), 3);
        QCOMPARE(form->PageControl->tabText(0), QString("General"));
        QCOMPARE(form->PageControl->tabText(1), QString("Icons"));
        QCOMPARE(form->PageControl->tabText(2), QString("Mime Types"));
        QCOMPARE(form->EGNewCatalogDefaultPath->text(), QString("./Catalogs/"));
        QCOMPARE(form->CBGDateFormat->currentText(), QString("dd/mm/yyyy"));
        QCOMPARE(form->CBGDateSeparator->currentText(), QString("."));
        QCOMPARE(form->CBGSizeFormat->currentIndex(), 4);
        QVERIFY(form->CBGShowItemsHint->isChecked());
        QVERIFY(!form->CBGMenuTranslucency->isChecked());
        QVERIFY(form->CBGSaveExportOptions->isChecked());
        // Filling the controls from the settings does not count as a change.
        QVERIFY(!form->GetChanged());

        QCOMPARE(form->LBIcons->item(0)->text(), QString("8"));
        QCOMPARE(form->LBIcons->currentRow(), 0);
        QVERIFY(!form->IIIcon->pixmap().isNull());
        QVERIFY(!form->IIMask->pixmap().isNull());
        QVERIFY(RowOf(form->LBMimeTypes, "*.mp3 [audio/mpeg]") >= 0);
        QCOMPARE(form->LBMimeTypes->currentRow(), 0);
        // Icons 0 to 7 are never listed.
        for (const QString& item : Items(form->LBIcons))
            QVERIFY(item.toInt() >= 8);
    }

    void ThePathIsStoredWithItsTrailingSlash()
    {
        Open();
        // Button5 stores the path with a trailing slash added, while the edit keeps the text as
        // typed.
        TypeInto(form->EGNewCatalogDefaultPath, "/srv/Cat");
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QCOMPARE(fixture->Setting("NewCatalogDefaultPath"), std::string("/srv/Cat/"));
        QCOMPARE(form->EGNewCatalogDefaultPath->text(), QString("/srv/Cat"));
        QVERIFY(form->GetChanged());

        // Blank: nothing written, no change.
        QVERIFY(form->PrepareOptions());
        TypeInto(form->EGNewCatalogDefaultPath, "   ");
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QCOMPARE(fixture->Setting("NewCatalogDefaultPath"), std::string("/srv/Cat/"));
        QVERIFY(!form->GetChanged());

        // "..." starts in the program folder and fills the edit, nothing more.
        std::string startedIn;
        // The folder chooser records the folder it was started in and answers with a fixed path.
        form->SetFolderChooser(
            [&](QWidget*, const std::string& folder) -> std::optional<std::string>
            {
                startedIn = folder;
                return std::string("/srv/Picked");
            });
        QTest::mouseClick(form->Button10, Qt::LeftButton);
        // The start folder is the program path without its trailing slash, and the picked folder
        // gets a slash added in the edit. Nothing is written yet.
        QCOMPARE(startedIn, fixture->dir.Path().string());
        QCOMPARE(form->EGNewCatalogDefaultPath->text(), QString("/srv/Picked/"));
        QVERIFY(!form->GetChanged());
    }

    void BoxesAndListsWriteAtOnce()
    {
        Open();
        // Ticking and unticking writes twice: still a change.
        ClickBox(form->CBGShowItemsHint);
        QCOMPARE(fixture->Setting("ShowItemsHint"), std::string("0"));
        ClickBox(form->CBGShowItemsHint);
        QCOMPARE(fixture->Setting("ShowItemsHint"), std::string("1"));
        QVERIFY(form->GetChanged());

        ClickBox(form->CBGHintTranslucency);
        QCOMPARE(fixture->Setting("EnableHintTranslucency"), std::string("0"));
        ClickBox(form->CBGSaveImportOptions);
        QCOMPARE(fixture->Setting("SaveImportOptions"), std::string("0"));

        form->CBGSizeFormat->setFocus();
        QTest::keyClick(form->CBGSizeFormat, Qt::Key_Down);
        QCOMPARE(fixture->Setting("SizeFormat"), std::string("1"));

        // The date waits for its "Apply".
        QTest::keyClick(form->CBGDateFormat, Qt::Key_Down);
        QTest::keyClick(form->CBGDateSeparator, Qt::Key_End);
        // Before Button1 the stored date format is still the one in the fresh copy. After it, both
        // the format and the separator are written.
        QCOMPARE(fixture->Setting("DateFormat"), std::string("yyyy/mm/dd"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QCOMPARE(fixture->Setting("DateFormat"), std::string("mm/dd/yyyy"));
        QCOMPARE(fixture->Setting("DateSeparator"), std::string("-"));
        // No message box came up for any of these changes.
        QVERIFY(messages->Messages.empty());
    }

    void ANewIconAfterSevenIsEight()
    {
        // With the icons from 8 up removed, the list starts empty and the new icon takes the next
        // number, 8.
        fixture->KeepIconsUpTo(7);
        Open();
        QCOMPARE(form->LBIcons->count(), 0);
        // Button6 asks the chooser twice, first for the icon and then for the mask, and each
        // prompt is recorded as a message. The 16 x 16 picture is shown at 62 x 62.
        files = {fixture->Bitmap("icon.bmp", 16, 16),
                 fixture->Bitmap("mask.bmp", 16, 16, "-monochrome BMP3")};
        form->PageControl->setCurrentIndex(1);
        QTest::mouseClick(form->Button6, Qt::LeftButton);
        QCOMPARE(Items(form->LBIcons), QStringList{"8"});
        QCOMPARE(form->LBIcons->currentRow(), 0);
        QVERIFY(!form->IIIcon->pixmap().isNull());
        QCOMPARE(form->IIIcon->pixmap().size(), QSize(62, 62));
        QCOMPARE(Texts(), (QStringList{"Icon...: Please select icon file...",
                                       "Mask...: Please select mask file..."}));

        // A 32 x 16 picture is refused.
        messages->Messages.clear();
        // A single file is enough here: the size check refuses it with an error, and the list
        // keeps only 8.
        files = {fixture->Bitmap("wide.bmp", 32, 16)};
        QTest::mouseClick(form->Button6, Qt::LeftButton);
        QCOMPARE(Texts().last(), QString("ERROR: Please provide an 16x16 bitmap file!"));
        QCOMPARE(Items(form->LBIcons), QStringList{"8"});
    }

    void DeletingIconTenOfTwelveIsRefused()
    {
        // Icons 8 to 12 make five rows, and only the highest number may be deleted.
        fixture->KeepIconsUpTo(12);
        Open();
        form->PageControl->setCurrentIndex(1);
        ClickRow(form->LBIcons, RowOf(form->LBIcons, "10"));
        QCOMPARE(form->LBIcons->currentItem()->text(), QString("10"));
        // The recorder answers the confirmation with Yes, so the refusal comes from the check that
        // follows, which also leaves the flag clear.
        messages->Answers = {Answer::Yes};
        QTest::mouseClick(form->Button9, Qt::LeftButton);
        QCOMPARE(Texts(), (QStringList{"Delete icon...: Delete icon 10?",
                                       "ERROR: Selected icon Id must be the last!"}));
        QCOMPARE(form->LBIcons->count(), 5);
        QVERIFY(!form->GetChanged());

        ClickRow(form->LBIcons, RowOf(form->LBIcons, "12"));
        messages->Answers = {Answer::Yes};
        QTest::mouseClick(form->Button9, Qt::LeftButton);
        // Deleting 12 succeeds, and the selection goes back to the first row.
        QCOMPARE(Items(form->LBIcons), (QStringList{"8", "9", "10", "11"}));
        QCOMPARE(form->LBIcons->currentRow(), 0);
        QVERIFY(form->GetChanged());
    }

    void ExtensionsJoinAndLeaveAnIcon()
    {
        // Icon 8 is made as a copy of icon 7 after every extension was moved to 7, so it starts
        // with none associated.
        fixture->KeepIconsUpTo(8);
        Open();
        form->PageControl->setCurrentIndex(1);
        QCOMPARE(form->LBIconsAsociation->count(), 0);
        // Button7 opens the Available Files window modally, and the step picks mp3 and confirms.
        WhenModal(
            [this]
            {
                auto* available = form->findChild<TOptionsAvailableFilesForm*>();
                QVERIFY(available != nullptr && available->isVisible());
                QCOMPARE(available->windowTitle(), QString("Available Files"));
                QCOMPARE(available->LBIconsAsociation->currentRow(), 0);
                const int row = RowOf(available->LBIconsAsociation, "*.mp3");
                QVERIFY(row >= 0);
                ClickRow(available->LBIconsAsociation, row);
                QTest::mouseClick(available->BOK, Qt::LeftButton);
            });
        QTest::mouseClick(form->Button7, Qt::LeftButton);
        QCOMPARE(Items(form->LBIconsAsociation), QStringList{"*.mp3"});

        // Escape in the list closes the window without a choice.
        WhenModal(
            [this]
            {
                auto* available = form->findChild<TOptionsAvailableFilesForm*>();
                // An extension already on this icon is no longer offered.
                QVERIFY(RowOf(available->LBIconsAsociation, "*.mp3") < 0);
                QTest::keyClick(available->LBIconsAsociation, Qt::Key_Escape);
            });
        QTest::mouseClick(form->Button7, Qt::LeftButton);
        QCOMPARE(Items(form->LBIconsAsociation), QStringList{"*.mp3"});

        // Removing the association after Yes puts mp3 back on icon 7 in the database.
        ClickRow(form->LBIconsAsociation, 0);
        messages->Answers = {Answer::Yes};
        QTest::mouseClick(form->Button8, Qt::LeftButton);
        QCOMPARE(form->LBIconsAsociation->count(), 0);
        QCOMPARE(messages->Messages.back().title, std::string("Delete file asociation..."));
        QCOMPARE(ReadRow(fixture->MasterFile(), "select IconId from MimeTypes where Ext = 'mp3'"),
                 std::string("7"));
    }

    void ATypedExtensionIsStoredAfterItsLastDot()
    {
        // jpg is removed first, so that adding it is allowed.
        RunSQL(fixture->MasterFile(), "delete from MimeTypes where Ext = 'jpg'");
        Open();
        form->PageControl->setCurrentIndex(2);
        WhenModal(
            [this]
            {
                auto* window = form->findChild<TOptionsMimeTypeForm*>();
                QVERIFY(window != nullptr && window->isVisible());
                QCOMPARE(window->windowTitle(), QString("Mime Type"));
                QVERIFY(!window->EExtension->isReadOnly());
                // On OK the leading dot and trailing blank are dropped while the typed case is
                // kept, as the edit reads JPG afterwards.
                QTest::keyClicks(window->EExtension, ".JPG ");
                // Without a media type OK keeps the window open.
                QTest::mouseClick(window->BOK, Qt::LeftButton);
                QVERIFY(window->isVisible());
                QCOMPARE(window->EExtension->text(), QString("JPG"));
                QTest::keyClicks(window->EMediaType, "image/jpeg ");
                QTest::mouseClick(window->BOK, Qt::LeftButton);
            });
        QTest::mouseClick(form->Button11, Qt::LeftButton);
        // The new type gets icon 7, and the list selection moves to the first row.
        QCOMPARE(ReadRow(fixture->MasterFile(),
                         "select Ext, MediaType, IconId from MimeTypes where Ext = 'JPG'"),
                 std::string("JPG|image/jpeg|7"));
        QVERIFY(RowOf(form->LBMimeTypes, "*.JPG [image/jpeg]") >= 0);
        QCOMPARE(form->LBMimeTypes->currentRow(), 0);

        // The same extension in another case is refused; Escape adds nothing.
        WhenModal(
            [this]
            {
                // The window opens with an empty extension each time. jpg clashes with JPG
                // regardless of case and is refused with an error.
                auto* window = form->findChild<TOptionsMimeTypeForm*>();
                QCOMPARE(window->EExtension->text(), QString(""));
                QTest::keyClicks(window->EExtension, "jpg");
                QTest::keyClicks(window->EMediaType, "image/other");
                QTest::mouseClick(window->BOK, Qt::LeftButton);
            });
        QTest::mouseClick(form->Button11, Qt::LeftButton);
        QCOMPARE(Texts().last(), QString("ERROR: This extension already exists!"));
        WhenModal(
            [this]
            {
                auto* window = form->findChild<TOptionsMimeTypeForm*>();
                QTest::keyClicks(window->EExtension, "zzz");
                QTest::keyClicks(window->EMediaType, "x/y");
                // Escape in the media type closes the window without adding zzz. ReadRow answers
                // "<no row>" when nothing matches.
                QTest::keyClick(window->EMediaType, Qt::Key_Escape);
            });
        QTest::mouseClick(form->Button11, Qt::LeftButton);
        QCOMPARE(ReadRow(fixture->MasterFile(), "select * from MimeTypes where Ext = 'zzz'"),
                 std::string("<no row>"));
    }

    void ModifyingMp3ShowsItsValues()
    {
        Open();
        form->PageControl->setCurrentIndex(2);
        const int row = RowOf(form->LBMimeTypes, "*.mp3 [audio/mpeg]");
        // Button12 works on the selected row, so the mp3 row is clicked first.
        ClickRow(form->LBMimeTypes, row);
        WhenModal(
            [this]
            {
                auto* window = form->findChild<TOptionsMimeTypeForm*>();
                QCOMPARE(window->EExtension->text(), QString("mp3"));
                // When modifying, the extension cannot be changed. Return in the media type acts
                // as OK, and the blanks typed around the value are trimmed before storing.
                QVERIFY(window->EExtension->isReadOnly());
                QCOMPARE(window->EMediaType->text(), QString("audio/mpeg"));
                TypeInto(window->EMediaType, " audio/x-mp3 ");
                QTest::keyClick(window->EMediaType, Qt::Key_Return);
            });
        QTest::mouseClick(form->Button12, Qt::LeftButton);
        QCOMPARE(
            ReadRow(fixture->MasterFile(), "select MediaType from MimeTypes where Ext = 'mp3'"),
            std::string("audio/x-mp3"));
        // The row keeps its place and shows the new media type.
        QCOMPARE(form->LBMimeTypes->currentRow(), row);
        QCOMPARE(form->LBMimeTypes->currentItem()->text(), QString("*.mp3 [audio/x-mp3]"));

        messages->Answers = {Answer::Yes};
        // After Yes, Button13 deletes the selected type, and the selection then returns to the
        // first row.
        QTest::mouseClick(form->Button13, Qt::LeftButton);
        QCOMPARE(messages->Messages.back().title, std::string("Delete mime type..."));
        QCOMPARE(RowOf(form->LBMimeTypes, "*.mp3 [audio/x-mp3]"), -1);
        QCOMPARE(form->LBMimeTypes->currentRow(), 0);
    }

    void EscapeClosesTheWindow()
    {
        Open();
        // The form is hidden first so that exec can show it modally. Escape sent to a check box
        // inside rejects the dialog, and exec then returns.
        form->hide();
        int result = -1;
        WhenModal([this] { QTest::keyClick(form->CBGShowItemsHint, Qt::Key_Escape); });
        result = form->exec();
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!form->GetChanged());
    }

    void AFailedReadKeepsTheWindowShut()
    {
        // Dropping a table the form reads makes PrepareOptions fail. The form is never shown, and
        // the single message carries SQLite's error text.
        RunSQL(fixture->MasterFile(), "drop table MimeIcons");
        form = std::make_unique<TOptionsForm>();
        form->SetMasterDatabase(fixture->Master());
        QVERIFY(!form->PrepareOptions());
        QCOMPARE(Texts().size(), 1);
        QVERIFY(Texts().first().contains("no such table: MimeIcons"));
    }
};

QTEST_MAIN(TOptionsFormTest)
#include "TOptionsFormTest.moc"
