// Choosing the place to import in the add-volume window: the list of mounted
// file systems, the folder list, a typed or pasted path, the folder dialog.
#include "core/TalDisplayText.h"
#include "import/TAddVolumeForm.h"
#include "import/TalFolderList.h"
#include "import/TalVolumeName.h"
#include "platform/TalMountTable.h"
#include "platform/TalVolumeInformation.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/MessageRecorder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

std::string Directory(const TAddVolumeForm& form)
{
    return form.DLB->GetDirectory();
}

// Types into the path box as a person does: a click, everything selected, the text, Enter.
void TypePath(TAddVolumeForm& form, const QString& text)
{
    QTest::mouseClick(form.EPath, Qt::LeftButton);
    QTest::keyClick(form.EPath, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.EPath, text);
    QTest::keyClick(form.EPath, Qt::Key_Return);
}

QListWidgetItem* ItemNamed(const TalFolderList& list, const QString& start)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text().trimmed().startsWith(start))
            return list.item(i);
    return nullptr;
}

void ClickRow(TalFolderList& list, QListWidgetItem* item, bool twice = false)
{
    const QPoint at = list.visualItemRect(item).center();
    if (twice)
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
}
} // namespace

class TAddVolumeFormPlaceTest : public QObject
{
    Q_OBJECT

  private slots:
    // Home first, then every mounted file system of the table but the
    // kernel's own, each by its mount point and label.
    void everyMountedFileSystemIsOffered()
    {
        TAddVolumeForm form;
        form.RefreshDrives();
        const std::vector<TalVolumeInformation> volumes = TalVolumeInformation::MountedVolumes();
        QCOMPARE(form.DCB->count(), static_cast<int>(volumes.size()) + 1);
        QCOMPARE(form.DCB->itemData(0).toString(), QDir::homePath());
        bool root = false;
        for (std::size_t i = 0; i < volumes.size(); ++i)
        {
            const int index = static_cast<int>(i) + 1;
            QCOMPARE(form.DCB->itemData(index).toString().toStdString(), volumes[i].RootPath);
            QCOMPARE(form.DCB->itemText(index).contains(QString::fromStdString(volumes[i].Label)),
                     true);
            QVERIFY(!TalMountTable::IsPseudo(volumes[i].FileSystemType));
            root = root || volumes[i].RootPath == "/";
        }
        QVERIFY(root);
        // A tmpfs such as /dev/shm is a place to catalog too, where there is one.
        const TalMountTable table = TalMountTable::Read();
        for (const TalMountTable::Mount& mount : table.GetMounts())
            if (mount.Type == "tmpfs" && mount.MountPoint == "/dev/shm")
                QVERIFY(form.DCB->findData("/dev/shm") > 0);
    }

    // A path typed or pasted and Enter: the folder becomes the chosen one, in
    // the listed place that holds it, and the volume's name follows.
    void typedPathBecomesTheChosenFolder()
    {
        ImportFixture fixture;
        fixture.MakeFolder("photos/2024");
        const std::string tree = fixture.Tree();
        MessageRecorder messages;
        TAddVolumeForm form;
        form.RefreshDrives();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        struct Case
        {
            QString typed;
            std::string folder; // after Enter
        };
        const QString treeText = QString::fromStdString(tree);
        const Case cases[] = {
            {treeText + "/photos", tree + "/photos"},
            {"2024", tree + "/photos/2024"}, // below the folder shown
            {treeText + "/photos/./2024/../", tree + "/photos"},
            {"file://" + treeText, tree},
            {"~", QDir::homePath().toStdString()},
            {"  " + treeText + "/photos/2024/  ", tree + "/photos/2024"},
        };
        for (const Case& item : cases)
        {
            TypePath(form, item.typed);
            QCOMPARE(Directory(form), item.folder);
            QCOMPARE(form.EPath->text(), DisplayText(item.folder));
            // The place is the listed root that holds the folder most closely.
            const std::string root = form.DCB->currentData().toString().toStdString();
            QCOMPARE(form.DLB->GetRoot(), root);
            for (int i = 0; i < form.DCB->count(); ++i)
            {
                const std::string other = form.DCB->itemData(i).toString().toStdString();
                const bool holds = item.folder == other ||
                                   item.folder.rfind(other == "/" ? other : other + "/", 0) == 0;
                QVERIFY2(!holds || other.size() <= root.size(), other.c_str());
            }
            const TalVolumeInformation volume = TalVolumeInformation::ForPath(item.folder);
            QCOMPARE(form.EVolumeName->text().toStdString(),
                     TalVolumeName::Propose(item.folder, volume.Label));
        }
        QVERIFY(messages.Messages.empty());

        // A folder that is not there: said, and nothing changes.
        TypePath(form, treeText + "/missing");
        QCOMPARE(messages.Messages.size(), std::size_t(1));
        QCOMPARE(messages.Messages[0].text, "No such folder: " + tree + "/missing");
        QCOMPARE(Directory(form), tree + "/photos/2024");
    }

    // "..." opens the standard folder dialog at the folder shown; what it
    // returns becomes the chosen folder, a cancel changes nothing.
    void folderDialogChoosesTheFolder()
    {
        ImportFixture fixture;
        fixture.MakeFolder("music");
        const std::string tree = fixture.Tree();
        MessageRecorder messages;
        TAddVolumeForm form;
        form.RefreshDrives();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TypePath(form, QString::fromStdString(tree));

        QString openedAt;
        bool answered = false;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, &form,
                         [&]
                         {
                             auto* dialog =
                                 qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                             if (dialog == nullptr || answered)
                                 return;
                             answered = true;
                             openedAt = dialog->directory().path();
                             // Into the folder, then a click on the dialog's "Choose".
                             dialog->setDirectory(QString::fromStdString(tree + "/music"));
                             auto* buttons = dialog->findChild<QDialogButtonBox*>();
                             QPushButton* choose = buttons != nullptr
                                                       ? buttons->button(QDialogButtonBox::Open)
                                                       : nullptr;
                             if (choose == nullptr)
                                 dialog->reject();
                             else
                                 QTest::mouseClick(choose, Qt::LeftButton);
                         });
        answer.start();
        QTest::mouseClick(form.BBrowse, Qt::LeftButton);
        answer.stop();
        QVERIFY(answered);
        QVERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) == nullptr);
        QCOMPARE(openedAt, QString::fromStdString(tree));
        QCOMPARE(Directory(form), tree + "/music");

        // Through the seam a test sets: a cancel, then a folder.
        std::vector<std::string> asked;
        std::optional<std::string> reply;
        form.SetFolderChooser(
            [&](QWidget*, const std::string& folder)
            {
                asked.push_back(folder);
                return reply;
            });
        QTest::mouseClick(form.BBrowse, Qt::LeftButton);
        QCOMPARE(Directory(form), tree + "/music");
        reply = tree;
        QTest::mouseClick(form.BBrowse, Qt::LeftButton);
        QCOMPARE(Directory(form), tree);
        QCOMPARE(asked, (std::vector<std::string>{tree + "/music", tree + "/music"}));
        QVERIFY(messages.Messages.empty());
    }

    // A link to a folder is listed as a link, with where it leads, and
    // neither a click, a double click nor Enter goes into it; a folder does.
    void linksToFoldersAreListedAsLinksAndNotEntered()
    {
        ImportFixture fixture;
        fixture.MakeFolder("real/inner");
        fixture.MakeFile("file", 1);
        const std::string tree = fixture.Tree();
        fs::create_directory_symlink("real", tree + "/near");
        fs::create_directory_symlink("/proc/self", tree + "/self");
        fs::create_symlink("file", tree + "/to-file");
        TAddVolumeForm form;
        form.DLB->SetRoot(tree);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The root, then "near", "real" and "self"; no link to a file.
        QCOMPARE(form.DLB->count(), 4);
        QCOMPARE(ItemNamed(*form.DLB, "to-file"), nullptr);
        QListWidgetItem* near = ItemNamed(*form.DLB, "near");
        QListWidgetItem* self = ItemNamed(*form.DLB, "self");
        QListWidgetItem* real = ItemNamed(*form.DLB, "real");
        QVERIFY(near != nullptr && self != nullptr && real != nullptr);
        QCOMPARE(near->text().trimmed(), QString("near \u2192 real"));
        QCOMPARE(self->text().trimmed(), QString("self \u2192 /proc/self"));
        QVERIFY(TalFolderList::IsLink(near) && TalFolderList::IsLink(self));
        QVERIFY(!TalFolderList::IsLink(real));

        for (QListWidgetItem* link : {near, self})
        {
            ClickRow(*form.DLB, link);
            QCOMPARE(Directory(form), tree);
            ClickRow(*form.DLB, link, true);
            QCOMPARE(Directory(form), tree);
            form.DLB->setCurrentItem(link);
            QTest::keyClick(form.DLB, Qt::Key_Return);
            QCOMPARE(Directory(form), tree);
        }
        ClickRow(*form.DLB, real);
        QCOMPARE(Directory(form), tree + "/real");
        QVERIFY(ItemNamed(*form.DLB, "inner") != nullptr);
    }

    // Typing a subfolder's first letters finds it below its indented
    // parents, and Enter goes into it.
    void typingANameFindsTheFolder()
    {
        ImportFixture fixture;
        fixture.MakeFolder("alpha");
        fixture.MakeFolder("music/rock");
        fixture.MakeFolder("zeta");
        const std::string tree = fixture.Tree();
        TAddVolumeForm form;
        form.DLB->SetRoot(tree);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ClickRow(*form.DLB, form.DLB->item(0));

        QTest::keyClicks(form.DLB, "mu");
        QVERIFY(form.DLB->currentItem() != nullptr);
        QCOMPARE(form.DLB->currentItem()->text(), QString("music"));
        QTest::keyClick(form.DLB, Qt::Key_Return);
        QCOMPARE(Directory(form), tree + "/music");
        QVERIFY(ItemNamed(*form.DLB, "rock") != nullptr);
    }
};

QTEST_MAIN(TAddVolumeFormPlaceTest)
#include "TAddVolumeFormPlaceTest.moc"
