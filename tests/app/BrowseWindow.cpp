/*
 * Fixture helpers for tests that drive the main window through Qt. SetUp copies the master
 * database template into a temporary folder, builds a sample catalog and registers it as Disks. It
 * also replaces the shell opener with one that records paths instead of opening them, and TearDown
 * puts the previous opener back. The other helpers find and click tree nodes, select, click or
 * double-click list rows and headers with QTest, and read back file names, the status bar text and
 * the recorded messages.
 */
#include "tests/app/BrowseWindow.h"

#include "app/TCatalogTreeNode.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "tests/support/QtApplication.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <sqlite3.h>

void BrowseWindowTest::SetUp()
{
    // A QApplication has to exist before any widget is made.
    EnsureApplication();
    master = dir.File("master.db3");
    std::filesystem::copy_file(QUARNEL_MASTER_TEMPLATE, master);
    sample = std::make_unique<SampleCatalog>(dir);
    RunMasterSQL("insert into Catalogs (Name, Path) values ('Disks', './disks.qnc')");
    // The handler returns true, so the window treats every open as done, while the path lands in
    // opened.
    _m_PreviousOpener = TalShellOpener::SetHandler(
        [this](const std::string& path)
        {
            opened.push_back(path);
            return true;
        });
}

void BrowseWindowTest::TearDown()
{
    // Restoring the handler stops the lambda, which captures this, from being called after the
    // fixture is gone.
    TalShellOpener::SetHandler(_m_PreviousOpener);
}

void BrowseWindowTest::RunSQL(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    // ASSERT in a void helper returns only from the helper: on a failed open the SQL is skipped
    // but the test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << (error != nullptr ? error : "");
    // sqlite3_free takes null, so this runs whether or not exec set an error text.
    sqlite3_free(error);
    sqlite3_close(db);
}

std::unique_ptr<TMainForm> BrowseWindowTest::Start()
{
    auto form = std::make_unique<TMainForm>(ProgramPath());
    form->show();
    // Waits until the window is on screen, so later mouse clicks land on laid-out widgets.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
}

TCatalogTreeNode* BrowseWindowTest::Node(TMainForm& form,
                                         std::initializer_list<const char*> captions)
{
    QTreeWidgetItem* node = nullptr;
    // Each caption is matched exactly against the first-column text of one level, starting at the
    // top level and going down.
    for (const char* caption : captions)
    {
        QTreeWidgetItem* found = nullptr;
        const int count =
            node == nullptr ? form.TVCatalogs->topLevelItemCount() : node->childCount();
        for (int i = 0; i < count && found == nullptr; ++i)
        {
            QTreeWidgetItem* child =
                node == nullptr ? form.TVCatalogs->topLevelItem(i) : node->child(i);
            if (child->text(0) == QString::fromUtf8(caption))
                found = child;
        }
        if (found == nullptr)
        {
            ADD_FAILURE() << "no node " << caption;
            return nullptr;
        }
        node = found;
        // Children of what a user could see are loaded: open the way there.
        if (caption != *(captions.end() - 1) && !node->isExpanded())
            node->setExpanded(true);
    }
    // Null if the item found is not a TCatalogTreeNode.
    return dynamic_cast<TCatalogTreeNode*>(node);
}

void BrowseWindowTest::Click(TMainForm& form, TCatalogTreeNode* node)
{
    ASSERT_NE(node, nullptr);
    // Sets the current item and calls the click handler directly with no mouse event; ClickNode
    // sends a real click instead.
    form.TVCatalogs->setCurrentItem(node);
    form.TVCatalogsClick();
}

void BrowseWindowTest::SelectRow(QAbstractItemView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
}

void BrowseWindowTest::DoubleClickRow(QAbstractItemView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    const QPoint centre = view->visualRect(index).center();
    // A single click selects the row first, then the double click follows at the same point.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
}

void BrowseWindowTest::ClickRowNamed(TMainForm& form, const char* name)
{
    QAbstractItemView* view = form.LVFiles->GetReportView();
    const TalFileListModel& model = *form.GetFilesModel();
    // The row is matched on column 0's display text exactly; if no row matches, nothing is clicked
    // and the test fails.
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, 0), Qt::DisplayRole).toString() == name)
        {
            const QModelIndex index = model.index(row, 0);
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(index).center());
            return;
        }
    ADD_FAILURE() << "no row " << name;
}

void BrowseWindowTest::ClickNode(TMainForm& form, QTreeWidgetItem* node)
{
    ASSERT_NE(node, nullptr);
    form.TVCatalogs->scrollToItem(node);
    QTest::mouseClick(form.TVCatalogs->viewport(), Qt::LeftButton, {},
                      form.TVCatalogs->visualItemRect(node).center());
}

void BrowseWindowTest::ClickHeader(QAbstractItemView* view, int column)
{
    auto* tree = qobject_cast<QTreeView*>(view);
    ASSERT_NE(tree, nullptr);
    QHeaderView* header = tree->header();
    // The click lands in the middle of the section: for a section at x 100 that is 80 wide, at x
    // 140, halfway down the header.
    const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
}

std::vector<std::string> BrowseWindowTest::Names(const TalFileListModel& model)
{
    std::vector<std::string> names;
    for (int row = 0; row < model.rowCount(); ++row)
    {
        const QString name = model.data(model.index(row, 0), Qt::DisplayRole).toString();
        const QString ext = model.data(model.index(row, 1), Qt::DisplayRole).toString().trimmed();
        // Name and extension are joined with a dot, unless the extension is empty or starts with
        // '<': readme and txt give readme.txt.
        names.push_back(
            (ext.isEmpty() || ext.startsWith('<') ? name : name + "." + ext).toStdString());
    }
    return names;
}

std::string BrowseWindowTest::Status(const TMainForm& form)
{
    return form.SBText->text().toStdString();
}

// Only the texts, in the order they were recorded.
std::vector<std::string> BrowseWindowTest::Errors() const
{
    std::vector<std::string> texts;
    for (const TalMessageSink::Message& message : messages.Messages)
        texts.push_back(message.text);
    return texts;
}
