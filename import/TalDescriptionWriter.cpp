/*
 * Compresses a file's description text (with a closing zero byte) or its thumbnail bytes and
 * writes them through the scanner's two queries: the description as an update of the file's own
 * row, the thumbnail through the prepared FilesDataN insert. Each failing statement is caught and
 * its query closed or reset. CheckTransaction then decides whether the failure stays the file's
 * loss or is raised again to end the import.
 */
#include "import/TalDescriptionWriter.h"

#include "catalog/TalCatalogStatements.h"
#include "storage/TalException.h"
#include "storage/TalMemoryStream.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalZlib.h"

#include <limits>

namespace
{
// The bytes compressed at level 9, as every stored blob is.
std::string Compress(const void* bytes, std::uint32_t count, bool closingZero)
{
    // The limit leaves room for the closing zero byte within the int32 count the stream takes: at
    // 2147483646 bytes, the text plus its zero is exactly the int32 maximum.
    if (count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) - 1)
        throw TalException("[TalDescriptionWriter::Compress] Data too large to store!");
    TalMemoryStream plain;
    plain.Write(bytes, static_cast<std::int32_t>(count));
    if (closingZero)
        plain.Write("", 1);
    // Rewinds the written stream so the compressor reads it from its first byte.
    plain.SetPosition(0);
    TalMemoryStream packed;
    TalZlib zlib;
    zlib.CompressStream(&plain, &packed);
    return std::string(static_cast<const char*>(packed.GetMemory()),
                       static_cast<std::size_t>(packed.GetSize()));
}
} // namespace

TalDescriptionWriter::TalDescriptionWriter(TalSQLiteDatabase* catalog, std::int32_t volumeId,
                                           TalSQLiteQuery* workQuery,
                                           TalSQLiteQuery* fileDataInsert)
    : _m_Catalog(catalog), _m_VolumeId(volumeId), _m_WorkQuery(workQuery),
      _m_FileDataInsert(fileDataInsert)
{
}

TalDescriptionWriter::~TalDescriptionWriter() = default;

std::string TalDescriptionWriter::CompressDescription(const std::string& text)
{
    return Compress(text.data(), static_cast<std::uint32_t>(text.size()), true);
}

bool TalDescriptionWriter::StoreDescription(std::int32_t fileId, const std::string& text,
                                            std::int32_t fileType)
{
    if (text.empty())
        return true;
    TalSQLiteQuery& work = *_m_WorkQuery;
    work.Clear();
    TalCatalogStatements::AddTo(work,
                                TalCatalogStatements::UpdateFileDescription(_m_VolumeId, fileId));
    try
    {
        work.Prepare();
    }
    catch (const TalException&)
    {
        // The file goes without a description and without its later steps.
        work.Close();
        return false;
    }
    // Compression runs outside both try blocks, so a TalException it raises for oversized text is
    // not caught here and goes to the caller.
    const std::string blob = CompressDescription(text);
    try
    {
        work.SetParamAsBlob("Comment", blob.data(), static_cast<std::int32_t>(blob.size()));
        work.SetParamAsInteger("FileType", fileType);
        work.ExecSQL();
    }
    catch (const TalException& error)
    {
        // The row keeps FileType 0 and no comment; the import goes on.
        work.Close();
        // Closing first leaves the work query closed even when CheckTransaction raises.
        CheckTransaction(error.GetMessage());
        return true;
    }
    work.Close();
    return true;
}

void TalDescriptionWriter::StoreThumbnail(std::int32_t fileId, const void* bytes,
                                          std::uint32_t count, std::int32_t kind)
{
    TalSQLiteQuery& insert = *_m_FileDataInsert;
    // No bytes means no row; the reset still runs, so the prepared insert is ready for the next
    // file.
    if (bytes == nullptr || count == 0)
    {
        insert.Reset();
        return;
    }
    const std::string blob = Compress(bytes, count, false);
    try
    {
        insert.SetParamAsBlob("Data", blob.data(), static_cast<std::int32_t>(blob.size()));
        insert.SetParamAsInteger("DataType", kind);
        insert.SetParamAsInteger("FileId", fileId);
        insert.ExecSQL();
    }
    catch (const TalException& error)
    {
        // The file keeps its description without a thumbnail.
        insert.Reset();
        CheckTransaction(error.GetMessage());
        return;
    }
    insert.Reset();
}

void TalDescriptionWriter::CheckTransaction(const std::string& message) const
{
    // The same message is raised again only when the transaction is no longer active; otherwise
    // the caller goes on.
    if (!_m_Catalog->GetTransactionActive())
        throw TalException(message);
}
