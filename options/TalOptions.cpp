/*
 * Reads and writes the program's options in the settings database: General values through
 * TalSettings, icon bitmaps in MimeIcons, and extension-to-media-type rows in MimeTypes. Reads go
 * through ReadRows, and each change goes through Write, which runs one prepared statement in its
 * own transaction. A caught TalException is shown through TalMessageSink and reported as false or
 * none. Icon and mime-type edits check first (confirmation, picked bitmaps validated by
 * TalBitmapFile, ids parsed from list text by IconNumber) and write last. _m_Changed records write
 * attempts so the caller can compact and ask for a restart.
 */
#include "options/TalOptions.h"

#include "core/TalCatalogText.h"
#include "core/TalSettings.h"
#include "options/TalBitmapFile.h"
#include "platform/TalMessageSink.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <charconv>
#include <limits>
#include <memory>

namespace
{
// Shown whenever an icon id, whether parsed from list text or the current maximum, fails a check
// against GenericIconId.
constexpr const char* IconIdTooLow = "Icon Id can't be < 8!";
// An icon file is a few hundred bytes; anything this large is no 16 x 16 bitmap.
constexpr std::int64_t LargestIconFile = 1 << 20;

// Each string becomes one line of the statement, so callers pass the SQL split into clauses such
// as a select, its where and its order by.
void AddLines(TalSQLiteQuery& query, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        query.AddSQL(line);
}

std::string Text(TalSQLiteQuery& query, const char* column)
{
    return TalCatalogText::OrEmpty(query.GetFieldAsString(column));
}

// A null blob, or a size of zero or less, yields an empty string. Otherwise exactly size bytes are
// copied, embedded zero bytes included.
std::string Blob(TalSQLiteQuery& query, const char* column)
{
    const void* data = query.GetFieldAsBlob(column);
    const std::int32_t size = query.GetFieldSize(column);
    if (data == nullptr || size <= 0)
        return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Runs a select and hands every row to read; false after a failure, which has been shown.
template <typename Read>
bool ReadRows(TalSQLiteDatabase* database, const std::vector<std::string>& lines, Read read)
{
    // Only TalException is caught. read is called once per row in select order, so a failure part
    // way leaves the earlier rows already handed over.
    try
    {
        TalSQLiteQuery query(database);
        AddLines(query, lines);
        query.Open();
        while (!query.Eof())
        {
            read(query);
            query.Next();
        }
        return true;
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
}

// condition is spliced in as the where line. read reports whether the select succeeded, since an
// empty vector alone can't tell a failure from no rows.
std::vector<std::string> ExtensionsWhere(TalSQLiteDatabase* database, const std::string& condition,
                                         bool& read)
{
    std::vector<std::string> extensions;
    read = ReadRows(database, {"select Ext from MimeTypes", condition, "order by Ext"},
                    [&](TalSQLiteQuery& query) { extensions.push_back(Text(query, "Ext")); });
    return extensions;
}

// A file larger than LargestIconFile comes back empty, and Dimensions then refuses it as no
// bitmap.
std::string ReadFile(const std::string& path)
{
    TalFileStream stream(path.c_str(), false, 0, 0, 3);
    const std::int64_t size = stream.GetSize();
    if (size > LargestIconFile)
        return {}; // refused as no bitmap by the caller
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::int32_t done = 0;
    // The loop accepts partial reads. A count of zero or less stops it early, and the buffer is
    // cut to what arrived, so a short file is rejected by Dimensions when its rows are missing.
    while (done < size)
    {
        const std::int32_t count =
            stream.Read(bytes.data() + done, static_cast<std::int32_t>(size) - done);
        if (count <= 0)
            break;
        done += count;
    }
    bytes.resize(static_cast<std::size_t>(done));
    return bytes;
}
} // namespace

TalOptions::TalOptions(TalSQLiteDatabase* masterDatabase) : _m_Database(masterDatabase) {}

// Only ids of 8 and up are listed, in ascending order. Ids below 8 are never offered in this list.
std::optional<std::vector<std::int32_t>> TalOptions::LoadIconList()
{
    std::vector<std::int32_t> ids;
    if (!ReadRows(_m_Database, {"select Id from MimeIcons", "where Id >= 8", "order by Id"},
                  [&](TalSQLiteQuery& query) { ids.push_back(query.GetFieldAsInteger("Id")); }))
        return std::nullopt;
    return ids;
}

// Rows come sorted by extension, so list positions match vector positions for the caller.
std::optional<std::vector<TalOptions::MimeType>> TalOptions::LoadMimeTypeList()
{
    std::vector<MimeType> types;
    if (!ReadRows(_m_Database, {"select Ext, MediaType from MimeTypes", "order by Ext"},
                  [&](TalSQLiteQuery& query) {
                      types.push_back({Text(query, "Ext"), Text(query, "MediaType")});
                  }))
        return std::nullopt;
    return types;
}

// All nine values are read through one TalSettings. Any TalException from a read abandons the rest
// and returns none, so the General tab is never partly filled from here.
std::optional<TalOptions::General> TalOptions::ReadGeneral()
{
    try
    {
        TalSettings settings(_m_Database);
        General general;
        general.NewCatalogDefaultPath = settings.ReadString("NewCatalogDefaultPath");
        general.DateFormat = settings.ReadString("DateFormat");
        general.DateSeparator = settings.ReadString("DateSeparator");
        general.ShowItemsHint = settings.ReadBoolean("ShowItemsHint");
        general.EnableMenuTranslucency = settings.ReadBoolean("EnableMenuTranslucency");
        general.EnableHintTranslucency = settings.ReadBoolean("EnableHintTranslucency");
        general.SizeFormat = settings.ReadInteger("SizeFormat");
        general.SaveImportOptions = settings.ReadBoolean("SaveImportOptions");
        general.SaveExportOptions = settings.ReadBoolean("SaveExportOptions");
        return general;
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return std::nullopt;
    }
}

// Text that is empty after trimming is refused without marking anything changed. Otherwise a
// trailing TalPathDelimiter is added when missing, so "X" and "X" plus the delimiter store the
// same value.
bool TalOptions::ApplyNewCatalogDefaultPath(const std::string& typed)
{
    std::string path = TalCatalogText::Trim(typed);
    if (path.empty())
        return false;
    if (path.back() != TalPathDelimiter)
        path += TalPathDelimiter;
    // _m_Changed is set before the write, so a write that fails still counts as a change.
    _m_Changed = true;
    return TalSettings(_m_Database).WriteString("NewCatalogDefaultPath", path);
}

bool TalOptions::ApplyDateFormat(const std::string& format, const std::string& separator)
{
    _m_Changed = true;
    // Format and separator go through one WriteStrings call, so the two keys are written together.
    return TalSettings(_m_Database)
        .WriteStrings({{"DateFormat", format}, {"DateSeparator", separator}});
}

bool TalOptions::WriteBoolean(const char* key, bool value)
{
    _m_Changed = true;
    return TalSettings(_m_Database).WriteBoolean(key, value);
}

bool TalOptions::WriteSizeFormat(std::int32_t index)
{
    _m_Changed = true;
    return TalSettings(_m_Database).WriteInteger("SizeFormat", index);
}

// Only the first row is used. An id with no row gives empty bitmaps, whereas none means the select
// itself failed.
std::optional<TalOptions::IconBitmaps> TalOptions::ReadIcon(std::int32_t id)
{
    std::optional<IconBitmaps> icon;
    if (!ReadRows(_m_Database, {"select * from MimeIcons", "where Id = " + std::to_string(id)},
                  [&](TalSQLiteQuery& query)
                  {
                      if (!icon)
                          icon = IconBitmaps{Blob(query, "Icon"), Blob(query, "Mask")};
                  }))
        return std::nullopt;
    return icon.value_or(IconBitmaps{});
}

std::optional<std::vector<std::string>> TalOptions::ExtensionsOfIcon(std::int32_t id)
{
    bool read = false;
    std::vector<std::string> extensions =
        ExtensionsWhere(_m_Database, "where IconId = " + std::to_string(id), read);
    if (!read)
        return std::nullopt;
    return extensions;
}

// The prompt is shown as a message before the chooser opens. Cancelling returns none without a
// message. A read failure, or a file that is not a bitmap of IconSize by IconSize pixels, is shown
// and returns none. Accepted bytes are returned unchanged, exactly as they will be stored.
std::optional<std::string> TalOptions::PickBitmap(const char* title, const char* prompt,
                                                  const BitmapChooser& choose)
{
    TalMessageSink::Show({TalMessageSink::Kind::Information, title, prompt});
    const std::optional<std::string> path = choose();
    if (!path)
        return std::nullopt;
    std::string bytes;
    try
    {
        bytes = ReadFile(*path);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return std::nullopt;
    }
    const std::optional<TalBitmapFile::Size> size = TalBitmapFile::Dimensions(bytes);
    if (!size || size->width != IconSize || size->height != IconSize)
    {
        TalMessageSink::ShowError("Please provide an 16x16 bitmap file!");
        return std::nullopt;
    }
    return bytes;
}

// The icon is picked first, then the mask. Cancelling or failing on the mask discards the icon
// already chosen.
std::optional<TalOptions::IconBitmaps> TalOptions::PickIconBitmaps(const BitmapChooser& choose)
{
    std::optional<std::string> icon = PickBitmap("Icon...", "Please select icon file...", choose);
    if (!icon)
        return std::nullopt;
    std::optional<std::string> mask = PickBitmap("Mask...", "Please select mask file...", choose);
    if (!mask)
        return std::nullopt;
    return IconBitmaps{std::move(*icon), std::move(*mask)};
}

// max(Id) is read as an integer, and maxId stays 0 if no row is read.
std::optional<std::int32_t> TalOptions::MaxIconId()
{
    std::int32_t maxId = 0;
    if (!ReadRows(_m_Database, {"select max(Id) as MaxId from MimeIcons"},
                  [&](TalSQLiteQuery& query) { maxId = query.GetFieldAsInteger("MaxId"); }))
        return std::nullopt;
    return maxId;
}

std::optional<std::int32_t> TalOptions::AddIcon(const BitmapChooser& choose)
{
    const std::optional<IconBitmaps> bitmaps = PickIconBitmaps(choose);
    if (!bitmaps)
        return std::nullopt;
    // The maximum is read only after both files are picked, right before the insert.
    const std::optional<std::int32_t> maxId = MaxIconId();
    if (!maxId)
        return std::nullopt;
    // A maximum below GenericIconId is refused, and so is the largest int32, so adding one can't
    // overflow. For example, a maximum of 12 gives the new icon id 13.
    if (*maxId < GenericIconId || *maxId == std::numeric_limits<std::int32_t>::max())
    {
        TalMessageSink::ShowError(IconIdTooLow);
        return std::nullopt;
    }
    const std::int32_t id = *maxId + 1;
    if (!Write({"insert into MimeIcons", "(Id, Icon, Mask) values (:Id, :Icon, :Mask)"},
               [&](TalSQLiteQuery& query)
               {
                   query.SetParamAsInteger("Id", id);
                   query.SetParamAsBlob("Icon", bitmaps->Icon.data(),
                                        static_cast<std::int32_t>(bitmaps->Icon.size()));
                   query.SetParamAsBlob("Mask", bitmaps->Mask.data(),
                                        static_cast<std::int32_t>(bitmaps->Mask.size()));
               }))
        return std::nullopt;
    return id;
}

// selected is the icon list text, parsed by IconNumber. Both files are picked before the id is
// checked, so a refused id is reported only after the user has chosen them.
bool TalOptions::ReplaceIcon(const std::string& selected, const BitmapChooser& choose)
{
    const std::optional<IconBitmaps> bitmaps = PickIconBitmaps(choose);
    if (!bitmaps)
        return false;
    const std::int32_t id = IconNumber(selected);
    if (id <= GenericIconId)
    {
        TalMessageSink::ShowError(IconIdTooLow);
        return false;
    }
    return Write({"update MimeIcons", "set Icon = :Icon, Mask = :Mask", "where Id = :Id"},
                 [&](TalSQLiteQuery& query)
                 {
                     query.SetParamAsBlob("Icon", bitmaps->Icon.data(),
                                          static_cast<std::int32_t>(bitmaps->Icon.size()));
                     query.SetParamAsBlob("Mask", bitmaps->Mask.data(),
                                          static_cast<std::int32_t>(bitmaps->Mask.size()));
                     query.SetParamAsInteger("Id", id);
                 });
}

// Confirmation comes first. A No returns false with nothing shown.
bool TalOptions::DeleteIcon(const std::string& selected)
{
    if (!TalMessageSink::AskYesNo("Delete icon...", "Delete icon " + selected + "?"))
        return false;
    const std::int32_t id = IconNumber(selected);
    if (id <= GenericIconId)
    {
        TalMessageSink::ShowError(IconIdTooLow);
        return false;
    }
    const std::optional<std::int32_t> maxId = MaxIconId();
    if (!maxId)
        return false;
    if (*maxId <= GenericIconId)
    {
        TalMessageSink::ShowError(IconIdTooLow);
        return false;
    }
    // Only the highest id may be deleted, so deletions never leave a hole below the maximum, and
    // the next AddIcon reuses this id.
    if (id != *maxId)
    {
        TalMessageSink::ShowError("Selected icon Id must be the last!");
        return false;
    }
    try
    {
        TalSQLiteQuery query(_m_Database);
        AddLines(query, {"select * from MimeTypes", "where IconId = :IconId"});
        query.Prepare();
        query.SetParamAsInteger("IconId", id);
        query.Open();
        // An extension still pointing at the icon blocks deletion. A record number of 1 or more
        // after Open is taken as such a row.
        if (query.GetRecNo() >= 1)
        {
            TalMessageSink::ShowError("Please delete asociated extensions first!");
            return false;
        }
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
    return Write({"delete from MimeIcons", "where Id = :Id"},
                 [&](TalSQLiteQuery& query) { query.SetParamAsInteger("Id", id); });
}

// The selected list text is parsed, and icons at or below GenericIconId accept no extensions.
bool TalOptions::CanAddExtensionTo(const std::string& selected)
{
    if (IconNumber(selected) > GenericIconId)
        return true;
    TalMessageSink::ShowError(IconIdTooLow);
    return false;
}

// The extensions offered for an icon are those currently at GenericIconId.
std::optional<std::vector<std::string>> TalOptions::AvailableExtensions()
{
    return ExtensionsOfIcon(GenericIconId);
}

// Neither ext nor iconId is checked for existence. An unknown ext updates no row, yet this still
// returns true when the statement runs.
bool TalOptions::SetExtensionIcon(const std::string& ext, std::int32_t iconId)
{
    return Write({"update MimeTypes", "set IconId = :IconId", "where Ext = :Ext"},
                 [&](TalSQLiteQuery& query)
                 {
                     query.SetParamAsInteger("IconId", iconId);
                     query.SetParamAsString("Ext", ext);
                 });
}

// After a Yes, the extension is written back to IconId 7, the same value AddMimeType gives every
// new row.
bool TalOptions::RemoveExtensionFromIcon(const std::string& ext)
{
    if (!TalMessageSink::AskYesNo("Delete file asociation...",
                                  "Take extension \"" + ext + "\" off its icon?"))
        return false;
    return Write({"update MimeTypes", "set IconId = 7", "where Ext = :Ext"},
                 [&](TalSQLiteQuery& query) { query.SetParamAsString("Ext", ext); });
}

// The duplicate check is its own select, run before Write opens its transaction. ext is stored as
// given, and only mediaType is trimmed.
bool TalOptions::AddMimeType(const std::string& ext, const std::string& mediaType)
{
    try
    {
        TalSQLiteQuery query(_m_Database);
        AddLines(query, {"select * from MimeTypes", "where Ext = :Ext"});
        query.Prepare();
        query.SetParamAsString("Ext", ext);
        query.Open();
        if (!query.Eof())
        {
            TalMessageSink::ShowError("This extension already exists!");
            return false;
        }
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
    const std::string type = TalCatalogText::Trim(mediaType);
    return Write({"insert into MimeTypes", "(Ext, MediaType, IconId) values (:Ext, :MediaType, 7)"},
                 [&](TalSQLiteQuery& query)
                 {
                     query.SetParamAsString("Ext", ext);
                     query.SetParamAsString("MediaType", type);
                 });
}

bool TalOptions::ModifyMimeType(const std::string& ext, const std::string& mediaType)
{
    const std::string type = TalCatalogText::Trim(mediaType);
    return Write({"update MimeTypes", "set MediaType = :MediaType", "where Ext = :Ext"},
                 [&](TalSQLiteQuery& query)
                 {
                     query.SetParamAsString("MediaType", type);
                     query.SetParamAsString("Ext", ext);
                 });
}

bool TalOptions::DeleteMimeType(const std::string& ext)
{
    if (!TalMessageSink::AskYesNo("Delete mime type...",
                                  "Delete the mime type of extension \"" + ext + "\"?"))
        return false;
    // Deletion follows only a Yes, and the row is removed whatever icon it points to.
    return Write({"delete from MimeTypes", "where Ext = :Ext"},
                 [&](TalSQLiteQuery& query) { query.SetParamAsString("Ext", ext); });
}

// For example, {"txt", "text/plain"} gives "*.txt [text/plain]", and an empty media type gives
// "*.txt []".
std::string TalOptions::MimeTypeEntry(const MimeType& type)
{
    return "*." + type.Ext + " [" + type.MediaType + "]";
}

std::string TalOptions::ExtensionEntry(const std::string& ext)
{
    return "*." + ext;
}

// Keeps what follows the last dot after trimming: " *.JPG " gives "JPG", "a.tar.gz" gives "gz",
// and "." gives an empty string.
std::string TalOptions::TypedExtension(const std::string& text)
{
    std::string ext = TalCatalogText::Trim(text);
    const std::string::size_type dot = ext.rfind('.');
    if (dot != std::string::npos)
        ext = ext.substr(dot + 1);
    return ext;
}

// The whole text must be a decimal integer in int32 range. "12" gives 12 and "-3" gives -3, while
// "12a", "" or "99999999999" give 0.
std::int32_t TalOptions::IconNumber(const std::string& text)
{
    std::int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end ? number : 0;
}

// The restart message is shown whether or not Vacuum succeeds.
void TalOptions::CompactAndAskRestart(TalSQLiteDatabase* masterDatabase)
{
    try
    {
        masterDatabase->Vacuum();
    }
    catch (const TalException& error)
    {
        // The changes are stored already; only the file stays larger.
        TalMessageSink::ShowError(error.GetMessage());
    }
    TalMessageSink::Show({TalMessageSink::Kind::Information, "Restart...",
                          "Please restart to apply new configuration"});
}

// Runs one statement: the lines are added, the statement is prepared, bind sets its parameters,
// and it executes inside a fresh transaction. If the query can't be created, this returns before
// _m_Changed is set. From that point on, the attempt counts as a change even if it fails.
bool TalOptions::Write(const std::vector<std::string>& lines, const Binder& bind)
{
    std::unique_ptr<TalSQLiteQuery> query;
    std::optional<TalTransaction> transaction;
    try
    {
        query = std::make_unique<TalSQLiteQuery>(_m_Database);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
    _m_Changed = true;
    try
    {
        transaction.emplace(_m_Database);
        AddLines(*query, lines);
        query->Prepare();
        bind(*query);
        query->ExecSQL();
        // The query is destroyed before Commit, so none of its statement is still open when the
        // transaction ends.
        query.reset();
        transaction->Commit();
        return true;
    }
    catch (const TalException& error)
    {
        // On failure the query goes first, then the transaction is dropped without Commit, and
        // only then is the error shown.
        query.reset();
        transaction.reset();
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
}
