#pragma once

#include "actions/TalCatalogSelection.h"
#include "storage/TalSQLiteDatabase.h"

#include <cstdint>
#include <optional>
#include <string>

class TalCatalogConnection;
class TalWaitIndicator;

// The catalog and volume actions of the main window without the window: every
// check, question and message goes through TalMessageSink, every write runs
// in a transaction that is rolled back on failure. A false result means the
// action stopped (its message, if any, has been shown).
class TalCatalogManager
{
  public:
    enum class VolumeAction
    {
        Rename,
        Delete
    };

    // master: open on master.db3; catalog: the caller's catalog connection
    // (may be closed), lent for the actions: those on a selected catalog turn
    // it to that catalog, deleting a catalog closes it when it holds the file.
    // programFolder: where program-relative paths start.
    TalCatalogManager(TalSQLiteDatabase* master, TalCatalogConnection* catalog,
                      std::string programFolder);

    // Installed on the catalog connection around compaction and volume
    // deletion (every 50 steps); null for none.
    void SetProgressRoutine(TalSQLiteDatabase::ProgressRoutine routine) { _m_Progress = routine; }
    void SetWaitIndicator(TalWaitIndicator* wait) { _m_Wait = wait; }
    // Busy time-out of the short-lived connections made while creating and
    // opening catalogs (60000 ms unless changed).
    void SetBusyTimeout(std::int32_t milliseconds) { _m_BusyTimeout = milliseconds; }

    // "Save" of the new-catalog window: checks the three fields and creates
    // the catalog file. True when created; the caller then registers it.
    bool CreateCatalog(const std::string& fileName, const std::string& catalogName,
                       const std::string& comment);
    // "Open" of the open-catalog window: checks the file and returns the
    // trimmed name read from its Status row.
    std::optional<std::string> ReadCatalogToOpen(const std::string& fileName);
    // A catalog file opened as a document (quarnel FILE.qnc): the register
    // name of the entry that already holds the file, or of the one added for
    // it under its stored name (" (2)", " (3)"... added when that name is
    // taken). Empty after the message was shown.
    std::optional<std::string> RegisterDocument(const std::string& fileName);
    // Adds the register row (name and path trimmed; a plain relative path is
    // kept as the absolute path it named when it was typed).
    bool RegisterCatalog(const std::string& name, const std::string& fileName);

    // Close and delete ask first. True when the register changed (refresh the view).
    bool CloseCatalog(const TalCatalogSelection& selection);
    bool DeleteCatalog(const TalCatalogSelection& selection);
    // False (with its message when something else than a catalog is selected)
    // when the rename window must not open.
    bool CanRenameCatalog(const TalCatalogSelection& selection);
    // True when the register took the new name (the node shows it then).
    bool RenameCatalog(const TalCatalogSelection& selection, const std::string& newName);
    bool CompactCatalog(const TalCatalogSelection& selection);
    bool CanAddVolume(const TalCatalogSelection& selection);

    // Target checks of the volume actions: the file-list item (when the list
    // is the active control) and then the tree node.
    bool CheckVolumeListItem(bool hasSelectedItem, std::int32_t kind, VolumeAction action);
    bool CheckVolumeNode(const TalCatalogSelection& selection, VolumeAction action);
    // A volume node is selected and the catalog connection holds its catalog.
    bool CanVerifyVolume(const TalCatalogSelection& selection);
    // As CanVerifyVolume, and the catalog can be written.
    bool CanUpdateVolume(const TalCatalogSelection& selection);
    bool RenameVolume(const TalCatalogSelection& selection, const std::string& newName);
    // Asks, then drops the volume's tables and recomputes the catalog totals.
    bool DeleteVolume(const TalCatalogSelection& selection);

    // Text of the compaction report.
    static std::string CompactReport(std::int64_t sizeBefore, std::int64_t sizeAfter);
    // The register name behind a catalog node's text: trimmed, and cut
    // before the invalid-catalog marker when the node carries it.
    static std::string RegisterNameOfNodeText(const std::string& nodeText);

  private:
    // The trimmed name of a catalog file's Status row; raises TalException
    // when the file is no readable catalog.
    std::string ReadCatalogName(const std::string& path) const;
    // The path a typed catalog file name stands for.
    std::string ResolvedPath(const std::string& typed) const;
    // Turns the catalog connection to the selected catalog when it holds another file.
    void UseCatalog(const std::string& path);
    // "Select a catalog!" unless a catalog node is selected; then its file on the connection.
    bool UseSelectedCatalog(const TalCatalogSelection& selection);
    // True, after its message, when the connection holds a catalog opened
    // read-only: the writing actions stop there instead of failing in SQLite.
    bool RefusedAsReadOnly();
    void ShowWait();
    void HideWait();

    TalSQLiteDatabase* _m_Master;
    TalCatalogConnection* _m_Connection;
    TalSQLiteDatabase* _m_Catalog; // the connection's database
    std::string _m_ProgramFolder;
    TalSQLiteDatabase::ProgressRoutine _m_Progress = nullptr;
    TalWaitIndicator* _m_Wait = nullptr;
    std::int32_t _m_BusyTimeout = TalSQLiteDatabase::DefaultBusyTimeout;
};
