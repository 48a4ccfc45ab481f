/*
 * Drives the properties dialog against a fresh sample catalog and a copied master database. It
 * checks which page is shown, how fields are formatted, and how a changed comment is confirmed,
 * saved or discarded. init rebuilds everything for each test slot: the sample is committed, its
 * writer is dropped, and the file is reopened for the form. Questions and errors raised by the
 * form are collected by the MessageRecorder, whose queued Answers decide each question. Run
 * schedules the typing on a zero timer so it happens inside the modal exec(), and saved values are
 * then read straight from the catalog file with SQL.
 */
#include "browse/TPropertiesForm.h"

#include "browse/TalStoredBlob.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/SampleCatalog.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace
{
using Answer = TalMessageSink::Answer;

// Encodes a solid image of the given size as JPEG bytes in memory for use as thumbnail data. Tests
// pick sizes with different aspect ratios: 200x50, 640x100 and 20x20.
QByteArray Jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}
} // namespace

class TPropertiesFormTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<SampleCatalog> sample;
    std::unique_ptr<TalSQLiteDatabase> catalog;
    std::unique_ptr<TalSQLiteDatabase> master;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<TPropertiesForm> form;

    // A missing label yields a placeholder naming it, so a comparison fails with a readable
    // message instead of dereferencing null.
    QString Text(const QWidget* page, const char* label) const
    {
        const QLineEdit* field = form->Field(page, label);
        return field != nullptr ? field->text() : QString("<no field %1>").arg(label);
    }

    // `where` is appended right after "from", so it is a table name plus an optional filter, e.g.
    // "Volumes where Id = 1".
    std::string StoredComment(const std::string& where) const
    {
        return ReadRow(sample->path, "select Comment from " + where);
    }

    // Runs the window modally while step types and closes; the exec() result.
    template <typename Step> int Run(Step step)
    {
        // A zero-delay shot fires only once exec() has started its event loop, so the step acts on
        // the open modal window. exec() returns only after the step has closed it.
        QTimer::singleShot(0, form.get(), step);
        return form->exec();
    }

  private slots:
    void init()
    {
        dir = std::make_unique<TempDir>();
        sample = std::make_unique<SampleCatalog>(*dir);
        // Committing and then dropping the writer ensures the rows are on disk before the same
        // file is reopened as the form's catalog.
        sample->catalog->Commit();
        sample->catalog.reset();
        catalog = std::make_unique<TalSQLiteDatabase>(TalSQLiteDatabase::LeaveThreadingAsIs, 1000);
        catalog->Open(sample->path.c_str());
        master = std::make_unique<TalSQLiteDatabase>(TalSQLiteDatabase::SingleThread, 1000);
        master->Open(CopyMasterDatabase(*dir).c_str());
        messages = std::make_unique<MessageRecorder>();
        form = std::make_unique<TPropertiesForm>();
        // The form keeps raw pointers to both databases. The Creation time expectation below
        // depends on this format string, where nn gives minutes.
        form->SetDatabases(catalog.get(), master.get(), "dd'.'mm'.'yyyy hh':'nn':'ss");
    }

    void cleanup()
    {
        // The form goes first because it points at catalog and master. The databases close before
        // the temporary directory is removed.
        form.reset();
        messages.reset();
        catalog.reset();
        master.reset();
        sample.reset();
        dir.reset();
    }

    // The serial is a signed int shown unsigned, as two groups of four hex digits. So -1 gives
    // FFFF-FFFF, and 0x1A2B3C4D splits into 1A2B and 3C4D.
    void SerialNumbers_data()
    {
        QTest::addColumn<int>("serial");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "0000-0000";
        QTest::newRow("minus one") << -1 << "FFFF-FFFF";
        QTest::newRow("halves") << 0x1A2B3C4D << "1A2B-3C4D";
    }

    void SerialNumbers()
    {
        QFETCH(int, serial);
        QFETCH(QString, text);
        // This update has no filter, so every volume row gets the same serial.
        RunSQL(sample->path, "update Volumes set Serial = " + std::to_string(serial));
        form->ShowVolumeProperties(sample->disk);
        QCOMPARE(Text(form->PVolume, "Serial number:"), text);
        // isVisibleTo is used because the form is never shown here; only the volume page is
        // switched on.
        QVERIFY(form->PVolume->isVisibleTo(form.get()));
        QVERIFY(!form->PCatalog->isVisibleTo(form.get()));
        QCOMPARE(Text(form->PVolume, "Operating system:"), QString("Linux"));
        QCOMPARE(Text(form->PVolume, "Root path:"), QString("/media/disk/"));
        QCOMPARE(form->MVolumeComment->toPlainText(), QString("Volume comment"));
        // Loading a comment into the memo must not count as a modification.
        QVERIFY(!form->GetCommentModified());
    }

    void EscapeDiscardsACommentChange()
    {
        form->ShowCatalogProperties(sample->path);
        QCOMPARE(form->windowTitle(), QString("Properties"));
        QCOMPARE(Text(form->PCatalog, "Name:"), QString("Disks"));
        QCOMPARE(Text(form->PCatalog, "Creation time:"), QString("06.07.2009 12:00:00"));
        // The comment is stored with CRLF (see below) but shown with plain line feeds.
        QCOMPARE(form->MCatalogComment->toPlainText(), QString("Catalog comment\nsecond line"));
        const int result = Run(
            [this]
            {
                // The click gives the memo focus so the typed text lands in it.
                QTest::mouseClick(form->MCatalogComment->viewport(), Qt::LeftButton);
                QTest::keyClicks(form->MCatalogComment, " changed");
                QVERIFY(form->GetCommentModified());
                QTest::keyClick(form->MCatalogComment, Qt::Key_Escape);
            });
        // Escape rejects the dialog without asking anything, and the stored comment keeps its CRLF
        // form.
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(messages->Messages.empty());
        QCOMPARE(StoredComment("Status"), std::string("Catalog comment\r\nsecond line"));
    }

    void NoClosesWithoutWriting()
    {
        form->ShowVolumeProperties(sample->disk);
        // The one queued answer is consumed by the save question. Answering No still closes with
        // Accepted but writes nothing.
        messages->Answers = {Answer::No};
        const int result = Run(
            [this]
            {
                QTest::keyClicks(form->MVolumeComment, "typed");
                QTest::mouseClick(form->BOK, Qt::LeftButton);
            });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(messages->Messages.size(), std::size_t(1));
        QCOMPARE(messages->Messages[0].kind, TalMessageSink::Kind::Question);
        QCOMPARE(messages->Messages[0].title, std::string("Modified comment..."));
        QCOMPARE(messages->Messages[0].text, std::string("Want to save changes?"));
        QCOMPARE(StoredComment("Volumes where Id = 1"), std::string("Volume comment"));
    }

    // The box's Enter: the default answer, which keeps what was typed.
    void OkThenEnterSavesTheComment()
    {
        form->ShowVolumeProperties(sample->disk);
        Run(
            [this]
            {
                QTest::keyClicks(form->MVolumeComment, " kept");
                QTest::mouseClick(form->BOK, Qt::LeftButton);
            });
        QCOMPARE(messages->Messages.size(), std::size_t(1));
        QCOMPARE(messages->Messages[0].defaultAnswer, TalMessageSink::Answer::Yes);
        // This checks only that the stored text changed, not its exact form.
        QVERIFY(StoredComment("Volumes where Id = 1") != "Volume comment");
    }

    void YesSavesTheCommentWithCrLf()
    {
        // The same form is shown twice, first for the catalog and then for the second volume, each
        // time with a Yes queued.
        for (const bool volume : {false, true})
        {
            if (volume)
                form->ShowVolumeProperties(sample->another);
            else
                form->ShowCatalogProperties(sample->path);
            QPlainTextEdit* memo = volume ? form->MVolumeComment : form->MCatalogComment;
            messages->Answers = {Answer::Yes};
            Run(
                [&]
                {
                    // Selecting everything first makes the typed text replace the whole comment.
                    memo->selectAll();
                    QTest::keyClicks(memo, "first");
                    QTest::keyClick(memo, Qt::Key_Return);
                    QTest::keyClicks(memo, "s");
                    // The é is sent as a key event carrying text, so a non-ASCII character goes
                    // through the save.
                    QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString("é"),
                                        Qt::NoModifier);
                    QTest::keyClicks(memo, "cond");
                    QTest::mouseClick(form->BOK, Qt::LeftButton);
                });
        }
        // Return in the memo is stored as CRLF, and é is stored unchanged.
        QCOMPARE(StoredComment("Status"), std::string("first\r\nsécond"));
        QCOMPARE(StoredComment("Volumes where Id = 2"), std::string("first\r\nsécond"));
        // Volume 1 was never shown, so only the shown volume's row is written.
        QCOMPARE(StoredComment("Volumes where Id = 1"), std::string("Volume comment"));

        // Unchanged: OK asks nothing.
        messages->Messages.clear();
        // After a save, reshowing loads the new comment as unmodified.
        form->ShowCatalogProperties(sample->path);
        Run([this] { QTest::mouseClick(form->BOK, Qt::LeftButton); });
        QVERIFY(messages->Messages.empty());
    }

    void AFailedSaveIsShownAndTheWindowCloses()
    {
        // The trigger aborts any update of Status with the text 'status locked', so saving the
        // catalog comment fails.
        RunSQL(sample->path, "create trigger Locked before update on Status"
                             " begin select raise(abort, 'status locked'); end;");
        form->ShowCatalogProperties(sample->path);
        messages->Answers = {Answer::Yes};
        const int result = Run(
            [this]
            {
                QTest::keyClicks(form->MCatalogComment, "x");
                // Space on the OK button presses it like a click.
                QTest::keyClick(form->BOK, Qt::Key_Space);
            });
        QCOMPARE(result, int(QDialog::Accepted));
        // The first message is the save question; the second reports the failure and carries the
        // SQLite error text.
        QCOMPARE(messages->Messages.size(), std::size_t(2));
        QVERIFY(messages->Messages[1].text.find("status locked") != std::string::npos);
        QCOMPARE(StoredComment("Status"), std::string("Catalog comment\r\nsecond line"));
    }

    void FolderAndFilePagesAtTheTopOfAVolume()
    {
        // Docs sits directly under the volume root, and its total size sums to 500 bytes.
        form->ShowFolderProperties(sample->disk, sample->docs);
        QVERIFY(form->PFolder->isVisibleTo(form.get()));
        QCOMPARE(Text(form->PFolder, "Parent folder:"), QString("Volume root"));
        QCOMPARE(Text(form->PFolder, "Total size:"), QString("500 bytes"));

        form->ShowFileProperties(sample->disk, sample->top);
        QVERIFY(form->PFile->isVisibleTo(form.get()));
        QVERIFY(!form->PFolder->isVisibleTo(form.get()));
        QCOMPARE(Text(form->PFile, "Parent folder:"), QString("Volume root"));
        QCOMPARE(Text(form->PFile, "Path:"), QString("/media/disk/"));
        QCOMPARE(Text(form->PFile, "Media type:"), QString("text/plain"));
        // Four dashes mean no attribute flag is set.
        QCOMPARE(Text(form->PFile, "Attributes:"), QString("----"));
        QCOMPARE(form->GetMode(), int(TPropertiesForm::ItemMode));
        // No description: no panel at all.
        QVERIFY(!form->PImageFile->parentWidget()->isVisibleTo(form.get()));
    }

    void DescriptionPanelsWithStretchedThumbnails()
    {
        // Rows are written through the form's own catalog connection and committed before any are
        // shown.
        TestCatalog writer(*catalog);
        const std::int32_t photo = writer.AddFile(
            sample->disk,
            {.name = "photo",
             .ext = "jpg",
             .fileType = 1,
             .comment = TalStoredBlob::CompressDescription("Width: 200\r\nHeight: 50")});
        writer.AddThumbnail(sample->disk, photo, 2,
                            TalStoredBlob::Compress(Jpeg(200, 50).toStdString()));
        const std::int32_t clip =
            writer.AddFile(sample->disk, {.name = "clip",
                                          .ext = "mkv",
                                          .fileType = 2,
                                          .comment = TalStoredBlob::CompressDescription("Video")});
        writer.AddThumbnail(sample->disk, clip, 2,
                            TalStoredBlob::Compress(Jpeg(640, 100).toStdString()));
        const std::int32_t song =
            writer.AddFile(sample->disk, {.name = "song",
                                          .ext = "ogg",
                                          .fileType = 2,
                                          .comment = TalStoredBlob::CompressDescription("Audio")});
        const std::int32_t bare = writer.AddFile(sample->disk, {.name = "bare", .ext = "jpg"});
        writer.AddThumbnail(sample->disk, bare, 2,
                            TalStoredBlob::Compress(Jpeg(20, 20).toStdString()));
        writer.Commit();
        // The form is shown here because the checks below use isVisible and real geometry, which
        // need a laid-out visible window.
        form->show();

        form->ShowFileProperties(sample->disk, photo);
        QVERIFY(form->PImageFile->isVisible());
        QVERIFY(!form->PMediaFile->isVisible());
        QVERIFY(!form->IImageFile->pixmap().isNull());
        // The label has a fixed 96x64 size with scaled contents, so the 200x50 picture is
        // stretched to fit.
        QCOMPARE(form->IImageFile->size(), QSize(96, 64));
        QVERIFY(form->IImageFile->hasScaledContents());
        QCOMPARE(form->MImageFile->toPlainText(), QString("Width: 200\nHeight: 50"));

        form->ShowFileProperties(sample->disk, clip);
        QVERIFY(form->PMediaFile->isVisible());
        QVERIFY(!form->PImageFile->isVisible());
        QVERIFY(form->IMediaFile->isVisible());
        // The thumbnail takes the top 64 pixels of the 330-wide panel. The memo starts 4 pixels
        // below at 68 and is 164 high, filling down to 232.
        QCOMPARE(form->IMediaFile->geometry(), QRect(0, 0, 330, 64));
        QCOMPARE(form->MMediaFile->geometry(), QRect(0, 68, 330, 164));

        // Without a thumbnail the memo fills the panel from the top.
        form->ShowFileProperties(sample->disk, song);
        QVERIFY(!form->IMediaFile->isVisible());
        // With the thumbnail hidden, the memo takes the whole 232-pixel height from y 0.
        QCOMPARE(form->MMediaFile->geometry(), QRect(0, 0, 330, 232));
        QCOMPARE(form->MMediaFile->toPlainText(), QString("Audio"));

        // A thumbnail row without a description shows no panel.
        form->ShowFileProperties(sample->disk, bare);
        QVERIFY(!form->PImageFile->parentWidget()->isVisible());
    }
};

// Creates the application and runs every private slot, with init and cleanup around each one.
QTEST_MAIN(TPropertiesFormTest)
#include "TPropertiesFormTest.moc"
