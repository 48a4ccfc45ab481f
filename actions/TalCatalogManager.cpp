/*
 * Carries out the catalog and volume actions against two databases: the master register, reached
 * through TalCatalogRegister on _m_Master, and the lent catalog connection, whose database is
 * cached as _m_Catalog. An action validates its selection or typed input, asks where needed, turns
 * the connection to the selected file with UseCatalog and checks writability with
 * RefusedAsReadOnly. Its writes then go inside a transaction, through CommittedOrShown or an
 * explicit TalTransaction. A TalException ends the action as a shown message and a false or empty
 * result. Creating and reading a catalog's name use short-lived connections with _m_BusyTimeout,
 * and ShowWait/HideWait bracket the long operations.
 */
#include "actions/TalCatalogManager.h"

#include "actions/TalCatalogConnection.h"
#include "actions/TalCatalogRegister.h"
#include "actions/TalCatalogTreeReader.h"
#include "catalog/TalCatalogSchema.h"
#include "catalog/TalCatalogStatements.h"
#include "catalog/TalCatalogTotals.h"
#include "core/DateTimeValue.h"
#include "core/ProgramRelativePath.h"
#include "core/TalCatalogText.h"
#include "core/VolumeItemInfo.h"
#include "platform/TalMessageSink.h"
#include "platform/TalWaitIndicator.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace
{
// The step count handed to SetProgressRoutine in ShowWait.
constexpr int ProgressSteps = 50;
// The questions name what they act on: a Yes by habit deletes the wrong catalog otherwise.
std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// Size in bytes, 0 when the file cannot be measured.
std::int64_t SizeOf(const std::string& path)
{
    std::error_code error;
    // The error_code overload is used, so a missing path or a folder yields 0 instead of throwing.
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

// Runs work inside a transaction on the connection; on a TalException the
// transaction is rolled back and the message shown. True when committed.
template <typename Work> bool CommittedOrShown(TalSQLiteDatabase* database, Work&& work)
{
    try
    {
        // Only TalException is caught here; any other exception reaches the caller.
        TalTransaction::InTransaction(database, std::forward<Work>(work));
        return true;
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.what());
        return false;
    }
}
} // namespace

// None of the three objects is owned. _m_Catalog points at a member of the connection, so it stays
// valid across the connection's Open and Close but not beyond the connection's lifetime.
TalCatalogManager::TalCatalogManager(TalSQLiteDatabase* master, TalCatalogConnection* catalog,
                                     std::string programFolder)
    : _m_Master(master), _m_Connection(catalog), _m_Catalog(&catalog->Database()),
      _m_ProgramFolder(std::move(programFolder))
{
}

std::string TalCatalogManager::ResolvedPath(const std::string& typed) const
{
    return ExpandProgramRelativePath(_m_ProgramFolder, typed);
}

void TalCatalogManager::UseCatalog(const std::string& path)
{
    // Use reopens only when another file is held. An opening failure raises TalException, and
    // every caller of UseCatalog catches it.
    _m_Connection->Use(path);
}

bool TalCatalogManager::RefusedAsReadOnly()
{
    try
    {
        _m_Catalog->RequireWritable();
        return false;
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        return true;
    }
}

void TalCatalogManager::ShowWait()
{
    // The routine is installed only when one was set; the wait window likewise.
    if (_m_Progress != nullptr)
        _m_Catalog->SetProgressRoutine(ProgressSteps, _m_Progress);
    if (_m_Wait != nullptr)
        _m_Wait->ShowWaitWindow();
}

void TalCatalogManager::HideWait()
{
    // The routine is removed only from an open connection. On a failed compaction this method runs
    // twice.
    if (_m_Catalog->GetHandle() != nullptr)
        _m_Catalog->SetProgressRoutine(0, nullptr);
    if (_m_Wait != nullptr)
        _m_Wait->HideWaitWindow();
}

std::string TalCatalogManager::RegisterNameOfNodeText(const std::string& nodeText)
{
    // The marker is trimmed once for the program's lifetime. For a node text of "Photos" followed
    // by the marker, the cut leaves "Photos " and Trim gives "Photos"; without the marker, the
    // whole text is simply trimmed.
    static const std::string marker = TalCatalogText::Trim(TalCatalogTreeReader::InvalidMarker);
    const std::string::size_type at = nodeText.find(marker);
    return TalCatalogText::Trim(at == std::string::npos ? nodeText : nodeText.substr(0, at));
}

bool TalCatalogManager::CreateCatalog(const std::string& fileName, const std::string& catalogName,
                                      const std::string& comment)
{
    const std::string file = TalCatalogText::Trim(fileName);
    // The fields are checked in order, and only the first empty one is reported.
    if (file.empty())
    {
        TalMessageSink::ShowError("Enter a catalog file name!");
        return false;
    }
    const std::string name = TalCatalogText::Trim(catalogName);
    if (name.empty())
    {
        TalMessageSink::ShowError("Enter a catalog name!");
        return false;
    }
    const std::string path = ResolvedPath(file);
    std::error_code error;
    // An existing empty regular file is accepted and filled, while a non-empty one is refused. If
    // is_regular_file fails, the path is treated as no file.
    if (fs::is_regular_file(path, error) && SizeOf(path) > 0)
    {
        TalMessageSink::ShowError("Size of file is > 0!");
        return false;
    }
    try
    {
        // Name uniqueness is settled in the register before anything touches the disk.
        if (TalCatalogRegister(_m_Master).FindByName(name))
        {
            TalMessageSink::ShowError("Catalog name already exists!");
            return false;
        }
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        return false;
    }

    // The empty file is made only once every check passed, and only ever
    // exclusively, so an existing file is never truncated.
    bool createdHere = false;
    // O_EXCL makes the call fail with EEXIST when the file exists, which here can only be the
    // empty file accepted above. createdHere records that this call made the file, so the cleanup
    // below never removes a file that was already there. The 0666 mode is still reduced by the
    // umask.
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle >= 0)
    {
        ::close(handle);
        createdHere = true;
    }
    else if (errno != EEXIST)
    {
        TalMessageSink::ShowError("[TalCatalogManager::CreateCatalog] Can't create file: " +
                                  std::string(std::strerror(errno)));
        return false;
    }

    // A separate connection is used, so the lent connection keeps whatever catalog it held.
    TalSQLiteDatabase database(TalSQLiteDatabase::LeaveThreadingAsIs, _m_BusyTimeout);
    try
    {
        database.Open(path.c_str());
        TalTransaction::InTransaction(&database,
                                      [&]
                                      {
                                          // The schema and its Status row, stamped with the
                                          // current time, are written in one transaction.
                                          TalCatalogSchema::CreateCatalog(
                                              &database, catalogName, NowAsDateTime(),
                                              TalCatalogText::Trim(comment));
                                      });
        // The connection is closed on both paths, in the failure path before the empty file may be
        // removed.
        database.Close();
        return true;
    }
    catch (const TalException& failure)
    {
        database.Close();
        // A file this attempt made is taken away again, as long as it is still empty.
        if (createdHere && SizeOf(path) == 0)
            fs::remove(path, error);
        TalMessageSink::ShowError(failure.what());
        return false;
    }
}

std::string TalCatalogManager::ReadCatalogName(const std::string& path) const
{
    std::string name;
    {
        // The inner block ends the query and the connection before the empty-name check below
        // throws. Their destructors also run when any step inside raises.
        TalSQLiteDatabase database(TalSQLiteDatabase::LeaveThreadingAsIs, _m_BusyTimeout);
        database.Open(path.c_str());
        TalSQLiteQuery query(&database);
        TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectStatus());
        query.Open();
        // The name comes from the Status row's Name field, passed through OrEmpty and Trim.
        name = TalCatalogText::Trim(TalCatalogText::OrEmpty(query.GetFieldAsString("Name")));
        query.Clear();
        // Registered, a file the tree cannot read would only ever show as invalid.
        try
        {
            // The Volumes query only has to open; its rows are never read. Its failure is replaced
            // by a message that says what is wrong with the file.
            TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectVolumes());
            query.Open();
        }
        catch (const TalException&)
        {
            throw TalException("[TalCatalogManager::OpenCatalog] The file is not a catalog: "
                               "it has no readable Volumes table!");
        }
    }
    if (name.empty())
        throw TalException("[TalCatalogManager::OpenCatalog] The file holds no catalog name!");
    return name;
}

std::optional<std::string> TalCatalogManager::ReadCatalogToOpen(const std::string& fileName)
{
    const std::string file = TalCatalogText::Trim(fileName);
    if (file.empty())
    {
        TalMessageSink::ShowError("Enter a catalog file name!");
        return std::nullopt;
    }
    const std::string path = ResolvedPath(file);
    std::error_code error;
    // exists also accepts folders and other non-catalogs. Those fail later in ReadCatalogName, and
    // that message is shown.
    if (!fs::exists(path, error))
    {
        TalMessageSink::ShowError("File name is invalid!");
        return std::nullopt;
    }
    try
    {
        const std::string name = ReadCatalogName(path);
        // Unlike RegisterDocument, a taken name refuses the file instead of numbering it.
        if (TalCatalogRegister(_m_Master).FindByName(name))
        {
            TalMessageSink::ShowError("Catalog name already exists!");
            return std::nullopt;
        }
        return name;
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        return std::nullopt;
    }
}

std::optional<std::string> TalCatalogManager::RegisterDocument(const std::string& fileName)
{
    std::error_code error;
    // The document path is made absolute against the current folder and normalised, not resolved
    // program-relative.
    const std::string path = fs::absolute(fileName, error).lexically_normal().string();
    if (error || !fs::is_regular_file(path, error))
    {
        TalMessageSink::ShowError("File name is invalid!");
        return std::nullopt;
    }
    try
    {
        TalCatalogRegister catalogs(_m_Master);
        // Each stored path is resolved before comparing, so a program-relative entry matches too.
        // The first match's name is returned without reading the file.
        for (const TalCatalogRegister::Entry& entry : catalogs.List())
            if (TalCatalogConnection::SameFile(ResolvedPath(entry.path), path))
                return entry.name;
        const std::string stored = ReadCatalogName(path);
        // Another catalog may carry the same name; a number tells the two apart.
        std::string name = stored;
        // With "Music" and "Music (2)" both registered, the loop tries "Music (2)", which is
        // taken, then "Music (3)", which is free, and registers under that.
        for (int copy = 2; catalogs.FindByName(name); ++copy)
            name = stored + " (" + std::to_string(copy) + ")";
        // RegisterCatalog has already shown its own failure.
        if (!RegisterCatalog(name, path))
            return std::nullopt;
        return name;
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        return std::nullopt;
    }
}

bool TalCatalogManager::RegisterCatalog(const std::string& name, const std::string& fileName)
{
    std::string path = TalCatalogText::Trim(fileName);
    // A plain relative name means the current folder only at the moment it was typed.
    if (ExpandProgramRelativePath(_m_ProgramFolder, path) == path && fs::path(path).is_relative())
    {
        std::error_code error;
        const fs::path absolute = fs::absolute(path, error);
        if (!error)
            path = absolute.lexically_normal().string();
    }
    const std::string trimmedName = TalCatalogText::Trim(name);
    // The row is written in a master transaction; a failing Register shows its message and returns
    // false.
    return CommittedOrShown(_m_Master,
                            [&] { TalCatalogRegister(_m_Master).Register(trimmedName, path); });
}

bool TalCatalogManager::CloseCatalog(const TalCatalogSelection& selection)
{
    if (selection.NodeLevel != TalCatalogSelection::Level::Catalog)
    {
        TalMessageSink::ShowError("Select a catalog!");
        return false;
    }
    // The node text may carry the invalid marker, so the register name is recovered from it first.
    const std::string name = RegisterNameOfNodeText(selection.NodeText);
    if (!TalMessageSink::AskYesNo("Close catalog...",
                                  "Close catalog " + Quoted(name) + "? Its file is kept."))
        return false;
    // Only the register row goes. The file and the lent connection are untouched.
    return CommittedOrShown(_m_Master, [&] { TalCatalogRegister(_m_Master).Remove(name); });
}

bool TalCatalogManager::DeleteCatalog(const TalCatalogSelection& selection)
{
    if (selection.NodeLevel != TalCatalogSelection::Level::Catalog)
    {
        TalMessageSink::ShowError("Select a catalog!");
        return false;
    }
    const std::string name = RegisterNameOfNodeText(selection.NodeText);
    if (!TalMessageSink::AskYesNo("Delete catalog...",
                                  "Delete catalog " + Quoted(name) + " and its file?"))
        return false;
    TalCatalogRegister catalogs(_m_Master);
    std::optional<TalCatalogRegister::Entry> removed;
    // The lookup and the removal share one transaction, so the row read is the row removed.
    if (!CommittedOrShown(_m_Master,
                          [&]
                          {
                              removed = catalogs.FindByName(name);
                              catalogs.Remove(name);
                          }))
        return false;
    if (!removed)
        return true; // nothing was registered under that name, so no file is ours to delete

    // Only the file the removed row named goes, and not while another
    // registered catalog still points to it.
    const std::string path = ResolvedPath(removed->path);
    try
    {
        // List is read after the commit, so the removed row is no longer among the entries. Any
        // remaining entry that resolves to the same file keeps the file.
        for (const TalCatalogRegister::Entry& other : catalogs.List())
            if (TalCatalogConnection::SameFile(ResolvedPath(other.path), path))
                return true;
    }
    catch (const TalException&)
    {
        return true; // when in doubt the file stays
    }
    // A connection still holding the file is closed before the file is removed.
    _m_Connection->Release(path);
    std::error_code error;
    // Only a regular file is removed, and the result stays true because the register already
    // changed.
    if (fs::is_regular_file(path, error))
        fs::remove(path, error); // a failed deletion is not reported
    return true;
}

bool TalCatalogManager::CanRenameCatalog(const TalCatalogSelection& selection)
{
    // With nothing selected the method stays silent; any other non-catalog level gets the message.
    if (selection.NodeLevel == TalCatalogSelection::Level::None)
        return false;
    if (selection.NodeLevel != TalCatalogSelection::Level::Catalog)
    {
        TalMessageSink::ShowError("Please select a catalog to rename!");
        return false;
    }
    return true;
}

bool TalCatalogManager::RenameCatalog(const TalCatalogSelection& selection,
                                      const std::string& newName)
{
    if (!CanRenameCatalog(selection))
        return false;
    const std::string name = TalCatalogText::Trim(newName);
    const std::string oldName = RegisterNameOfNodeText(selection.NodeText);
    try
    {
        // Writability is learned before the register changes, so a read-only file stops the rename
        // with nothing changed.
        UseCatalog(selection.CatalogPath);
        if (RefusedAsReadOnly())
            return false; // the register and the file keep the same name
    }
    catch (const TalException&)
    {
        // A file that cannot be opened: the register is renamed alone, as below,
        // where the file is tried again and its failure shown.
        _m_Connection->Close();
    }
    TalCatalogRegister catalogs(_m_Master);
    std::optional<std::int32_t> oldId;
    try
    {
        // The old row's id, when found, is passed to the duplicate lookup and selects RenameById
        // over RenameByName.
        if (const auto old = catalogs.FindByName(oldName))
            oldId = old->id;
        if (catalogs.FindByName(name, oldId))
        {
            TalMessageSink::ShowError("A catalog with that name already exists!");
            return false;
        }
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        return false;
    }
    if (!CommittedOrShown(_m_Master,
                          [&]
                          {
                              if (oldId)
                                  catalogs.RenameById(*oldId, name);
                              else
                                  catalogs.RenameByName(oldName, name);
                          }))
        return false;

    // The name inside the file follows; when it cannot, the register keeps the new name.
    try
    {
        UseCatalog(selection.CatalogPath);
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        // The register already carries the new name, so the action still reports success.
        return true;
    }
    // The result is ignored: a failed rename inside the file has shown its message, and the
    // register rename stands.
    CommittedOrShown(_m_Catalog,
                     [&]
                     {
                         TalSQLiteQuery query(_m_Catalog);
                         TalCatalogStatements::AddTo(query, TalCatalogStatements::RenameCatalog());
                         query.Prepare();
                         query.SetParamAsString("Name", name);
                         query.ExecSQL();
                     });
    return true;
}

std::string TalCatalogManager::CompactReport(std::int64_t sizeBefore, std::int64_t sizeAfter)
{
    // Before 1048576 and after 524288 gives "Catalog file size before compact: 1048576 bytes    \n
    // Catalog file size after compact: 524288 bytes".
    return "Catalog file size before compact: " + std::to_string(sizeBefore) +
           " bytes    \n   Catalog file size after compact: " + std::to_string(sizeAfter) +
           " bytes";
}

bool TalCatalogManager::CompactCatalog(const TalCatalogSelection& selection)
{
    // Writability is checked only once the connection holds the selected catalog.
    if (!UseSelectedCatalog(selection) || RefusedAsReadOnly())
        return false;
    // The size is measured on the path the connection actually opened, after resolution.
    const std::string path = _m_Catalog->GetFileName();
    ShowWait();
    const std::int64_t before = SizeOf(path);
    bool compacted = true;
    try
    {
        _m_Catalog->Vacuum();
    }
    catch (const TalException& failure)
    {
        compacted = false;
        // The wait is hidden before the error is shown, and hidden again below. The size report
        // still follows a failure.
        HideWait();
        TalMessageSink::ShowError(failure.what());
    }
    const std::int64_t after = SizeOf(path);
    HideWait();
    TalMessageSink::ShowInfo(CompactReport(before, after));
    return compacted;
}

bool TalCatalogManager::CanAddVolume(const TalCatalogSelection& selection)
{
    // The import writes through the catalog connection: it must hold this catalog.
    return UseSelectedCatalog(selection) && !RefusedAsReadOnly();
}

bool TalCatalogManager::CanUpdateVolume(const TalCatalogSelection& selection)
{
    // First the volume node and the connection, then writability.
    return CanVerifyVolume(selection) && !RefusedAsReadOnly();
}

bool TalCatalogManager::CanVerifyVolume(const TalCatalogSelection& selection)
{
    // Delete is passed so that a missing or wrong selection always gets "Select a volume!".
    if (!CheckVolumeNode(selection, VolumeAction::Delete))
        return false;
    try
    {
        UseCatalog(selection.CatalogPath);
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        return false;
    }
    return true;
}

bool TalCatalogManager::UseSelectedCatalog(const TalCatalogSelection& selection)
{
    if (selection.NodeLevel != TalCatalogSelection::Level::Catalog)
    {
        TalMessageSink::ShowError("Select a catalog!");
        return false;
    }
    try
    {
        UseCatalog(selection.CatalogPath);
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        return false;
    }
    return true;
}

bool TalCatalogManager::CheckVolumeListItem(bool hasSelectedItem, std::int32_t kind,
                                            VolumeAction action)
{
    if (!hasSelectedItem)
    {
        TalMessageSink::ShowError("Select something!");
        return false;
    }
    // The kind is compared with VolumeKind only; Rename merely changes the wording of the message.
    if (kind != VolumeItemInfo::VolumeKind)
    {
        TalMessageSink::ShowError(action == VolumeAction::Rename
                                      ? "Please select a volume to rename!"
                                      : "Select a volume!");
        return false;
    }
    return true;
}

bool TalCatalogManager::CheckVolumeNode(const TalCatalogSelection& selection, VolumeAction action)
{
    if (selection.NodeLevel == TalCatalogSelection::Level::Volume)
        return true;
    // Delete always shows a message. Rename shows one only when something other than a volume is
    // selected, and stays silent with nothing selected.
    if (action == VolumeAction::Delete)
        TalMessageSink::ShowError("Select a volume!");
    else if (selection.NodeLevel != TalCatalogSelection::Level::None)
        TalMessageSink::ShowError("Please select a volume to rename!");
    return false;
}

bool TalCatalogManager::RenameVolume(const TalCatalogSelection& selection,
                                     const std::string& newName)
{
    if (!CheckVolumeNode(selection, VolumeAction::Rename))
        return false;
    try
    {
        UseCatalog(selection.CatalogPath);
        _m_Catalog->RequireWritable();
        TalSQLiteQuery query(_m_Catalog);
        TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectVolumeByNameExcept());
        query.Prepare();
        query.SetParamAsString("Name", newName);
        query.SetParamAsInteger("Id", selection.VolumeId);
        // The query takes the new name and the volume's Id; a record number of 1 or more counts as
        // a clash.
        query.Open();
        if (query.GetRecNo() >= 1)
        {
            TalMessageSink::ShowError("A volume with that name already exists!");
            return false;
        }
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        return false;
    }
    // The rename runs in a transaction on the catalog connection, not on the master.
    return CommittedOrShown(_m_Catalog,
                            [&]
                            {
                                TalSQLiteQuery query(_m_Catalog);
                                TalCatalogStatements::AddTo(query,
                                                            TalCatalogStatements::RenameVolume());
                                query.Prepare();
                                query.SetParamAsString("Name", newName);
                                query.SetParamAsInteger("Id", selection.VolumeId);
                                query.ExecSQL();
                            });
}

bool TalCatalogManager::DeleteVolume(const TalCatalogSelection& selection)
{
    if (!CheckVolumeNode(selection, VolumeAction::Delete))
        return false;
    // The question comes before the catalog is opened; the node text is quoted as it stands,
    // without trimming.
    if (!TalMessageSink::AskYesNo("Delete Volume...", "Delete volume " +
                                                          Quoted(selection.NodeText) +
                                                          " and everything catalogued in it?"))
        return false;
    try
    {
        UseCatalog(selection.CatalogPath);
        // Writability is checked only after the user agreed.
        _m_Catalog->RequireWritable();
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.what());
        return false;
    }
    ShowWait();
    try
    {
        // Commit comes only after both steps, so the recomputed totals are never committed without
        // the deletion.
        TalTransaction transaction(_m_Catalog);
        TalCatalogSchema::DeleteVolume(_m_Catalog, selection.VolumeId);
        TalCatalogTotals::Recompute(_m_Catalog);
        transaction.Commit();
        // HideWait runs on both paths, which also removes the progress routine from the
        // connection.
        HideWait();
        return true;
    }
    catch (const TalException& failure)
    {
        HideWait();
        TalMessageSink::ShowError(failure.what());
        return false;
    }
}
