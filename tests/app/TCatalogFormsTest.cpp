/*
 * Drives the new-catalog and open-catalog dialogs as a user does, on a ManagerFixture with a
 * QApplication ensured first. RunModal queues the steps on a zero-delay timer so they run inside
 * the dialog's own exec loop. Each test swaps the file chooser for a lambda, so no system dialog
 * appears. The checks cover the dialog result, the messages shown and what the manager created or
 * read.
 */
#include "actions/TalCatalogManager.h"
#include "app/TNewCatalogForm.h"
#include "app/TOpenCatalogForm.h"
#include "tests/actions/ManagerFixture.h"
#include "tests/support/QtApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Runs the dialog modally while steps drive it from inside its event loop.
int RunModal(QDialog& dialog, const std::function<void()>& steps)
{
    // The timer fires only once exec() is running the dialog's loop; a step that accepts or
    // rejects ends exec with that result.
    QTimer::singleShot(0, &dialog, steps);
    return dialog.exec();
}

class CatalogFormsTest : public ManagerFixture
{
  protected:
    void SetUp() override
    {
        EnsureApplication();
        ManagerFixture::SetUp();
    }
};
} // namespace

TEST_F(CatalogFormsTest, NewCatalogSaveStaysOpenOnRefusalAndClosesWhenCreated)
{
    TNewCatalogForm form;
    EXPECT_EQ(form.windowTitle(), "New catalog");
    form.SetManager(_m_Manager.get());
    // A leftover name, so Prepare can be seen to clear it.
    form.ECatalogFileName->setText("old");
    form.Prepare(_m_Folder);
    EXPECT_TRUE(form.ECatalogFileName->text().isEmpty()) << "each use starts empty";

    QString offeredFolder;
    // Records the folder offered and answers with a name holding a quote and a non-ASCII letter,
    // which must come back unchanged.
    form.SetFileChooser(
        [&](QWidget*, const QString& folder)
        {
            offeredFolder = folder;
            return QString::fromStdString(InFolder("chosen 'ä'.qnc"));
        });
    const int result = RunModal(form,
                                [&]
                                {
                                    // Save with no file name refuses with one message, and the
                                    // dialog stays open.
                                    QTest::mouseClick(form.BSave, Qt::LeftButton);
                                    EXPECT_TRUE(form.isVisible());
                                    QTest::mouseClick(form.BSelectFile, Qt::LeftButton);
                                    form.ECatalogName->setText("Chosen");
                                    form.MCatalogComment->setPlainText("first\nsecond");
                                    QTest::mouseClick(form.BSave, Qt::LeftButton);
                                });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(offeredFolder.toStdString(), _m_Folder);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Enter a catalog file name!"});
    EXPECT_EQ(form.CatalogFileName(), InFolder("chosen 'ä'.qnc"));
    EXPECT_EQ(form.CatalogName(), "Chosen");
    // The catalog file holds the name typed, while the master list is left for the main window.
    EXPECT_EQ(StatusName(InFolder("chosen 'ä'.qnc")), "Chosen");
    EXPECT_TRUE(Registered().empty()) << "registering is the main window's step";
}

TEST_F(CatalogFormsTest, EscapeInAnyFieldCancels)
{
    TNewCatalogForm newForm;
    newForm.SetManager(_m_Manager.get());
    TOpenCatalogForm openForm;
    openForm.SetManager(_m_Manager.get());
    // Each field gets a fresh Prepare and its own modal run; Escape rejects from any of them
    // without a message.
    for (QWidget* field : std::initializer_list<QWidget*>{
             newForm.ECatalogFileName, newForm.ECatalogName, newForm.MCatalogComment})
    {
        newForm.Prepare(_m_Folder);
        EXPECT_EQ(RunModal(newForm, [&] { QTest::keyClick(field, Qt::Key_Escape); }),
                  QDialog::Rejected);
    }
    EXPECT_EQ(
        RunModal(openForm, [&] { QTest::keyClick(openForm.ECatalogFileName, Qt::Key_Escape); }),
        QDialog::Rejected);
    EXPECT_TRUE(_m_Messages.Messages.empty());
}

TEST_F(CatalogFormsTest, OpenCatalogReadsTheNameOrSaysWhatIsWrong)
{
    const std::string path = InFolder("x.qnc");
    ASSERT_TRUE(_m_Manager->CreateCatalog(path, "Ext Disks", ""));
    TOpenCatalogForm form;
    EXPECT_EQ(form.windowTitle(), "Open catalog");
    form.SetManager(_m_Manager.get());
    form.Prepare(_m_Folder);
    form.SetFileChooser([&](QWidget*, const QString&) { return QString::fromStdString(path); });
    const int result = RunModal(form,
                                [&]
                                {
                                    // A missing file is refused with a message and the dialog
                                    // stays open; then the chooser's real catalog opens and its
                                    // stored name is read.
                                    form.ECatalogFileName->setText(
                                        QString::fromStdString(InFolder("nothing.qnc")));
                                    QTest::mouseClick(form.BOpen, Qt::LeftButton);
                                    EXPECT_TRUE(form.isVisible());
                                    QTest::mouseClick(form.BSelectFile, Qt::LeftButton);
                                    QTest::mouseClick(form.BOpen, Qt::LeftButton);
                                });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"File name is invalid!"});
    EXPECT_EQ(form.CatalogName(), "Ext Disks");
    EXPECT_EQ(form.CatalogFileName(), path);
}
