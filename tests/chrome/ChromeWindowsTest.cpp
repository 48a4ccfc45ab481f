/*
 * Qt Test cases for the hint bubble, translucent menus, About box, wait window and rename dialog,
 * each driven through real widgets and the event loop. Qt Test runs private slots in declaration
 * order, and the first slot relies on that: it runs before TTalHintWindow::Install and
 * TalMenuTranslucency::Install, which no slot undoes. Modal dialogs are driven by a zero-delay
 * QTimer queued before exec or Execute, so the clicks and keys run inside the dialog's own event
 * loop. The rename slot reads back the text and title of each message the form raised through
 * MessageRecorder.
 */
#include "chrome/TAboutForm.h"
#include "chrome/TOptionsRenameForm.h"
#include "chrome/TTalHintWindow.h"
#include "chrome/TWaitForm.h"
#include "chrome/TalMenuTranslucency.h"
#include "tests/support/MessageRecorder.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace
{
// Finds the framework's own tooltip window by its class name QTipLabel among the top-level
// widgets. Only a visible one counts, so nullptr means no framework hint is up.
QLabel* FrameworkHintLabel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return static_cast<QLabel*>(widget);
    return nullptr;
}
} // namespace

class ChromeWindowsTest : public QObject
{
    Q_OBJECT

  private slots:
    // Before the bubble is installed hints keep the framework's window; the
    // bubble tests come after this one.
    void HintsKeepTheFrameworksWindowWithoutTranslucency()
    {
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        // The window must be exposed before mapToGlobal and the tooltip can place anything
        // relative to it.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Guards the slot order: if an earlier slot had installed the bubble, the checks below
        // would test the bubble instead of the plain hint.
        QVERIFY(!TTalHintWindow::IsInstalled());
        QToolTip::showText(owner.mapToGlobal(QPoint(40, 40)), "Plain hint", &owner);
        QTRY_VERIFY(FrameworkHintLabel() != nullptr);
        // Without the bubble the label really paints, unlike the bubble test, where it carries
        // WA_DontShowOnScreen.
        QVERIFY(!FrameworkHintLabel()->testAttribute(Qt::WA_DontShowOnScreen));
        QCOMPARE(TTalHintWindow::Instance(), nullptr);
        QToolTip::hideText();
        // Polled with QTRY so the label is gone before the menu part begins.
        QTRY_VERIFY(FrameworkHintLabel() == nullptr);

        QMenu menu;
        menu.addAction("Item");
        menu.popup(owner.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(menu.isVisible());
        // An opacity of exactly 1.0 shows that no translucency has reached menus yet.
        QCOMPARE(menu.windowOpacity(), 1.0);
        menu.close();
    }

    void HintBubbleFollowsTheFrameworksHints()
    {
        QWidget owner;
        owner.setGeometry(100, 100, 500, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TTalHintWindow::Install();
        TTalHintWindow::Install(); // a second time changes nothing
        QVERIFY(TTalHintWindow::IsInstalled());
        // Install also sets the tooltip palette's base colour, and the exact colour is checked
        // here.
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xFF, 0xFF, 0xE5));

        const QPoint cursor = owner.mapToGlobal(QPoint(60, 70));
        // The cursor is moved to the hint point because the bubble's placement is checked against
        // QCursor::pos().
        QCursor::setPos(cursor);
        const QString text = "Name: a.mp3\nSize: 300 bytes";
        QToolTip::showText(cursor, text, &owner);
        QTRY_VERIFY(TTalHintWindow::Instance() != nullptr &&
                    TTalHintWindow::Instance()->isVisible());
        TTalHintWindow* bubble = TTalHintWindow::Instance();
        QCOMPARE(bubble->GetText(), text);
        // The bubble's left edge sits at the cursor and its top lies below it.
        QCOMPARE(bubble->x(), QCursor::pos().x());
        QVERIFY(bubble->y() > QCursor::pos().y());
        // The window size must equal what CalcHintRect reports for the same text.
        QCOMPARE(bubble->size(), bubble->CalcHintRect(text));
        // Alpha is on a 0-255 scale, while windowOpacity takes 0.0-1.0, hence the division.
        QCOMPARE(bubble->windowOpacity(), TTalHintWindow::Alpha / 255.0);
        // The framework's own label is up but never on the screen.
        QVERIFY(FrameworkHintLabel() != nullptr);
        QVERIFY(FrameworkHintLabel()->testAttribute(Qt::WA_DontShowOnScreen));

        // The shape: the pointer's tip above the bubble at its left, nothing beside it.
        const QRegion shape = bubble->mask();
        // Mask points are local to the bubble: (20,2) lies in the pointer's tip near the top left,
        // and (5,5) and (width-5,5) lie in the empty strip on either side of it.
        QVERIFY(shape.contains(QPoint(20, 2)));
        QVERIFY(!shape.contains(QPoint(5, 5)));
        QVERIFY(!shape.contains(QPoint(bubble->width() - 5, 5)));
        QVERIFY(shape.contains(QPoint(bubble->width() / 2, bubble->height() / 2)));
        QVERIFY(!shape.contains(QPoint(1, bubble->height() - 1))); // a rounded corner

        // A new text moves into the same bubble; hiding the hint hides it.
        QToolTip::showText(cursor + QPoint(30, 0), "Other", &owner);
        // QTRY, because the framework passes the new text through its event loop; the same bubble
        // pointer must carry it rather than a new window.
        QTRY_COMPARE(bubble->GetText(), QString("Other"));
        QToolTip::hideText();
        QTRY_VERIFY(!bubble->isVisible());
    }

    void HintSizeGrowsByFiftyAndSixtyFourAndWrapsAtFourHundred()
    {
        TTalHintWindow bubble;
        const QFontMetrics metrics(bubble.font());
        const QSize shortHint = bubble.CalcHintRect("Info text");
        // The width is the text's advance plus 50. For example, an advance of 60 pixels gives a
        // hint 110 wide.
        QCOMPARE(shortHint.width(), metrics.horizontalAdvance("Info text") + 50);
        QVERIFY(shortHint.height() >= metrics.height() + 64);
        // The 1000 characters cannot fit on one line, so they wrap at MaxTextWidth. The width then
        // stays within MaxTextWidth + 50, and more than five lines plus 64 make up the height.
        const QSize longHint = bubble.CalcHintRect(QString("word ").repeated(200));
        QVERIFY(longHint.width() <= TTalHintWindow::MaxTextWidth + 50);
        QVERIFY(longHint.height() > 5 * metrics.height() + 64);
    }

    void MenusTurnTranslucentOnceInstalled()
    {
        // Installed here and never removed, so every later menu in the process is translucent. The
        // first slot's opaque check relies on running before this one.
        TalMenuTranslucency::Install();
        QWidget owner;
        owner.show();
        QMenu menu;
        menu.addAction("Item");
        menu.popup(QPoint(20, 20));
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(menu.windowOpacity(), TalMenuTranslucency::Alpha / 255.0);
        menu.close();
    }

    void AboutShowsTheProductAndTheLicences()
    {
        TAboutForm about;
        QCOMPARE(about.windowTitle(), QString("About"));
        QCOMPARE(about.LProductName->text(), QString("Quarnel v1.08"));
        QCOMPARE(about.LProductDescription->text(), QString("Disk catalogue software"));
        QVERIFY(about.MLicense->isReadOnly());
        const QString licences = about.MLicense->toPlainText();
        // Every listed name must occur in the licence text; QVERIFY2 reports the one that is
        // missing.
        for (const char* part :
             {"Qt 6", "SQLite", "zlib", "bzip2", "FreeImage", "libarchive", "FFmpeg", "MediaInfo",
              "Adwaita", "/usr/share/doc/", "libmediainfo0v5"})
            QVERIFY2(licences.contains(part), part);
        // Both ways of closing are tried on the same dialog: Escape in the read-only licence box,
        // and a click on OK.
        for (const bool escape : {false, true})
        {
            // exec() blocks, so the close is queued beforehand as a zero-delay timer that fires
            // inside the dialog's own event loop.
            QTimer::singleShot(0, &about,
                               [&]
                               {
                                   if (escape)
                                       QTest::keyClick(about.MLicense, Qt::Key_Escape);
                                   else
                                       QTest::mouseClick(about.BOK, Qt::LeftButton);
                               });
            about.exec();
            // Either way must leave the dialog hidden once exec returns.
            QVERIFY(!about.isVisible());
        }
    }

    // Showing only arms the timer, and ending the work disarms it: nothing is
    // left that could show the window later. That it never shows sooner than
    // the delay is measured by the next test.
    void WorkEndingWithinHalfASecondNeverShowsTheWaitWindow()
    {
        TWaitForm wait;
        wait.ShowWaitWindow();
        QVERIFY(wait.TimerShow->isActive());
        // The delay is the timer's interval, so work that ends sooner never reaches
        // TimerShowTimer.
        QCOMPARE(wait.TimerShow->interval(), TWaitForm::ShowDelay);
        QVERIFY(!wait.isVisible());
        wait.HideWaitWindow();
        QVERIFY(!wait.TimerShow->isActive());
        // Letting queued events run catches any show that was already posted before the timer
        // stopped.
        QCoreApplication::processEvents();
        QVERIFY(!wait.isVisible());
        QVERIFY(!wait.TimerShow->isActive());
    }

    void LongWorkShowsTheWaitWindowCentredAndSweeping()
    {
        QMainWindow main;
        main.setGeometry(100, 100, 917, 674);
        main.show();
        TWaitForm wait(&main);
        QElapsedTimer clock;
        clock.start();
        wait.ShowWaitWindow();
        QTRY_VERIFY_WITH_TIMEOUT(wait.isVisible(), 2000);
        // The 20 ms of slack allows for timer granularity, while still catching a window shown
        // well before ShowDelay.
        QVERIFY(clock.elapsed() >= TWaitForm::ShowDelay - 20);
        QCOMPARE(wait.size(), QSize(TWaitForm::ClientWidth, TWaitForm::ClientHeight));
        QCOMPARE(wait.LWait->text(), QString("Please wait..."));
        // The wait window is centred on its parent's frame, not on the screen.
        QCOMPARE(wait.frameGeometry().center(), main.frameGeometry().center());
        // A value of at least 2 shows that TimerStep is running and moving the bar on its own.
        QTRY_VERIFY_WITH_TIMEOUT(wait.PBWait->value() >= 2, 2000);

        // The sweep: position 49 goes back to 0.
        wait.PBWait->setValue(48);
        // Calling the step slot directly makes the sweep deterministic instead of racing
        // TimerStep: 48 becomes 49 here, and the next step wraps.
        wait.TimerStepTimer();
        QCOMPARE(wait.PBWait->value(), 49);
        wait.TimerStepTimer();
        QCOMPARE(wait.PBWait->value(), 0);

        wait.HideWaitWindow();
        QVERIFY(!wait.isVisible());
        // Hiding also stops the sweep timer, so no step runs while the window is hidden.
        QVERIFY(!wait.TimerStep->isActive());
        // Shown again, the bar starts from 0.
        wait.PBWait->setValue(30);
        // TimerShowTimer is the slot the delay fires; calling it resets the bar, here from 30 to
        // 0.
        wait.TimerShowTimer();
        QCOMPARE(wait.PBWait->value(), 0);
        wait.HideWaitWindow();
    }

    void RenameRefusesABlankValue()
    {
        // Created before the form so every message raised during Execute is recorded.
        MessageRecorder messages;
        TOptionsRenameForm rename;
        std::string value = "Old name";
        bool result = true;
        // Execute is modal, so the interaction is queued to run inside its loop. A failing
        // QCOMPARE or QVERIFY in the lambda returns only from the lambda, and the test still
        // records the failure.
        QTimer::singleShot(0, &rename,
                           [&]
                           {
                               QCOMPARE(rename.windowTitle(), QString("Rename"));
                               QCOMPARE(rename.EName->text(), QString("Old name"));
                               // A value of spaces only is refused: the form stays open and one
                               // error is recorded.
                               rename.EName->setText("   ");
                               QTest::mouseClick(rename.BOK, Qt::LeftButton);
                               QVERIFY(rename.isVisible());
                               // The accepted value keeps its surrounding spaces, its non-ASCII
                               // letter and its quotes; only blankness is refused.
                               rename.EName->setText(" Ä 'new' ");
                               QTest::mouseClick(rename.BOK, Qt::LeftButton);
                           });
        result = rename.Execute(value);
        QVERIFY(result);
        QCOMPARE(value, std::string(" Ä 'new' "));
        // Exactly one message, because the accepted value raises none.
        QCOMPARE(messages.Messages.size(), std::size_t(1));
        QCOMPARE(messages.Messages[0].text, std::string("Enter something!"));
        QCOMPARE(messages.Messages[0].title, std::string("ERROR"));
    }

    void RenameCancelsWithEscapeOrCancel()
    {
        TOptionsRenameForm rename;
        // Both Escape in the field and the Cancel button must make Execute return false and leave
        // the caller's string untouched, though the field was edited.
        for (bool escape : {true, false})
        {
            // Reset each round so the second round also starts from Keep.
            std::string value = "Keep";
            QTimer::singleShot(0, &rename,
                               [&]
                               {
                                   rename.EName->setText("Changed");
                                   if (escape)
                                       QTest::keyClick(rename.EName, Qt::Key_Escape);
                                   else
                                       QTest::mouseClick(rename.BCancel, Qt::LeftButton);
                               });
            QVERIFY(!rename.Execute(value));
            QCOMPARE(value, std::string("Keep"));
        }
    }
};

// QTEST_MAIN creates the QApplication that these widget tests need; the .moc include supplies
// meta-object code for the classes declared in this file.
QTEST_MAIN(ChromeWindowsTest)
#include "ChromeWindowsTest.moc"
