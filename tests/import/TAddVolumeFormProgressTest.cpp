// What the add-volume window shows while an import runs and when it ends.
#include "import/TAddVolumeForm.h"
#include "import/TalFileDescriber.h"
#include "import/TalFolderList.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/MessageRecorder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>

namespace
{
// Describes nothing during the walk, then has three pictures and movies
// outstanding at its end, as the helpers often do: each is done after an
// event pass, as answers come in between two.
class SlowDescriber : public TalFileDescriber
{
  public:
    void BeginImport(const Context& context) override { _m_Context = context; }
    bool DescribeFile(const std::string&, const std::string&, std::int32_t) override
    {
        return true;
    }
    bool FinishWalk() override
    {
        for (std::int64_t left = Outstanding; left > 0; --left)
        {
            _m_Context.ShowStatus(left == 1 ? std::string("Describing 1 picture or movie...")
                                            : "Describing " + std::to_string(left) +
                                                  " pictures and movies...");
            _m_Context.ShowProgress(Outstanding - left, Outstanding);
            if (!_m_Context.KeepGoing())
                return false;
        }
        return true;
    }
    void EndImport() override {}

    static constexpr std::int64_t Outstanding = 3;

  private:
    Context _m_Context;
};

// What the window showed at one event pass.
struct Seen
{
    QString phase;
    QString status;
    int value = 0;
    int maximum = 0;
};
} // namespace

class TAddVolumeFormProgressTest : public QObject
{
    Q_OBJECT

  private slots:
    // The message that ends an import finds the window idle: "Ready...", no
    // phase, "Stop" greyed, "Start" and "Close" usable again.
    void windowIsIdleBeforeTheClosingMessage()
    {
        ImportFixture fixture;
        fixture.MakeFile("a.jpg", 10);
        SlowDescriber describer;
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetCatalogDatabase(&fixture.Catalog);
        form.SetDescriber(&describer);
        form.DLB->SetRoot(fixture.Tree());
        form.EVolumeName->setText("Pictures");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        std::vector<QString> during;
        messages.OnMessage = [&](const TalMessageSink::Message& message)
        {
            during = {QString::fromStdString(message.text), form.LFile->text(), form.LPhase->text(),
                      form.BStop->isEnabled() ? "Stop enabled" : "Stop greyed",
                      form.BStart->isEnabled() && form.BClose->isEnabled() ? "idle" : "busy"};
        };
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        QCOMPARE(during,
                 (std::vector<QString>{"Volume created!", "Ready...", "", "Stop greyed", "idle"}));
        QCOMPARE(form.PB->value(), form.PB->minimum());

        // The same name again is refused before anything runs: the bar stays empty.
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        QCOMPARE(during, (std::vector<QString>{"Volume name already exists!", "Ready...", "",
                                               "Stop greyed", "idle"}));
        QCOMPARE(form.PB->value(), form.PB->minimum());
    }

    // Counting, recording, describing and checksums follow one another, each
    // with its own line and bar: the bar starts again for every phase instead
    // of standing full while pictures are described and files read.
    void eachPhaseShowsItsOwnProgress()
    {
        ImportFixture fixture;
        for (int i = 0; i < 600; ++i)
            fixture.MakeFile("d" + std::to_string(i % 6) + "/f" + std::to_string(i) + ".jpg", 1);
        // Large enough that the walk ends long before the reading.
        std::filesystem::resize_file(fixture.MakeFile("large", 0), 6LL << 30);
        SlowDescriber describer;
        MessageRecorder messages;
        TAddVolumeForm form;
        form.SetCatalogDatabase(&fixture.Catalog);
        form.SetDescriber(&describer);
        form.DLB->SetRoot(fixture.Tree());
        form.EVolumeName->setText("Phases");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Checked as every box is until options are loaded.
        QVERIFY(form.CBChecksums->isChecked());

        std::vector<Seen> seen;
        bool readingShownUnfinished = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, &form,
                         [&]
                         {
                             const Seen now{form.LPhase->text(), form.LFile->text(),
                                            form.PB->value(), form.PB->maximum()};
                             if (seen.empty() || seen.back().phase != now.phase)
                                 seen.push_back(now);
                             if (now.phase.startsWith("Reading") && now.value < now.maximum)
                                 readingShownUnfinished = true;
                         });
        watch.start();
        QTest::mouseClick(form.BStart, Qt::LeftButton);
        watch.stop();
        QCOMPARE(messages.Messages.size(), std::size_t(1));
        QCOMPARE(messages.Messages[0].text, std::string("Volume created!"));

        // The first sight of each phase.
        std::vector<QString> phases;
        for (const Seen& at : seen)
        {
            const QString name = at.phase.section(':', 0, 0);
            if (phases.empty() || phases.back() != name)
                phases.push_back(name);
        }
        QCOMPARE(phases, (std::vector<QString>{"Counting folders and files...",
                                               "Recording folders and files",
                                               "Describing pictures and movies",
                                               "Reading files for their checksums"}));
        for (const Seen& at : seen)
        {
            if (at.phase.startsWith("Recording"))
            {
                QCOMPARE(at.maximum, 608); // the tree and 6 folders, 600 files and the large one
                QVERIFY(at.value > 0 && at.value < at.maximum);
            }
            if (at.phase.startsWith("Describing"))
            {
                QVERIFY2(at.value < at.maximum, qPrintable(at.phase));
                QVERIFY2(at.status.startsWith("Describing "), qPrintable(at.status));
            }
            if (at.phase.startsWith("Reading"))
                QVERIFY2(at.status.startsWith("Checksums: "), qPrintable(at.status));
        }
        QVERIFY2(seen.front().status.startsWith("Found "), qPrintable(seen.front().status));
        QVERIFY(readingShownUnfinished);
    }
};

QTEST_MAIN(TAddVolumeFormProgressTest)
#include "TAddVolumeFormProgressTest.moc"
