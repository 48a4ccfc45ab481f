#pragma once

#include "actions/TalCatalogConnection.h"
#include "actions/TalCatalogManager.h"
#include "actions/TalCatalogSelection.h"
#include "platform/TalWaitIndicator.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

// Holds a lock on a database file through a bare SQLite connection until it
// goes: exclusive keeps everyone out, shared keeps writers from committing.
class FileLock
{
  public:
    FileLock(const std::string& path, bool exclusive);
    ~FileLock();

  private:
    sqlite3* _m_Handle = nullptr;
};

class CountingWait : public TalWaitIndicator
{
  public:
    void ShowWaitWindow() override { ++Shown; }
    void HideWaitWindow() override { ++Hidden; }
    int Shown = 0;
    int Hidden = 0;
};

// A master.db3 with an empty register, the caller's catalog connection (closed),
// and a manager over both, all inside a folder whose name holds quotes,
// blanks and non-ASCII letters. Busy time-outs are short so lock tests are fast.
class ManagerFixture : public ::testing::Test
{
  protected:
    void SetUp() override;

    // Full path of a name inside the awkward folder.
    std::string InFolder(const std::string& name) const;
    // Creates and registers a catalog; fails the test when that does not work.
    std::string MakeCatalog(const std::string& file, const std::string& name);
    TalCatalogSelection CatalogNode(const std::string& text, const std::string& path) const;
    TalCatalogSelection VolumeNode(const std::string& path, std::int32_t id) const;

    // Register rows (name, path) in name order, read by a separate connection.
    std::vector<std::pair<std::string, std::string>> Registered() const;
    std::vector<std::string> MessageTexts() const;

    TempDir _m_Dir;
    std::string _m_Folder;
    std::string _m_Program;
    std::string _m_MasterPath;
    TalSQLiteDatabase _m_Master{3, 200};
    TalCatalogConnection _m_Catalog{200};
    std::unique_ptr<TalCatalogManager> _m_Manager;
    CountingWait _m_Wait;
    MessageRecorder _m_Messages;
};

std::string FileBytes(const std::string& path);
std::string StatusName(const std::string& catalogPath);
