#pragma once

#include "app/TMainForm.h"
#include "platform/TalShellOpener.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SampleCatalog.h"
#include "tests/support/TempDir.h"

#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QTreeWidgetItem;
class TCatalogTreeNode;
class TalFileListModel;

// A program folder with a fresh master.db3 that registers the sample catalog
// "Disks", the main window over it, and helpers that click and read the way
// a user does. Nothing is launched: opening from the original location is
// recorded.
class BrowseWindowTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string ProgramPath() const { return dir.Path().string() + "/"; }
    void RunMasterSQL(const std::string& sql) { RunSQL(master, sql); }
    static void RunSQL(const std::string& file, const std::string& sql);
    std::unique_ptr<TMainForm> Start();

    // The node reached by captions from a root, expanding along the way as
    // clicks do; fails the test when a caption is missing.
    TCatalogTreeNode* Node(TMainForm& form, std::initializer_list<const char*> captions);
    // Selects a node and runs the tree's click handling.
    void Click(TMainForm& form, TCatalogTreeNode* node);
    // Selects a row of a list and double clicks it with the mouse.
    void DoubleClickRow(QAbstractItemView* view, int row);
    void SelectRow(QAbstractItemView* view, int row);
    // Clicks the file list's row whose Name column reads name with the mouse.
    void ClickRowNamed(TMainForm& form, const char* name);
    // Clicks a tree node with the mouse, as a user picks it.
    void ClickNode(TMainForm& form, QTreeWidgetItem* node);
    // Clicks a column header with the mouse.
    void ClickHeader(QAbstractItemView* view, int column);

    // Names as the Name column shows them, with the Ext column appended.
    static std::vector<std::string> Names(const TalFileListModel& model);
    static std::string Status(const TMainForm& form);
    std::vector<std::string> Errors() const;

    TempDir dir;
    std::string master;
    std::unique_ptr<SampleCatalog> sample;
    MessageRecorder messages;
    std::vector<std::string> opened;

  private:
    TalShellOpener::Handler _m_PreviousOpener;
};
