/*
 * Implements the test helpers shared by the catalog manager tests. FileLock holds a SQLite lock
 * from its own bare connection for as long as it lives. SetUp builds a temporary tree with an
 * awkwardly named catalog folder and a program folder, plus a master database with an empty
 * Catalogs table. It then wires a manager to the master, the catalog connection and a counting
 * wait indicator. The remaining helpers build selection nodes and read the register, the recorded
 * messages, raw file bytes and a catalog's stored name, so tests can check results apart from the
 * manager's own connections.
 */
#include "tests/actions/ManagerFixture.h"

#include "tests/support/SQLiteFile.h"

#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>

FileLock::FileLock(const std::string& path, bool exclusive)
{
    // The file is opened read-write without the create flag, so only an existing database can be
    // locked.
    sqlite3_open_v2(path.c_str(), &_m_Handle, SQLITE_OPEN_READWRITE, nullptr);
    // An open read transaction keeps its shared lock until it ends.
    sqlite3_exec(_m_Handle,
                 exclusive ? "BEGIN EXCLUSIVE" : "BEGIN; select count(*) from sqlite_master;",
                 nullptr, nullptr, nullptr);
}

FileLock::~FileLock()
{
    // Ending the transaction releases the lock before the connection closes.
    sqlite3_exec(_m_Handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(_m_Handle);
}

void ManagerFixture::SetUp()
{
    // The trailing slash lets InFolder append a bare file name; the quote, apostrophe, blank and ü
    // exercise quoting and encoding in SQL and paths.
    _m_Folder = (_m_Dir.Path() / "it's a \"cat\" folder ü").string() + "/";
    // The manager is given this folder, and the tests resolve "./cats/..." paths under it, which
    // is why the cats folder is made here.
    _m_Program = (_m_Dir.Path() / "program").string() + "/";
    std::filesystem::create_directories(_m_Folder);
    std::filesystem::create_directories(_m_Program + "cats");
    _m_MasterPath = MakeSQLiteFile(_m_Dir, "master.db3",
                                   "create table Catalogs (Id integer primary key autoincrement,"
                                   " Name text not null, Path text not null);");
    _m_Master.Open(_m_MasterPath.c_str());
    _m_Manager = std::make_unique<TalCatalogManager>(&_m_Master, &_m_Catalog, _m_Program);
    // Lock tests wait these 200 ms before getting "database is locked".
    _m_Manager->SetBusyTimeout(200);
    _m_Manager->SetWaitIndicator(&_m_Wait);
}

std::string ManagerFixture::InFolder(const std::string& name) const
{
    return _m_Folder + name;
}

std::string ManagerFixture::MakeCatalog(const std::string& file, const std::string& name)
{
    const std::string path = InFolder(file);
    EXPECT_TRUE(_m_Manager->CreateCatalog(path, name, ""));
    EXPECT_TRUE(_m_Manager->RegisterCatalog(name, path));
    return path;
}

TalCatalogSelection ManagerFixture::CatalogNode(const std::string& text,
                                                const std::string& path) const
{
    return {TalCatalogSelection::Level::Catalog, text, path, 0};
}

TalCatalogSelection ManagerFixture::VolumeNode(const std::string& path, std::int32_t id) const
{
    return {TalCatalogSelection::Level::Volume, "volume", path, id};
}

std::vector<std::pair<std::string, std::string>> ManagerFixture::Registered() const
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& row :
         ReadRows(_m_MasterPath, "select Name, Path || '' from Catalogs order by Name"))
    {
        // Each row arrives as name and path joined by '|', so "Disks|/t/disks.qnc" splits into
        // ("Disks", "/t/disks.qnc").
        const auto bar = row.find('|');
        rows.emplace_back(row.substr(0, bar), row.substr(bar + 1));
    }
    return rows;
}

std::vector<std::string> ManagerFixture::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const TalMessageSink::Message& message : _m_Messages.Messages)
        texts.push_back(message.text);
    return texts;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string StatusName(const std::string& catalogPath)
{
    try
    {
        const std::vector<std::string> rows = ReadRows(catalogPath, "select Name from Status");
        // An existing catalog with no Status row also reads as "(none)".
        return rows.empty() ? "(none)" : rows.front();
    }
    catch (const std::exception&)
    {
        return "(none)"; // no catalog there: the tests compare against this
    }
}
