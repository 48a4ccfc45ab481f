/*
 * Lists the entries of RAR, ZIP, TAR, ISO 9660 and libarchive-read archives into the catalog. Each
 * ListArchive overload reads the archive's comment and stores it as the file's description through
 * the writer, then binds one row per entry to the shared insert query. BeginListing and
 * InsertEntries are templates shared by the readers that keep an entry list, and each reader
 * passes its own way of splitting an entry's time into calendar fields. InsertRow resets the query
 * after every row and asks _m_KeepGoing every EntriesPerEventPass rows, so either a false answer
 * or a failed insert ends the listing. Every overload closes its reader, whatever the outcome.
 */
#include "import/TalArchiveLister.h"

#include "archives/FileSystemRecord.h"
#include "archives/TalArchiveEntry.h"
#include "archives/TalArchiveTime.h"
#include "archives/TalIso9660.h"
#include "archives/TalUnArchive.h"
#include "archives/TalUnRar.h"
#include "archives/TalUnTar.h"
#include "archives/TalUnZip.h"
#include "catalog/ArchiveEntryType.h"
#include "catalog/FileType.h"
#include "core/DateTimeValue.h"
#include "import/TalDescriptionWriter.h"
#include "platform/TalMessageSink.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"

#include <algorithm>
#include <type_traits>

namespace
{
// The date-time value of an entry's calendar fields; 0 (unknown) for fields
// that name no real moment.
double DateTimeOf(const TalArchiveTimeFields& fields)
{
    // Fields out of range, such as month 0 from a zeroed DOS date, give 0 rather than a time that
    // rolls over into another day.
    if (fields.Month < 1 || fields.Month > 12 || fields.Day < 1 || fields.Day > 31 ||
        fields.Hour > 23 || fields.Minute > 59 || fields.Second > 59)
        return 0;
    // 1000LL keeps the sum 64-bit. For example, 13:05:09.250 gives ((13*60+5)*60+9)*1000+250 =
    // 47109250.
    const std::int64_t milliseconds =
        ((fields.Hour * 60 + fields.Minute) * 60 + fields.Second) * 1000LL + fields.Millisecond;
    return LocalDateTimeValue(fields.Year, fields.Month, fields.Day, milliseconds);
}

std::string Text(std::string_view view)
{
    // The query's string parameters take a std::string, so each view is copied.
    return std::string(view);
}
} // namespace

TalArchiveLister::TalArchiveLister(TalDescriptionWriter* writer, TalSQLiteQuery* archiveInsert,
                                   std::function<bool()> keepGoing)
    : _m_Writer(writer), _m_ArchiveInsert(archiveInsert), _m_KeepGoing(std::move(keepGoing))
{
}

bool TalArchiveLister::WithinLimits(std::string_view fullName)
{
    // Names longer than MaxEntryNameLength are skipped, and so are names with MaxEntryDepth or
    // more delimiters; "a/b/c" has 2.
    if (fullName.size() > MaxEntryNameLength)
        return false;
    return std::count(fullName.begin(), fullName.end(), TalPathDelimiter) < MaxEntryDepth;
}

template <typename Reader>
bool TalArchiveLister::BeginListing(Reader& reader, const std::string& fullPath,
                                    std::int32_t fileId)
{
    std::string comment;
    try
    {
        // When Open fails, nothing is stored and the caller gets false, with no rows.
        if (!reader.Open(fullPath.c_str()))
            return false;
        comment = reader.GetComment();
    }
    catch (const TalException&)
    {
        // Not an archive of this kind after all, or unreadable: nothing is
        // stored. A TAR archive damaged after some entries (a wrong check
        // value at the end, junk after the stream, data cut short) keeps
        // those, as one cut short does.
        if constexpr (std::is_same_v<Reader, TalUnTar>)
        {
            // A damaged TAR archive is still listed if it produced at least one entry (the list
            // head's Next). Its description is then stored with an empty comment.
            if (reader.GetFileList()->Next == nullptr)
                return false;
        }
        else
            return false;
    }
    // The description is stored even when the comment is empty. Its result decides whether any
    // entries are inserted.
    return _m_Writer->StoreDescription(fileId, comment,
                                       static_cast<std::int32_t>(FileType::Archive));
}

template <typename Reader, typename SplitTime>
bool TalArchiveLister::InsertEntries(Reader& reader, std::int32_t fileId, SplitTime splitTime)
{
    // The list head is a sentinel; the entries start at its Next.
    for (const TalArchiveEntry* entry = reader.GetFileList()->Next; entry != nullptr;
         entry = entry->Next)
    {
        // Skipped entries make no row and do not count toward the event pass.
        if (!WithinLimits(entry->FullName))
            continue;
        Row row;
        row.Id = entry->Id;
        row.ParentId = entry->ParentId;
        row.Folder = entry->IsFolder();
        row.Path = entry->Path;
        row.Name = entry->Name;
        row.Ext = entry->Ext;
        row.HasExt = entry->HasExt;
        TalArchiveTimeFields fields;
        // An entry whose time cannot be split is stored with time 0.
        row.FileTime = splitTime(*entry, fields) ? DateTimeOf(fields) : 0;
        row.Attributes = Reader::GetAttributeCode(entry->Attributes, entry->AttributeKind);
        row.Size = static_cast<std::int64_t>(entry->Size);
        // The first failed row ends the listing with false; rows already inserted stay.
        if (!InsertRow(row, fileId))
            return false;
    }
    return true;
}

bool TalArchiveLister::InsertRow(const Row& row, std::int32_t fileId)
{
    TalSQLiteQuery& insert = *_m_ArchiveInsert;
    try
    {
        insert.SetParamAsInteger("Id", row.Id);
        insert.SetParamAsInteger("ParentId", row.ParentId);
        insert.SetParamAsInteger("ArchiveId", fileId);
        // Folders get a Path and a null Ext. Files get a null Path, and a null Ext when they have
        // none, which differs from an empty extension string.
        if (row.Folder)
        {
            insert.SetParamAsInteger("Type", static_cast<std::int32_t>(ArchiveEntryType::Folder));
            insert.SetParamAsString("Path", Text(row.Path));
            insert.SetParamAsString("Name", Text(row.Name));
            insert.SetParamAsNull("Ext");
        }
        else
        {
            insert.SetParamAsInteger("Type", static_cast<std::int32_t>(ArchiveEntryType::File));
            insert.SetParamAsNull("Path");
            insert.SetParamAsString("Name", Text(row.Name));
            if (!row.HasExt)
                insert.SetParamAsNull("Ext");
            else
                insert.SetParamAsString("Ext", Text(row.Ext));
        }
        insert.SetParamAsDouble("FileTime", row.FileTime);
        insert.SetParamAsInteger("Attributes", row.Attributes);
        insert.SetParamAsInteger64("Size", row.Size);
        insert.ExecSQL();
    }
    catch (const TalException& error)
    {
        // The query is reset on both paths, so the next row binds to a clean statement.
        insert.Reset();
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
    insert.Reset();
    // Only a row that went in counts toward the event pass.
    return PassEvents();
}

bool TalArchiveLister::PassEvents()
{
    // Without a callback the listing never stops here. The counter is a member, so it carries
    // across archives listed by the same lister: with N per pass, the callback runs on row N, 2N
    // and so on.
    if (!_m_KeepGoing || ++_m_EntriesSincePass < EntriesPerEventPass)
        return true;
    _m_EntriesSincePass = 0;
    return _m_KeepGoing();
}

bool TalArchiveLister::ListArchive(TalUnRar& reader, const std::string& fullPath,
                                   std::int32_t fileId)
{
    bool ok = true;
    // When BeginListing refuses, ok stays true: an archive that cannot be read is not a failure
    // for the caller.
    if (BeginListing(reader, fullPath, fileId))
        ok = InsertEntries(reader, fileId,
                           [](const TalArchiveEntry& entry, TalArchiveTimeFields& fields)
                           { return TalUnRar::SplitDosDateTime(entry.DateTime, fields); });
    try
    {
        reader.Close();
    }
    catch (const TalException&)
    {
        // The listing was read whole before the layer failed to close the
        // file; the reader has reset itself, so nothing is held open.
    }
    return ok;
}

bool TalArchiveLister::ListArchive(TalUnZip& reader, const std::string& fullPath,
                                   std::int32_t fileId)
{
    bool ok = true;
    if (BeginListing(reader, fullPath, fileId))
        ok = InsertEntries(reader, fileId,
                           [](const TalArchiveEntry& entry, TalArchiveTimeFields& fields)
                           { return TalUnZip::SplitDosDateTime(entry.DateTime, fields); });
    reader.Close();
    return ok;
}

bool TalArchiveLister::ListArchive(TalUnTar& reader, const std::string& fullPath,
                                   std::int32_t fileId)
{
    bool ok = true;
    if (BeginListing(reader, fullPath, fileId))
        ok = InsertEntries(
            reader, fileId,
            [](const TalArchiveEntry& entry, TalArchiveTimeFields& fields)
            { return TalUnTar::SplitUnixTime(static_cast<std::int32_t>(entry.DateTime), fields); });
    reader.Close();
    return ok;
}

namespace
{
// The times of the libarchive-read kinds, which give Unix seconds.
bool UnixTimeFields(const TalArchiveEntry& entry, TalArchiveTimeFields& fields)
{
    return TalUnArchive::SplitUnixTime(static_cast<std::int32_t>(entry.DateTime), fields);
}
} // namespace

bool TalArchiveLister::ListArchive(TalUnArchive& reader, const std::string& fullPath,
                                   std::int32_t fileId)
{
    bool ok = true;
    if (BeginListing(reader, fullPath, fileId))
        ok = InsertEntries(reader, fileId, UnixTimeFields);
    reader.Close();
    return ok;
}

// The reader comes in already open, so there is no Open step and no exception handling around
// GetComment here.
bool TalArchiveLister::ListOpenArchive(TalUnArchive& reader, std::int32_t fileId)
{
    bool ok = true;
    if (_m_Writer->StoreDescription(fileId, reader.GetComment(),
                                    static_cast<std::int32_t>(FileType::Archive)))
        ok = InsertEntries(reader, fileId, UnixTimeFields);
    reader.Close();
    return ok;
}

bool TalArchiveLister::ListArchive(TalIso9660& reader, const std::string& fullPath,
                                   std::int32_t fileId)
{
    bool ok = true;
    if (BeginListing(reader, fullPath, fileId))
    {
        std::int32_t count = 0;
        // GetFileList sets count; a null result inserts nothing.
        TALISO9660::FileSystemRecord* const* records = reader.GetFileList(count);
        // Record 0 is the root folder, which the volume row already stands for.
        for (std::int32_t i = 1; records != nullptr && i < count && ok; ++i)
        {
            const TALISO9660::FileSystemRecord& record = *records[i];
            Row row;
            row.Id = record.Id;
            row.ParentId = record.ParentId;
            row.Folder = record.IsDirectory();
            row.Path = record.GetPath();
            row.Name = record.GetName();
            row.Ext = record.GetExt();
            // Unlike the other readers, here "has an extension" means a non-empty extension.
            row.HasExt = !row.Ext.empty();
            TalArchiveTimeFields fields;
            fields.Year = record.Year;
            fields.Month = record.Month;
            fields.Day = record.Day;
            fields.Hour = record.Hour;
            fields.Minute = record.Minute;
            fields.Second = record.Second;
            row.FileTime = DateTimeOf(fields);
            // ISO attributes are stored as the reader gives them, with no GetAttributeCode
            // mapping.
            row.Attributes = record.Attributes;
            row.Size = static_cast<std::int64_t>(record.GetSize());
            ok = InsertRow(row, fileId);
        }
    }
    reader.Close();
    return ok;
}
