#include "chrome/TOptionsRenameForm.h"
#include "chrome/TWaitForm.h"
#include "tests/support/MessageRecorder.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class ChromeWindowsTest : public QObject
{
    Q_OBJECT

  private slots:
    void WorkEndingWithinHalfASecondNeverShowsTheWaitWindow()
    {
        TWaitForm wait;
        wait.ShowWaitWindow();
        QTest::qWait(300);
        QVERIFY(!wait.isVisible());
        wait.HideWaitWindow();
        QTest::qWait(400);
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
        QVERIFY(clock.elapsed() >= TWaitForm::ShowDelay - 20);
        QCOMPARE(wait.size(), QSize(TWaitForm::ClientWidth, TWaitForm::ClientHeight));
        QCOMPARE(wait.LWait->text(), QString("Please wait..."));
        QCOMPARE(wait.frameGeometry().center(), main.frameGeometry().center());
        QTRY_VERIFY_WITH_TIMEOUT(wait.PBWait->value() >= 2, 2000);

        // The sweep: position 49 goes back to 0.
        wait.PBWait->setValue(48);
        wait.TimerStepTimer();
        QCOMPARE(wait.PBWait->value(), 49);
        wait.TimerStepTimer();
        QCOMPARE(wait.PBWait->value(), 0);

        wait.HideWaitWindow();
        QVERIFY(!wait.isVisible());
        QVERIFY(!wait.TimerStep->isActive());
        // Shown again, the bar starts from 0.
        wait.PBWait->setValue(30);
        wait.TimerShowTimer();
        QCOMPARE(wait.PBWait->value(), 0);
        wait.HideWaitWindow();
    }

    void RenameRefusesABlankValue()
    {
        MessageRecorder messages;
        TOptionsRenameForm rename;
        std::string value = "Old name";
        bool result = true;
        QTimer::singleShot(0, &rename,
                           [&]
                           {
                               QCOMPARE(rename.windowTitle(), QString("Rename"));
                               QCOMPARE(rename.EName->text(), QString("Old name"));
                               rename.EName->setText("   ");
                               QTest::mouseClick(rename.BOK, Qt::LeftButton);
                               QVERIFY(rename.isVisible());
                               rename.EName->setText(" Ä 'new' ");
                               QTest::mouseClick(rename.BOK, Qt::LeftButton);
                           });
        result = rename.Execute(value);
        QVERIFY(result);
        QCOMPARE(value, std::string(" Ä 'new' "));
        QCOMPARE(messages.Messages.size(), std::size_t(1));
        QCOMPARE(messages.Messages[0].text, std::string("Enter something!"));
        QCOMPARE(messages.Messages[0].title, std::string("ERROR"));
    }

    void RenameCancelsWithEscapeOrCancel()
    {
        TOptionsRenameForm rename;
        for (bool escape : {true, false})
        {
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

QTEST_MAIN(ChromeWindowsTest)
#include "ChromeWindowsTest.moc"
