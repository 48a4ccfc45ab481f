/*
 * Caches the rows of a query. AppendCurrentRow reads each column of the owner query's current row,
 * stores the bytes end to end in a storage stream, and records a Cell per column holding its
 * offset, size and type; the cells of row r start at r times the column count. Reads look up the
 * Cell, move the stream to its offset and copy the bytes out, converting between integer, real and
 * text as SQLite does. Text, blob and number-to-text reads share one buffer, which each CellText
 * call overwrites. The owner query must be prepared and have no cursor when the cursor is built.
 */
#include "storage/TalSQLiteCursor.h"

#include "storage/TalException.h"
#include "storage/TalFileStream.h"
#include "storage/TalMemoryStream.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <system_error>

namespace
{

// The same values as SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT and SQLITE_BLOB, compared with
// GetFieldType's result; any other type is treated as a NULL cell.
constexpr std::uint8_t IntegerCell = 1;
constexpr std::uint8_t FloatCell = 2;
constexpr std::uint8_t TextCell = 3;
constexpr std::uint8_t BlobCell = 4;

// Names are random; a name already taken is tried again with another.
constexpr int TemporaryNameAttempts = 16;

std::filesystem::path TemporaryFolder()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    // Falls back to /tmp when the standard library cannot name a temporary folder.
    return error ? std::filesystem::path("/tmp") : folder;
}

// A new file of our own: created exclusively, so a name planted in the shared
// temporary folder (a link to someone's file) is never opened or emptied.
TalStream* CreateTemporaryFile(TalSQLiteDatabase& database)
{
    const std::filesystem::path folder = TemporaryFolder();
    // Each attempt draws a new random name. A failure is retried only when the name now exists, up
    // to TemporaryNameAttempts attempts; any other failure is rethrown at once.
    for (int attempt = 1;; ++attempt)
    {
        const std::string name =
            (folder / (std::string("CursorData_") + database.GetRandomText() + ".bin")).string();
        try
        {
            // deleteOnClose is true, access 2 is read and write, and creation 1 creates a new file
            // only, so an existing name fails instead of being opened.
            return new TalFileStream(name.c_str(), true, 2, 2, 1);
        }
        catch (const TalException&)
        {
            std::error_code error;
            // symlink_status rather than status, so a dangling link also counts as taken.
            const bool taken = std::filesystem::symlink_status(name, error).type() !=
                               std::filesystem::file_type::not_found;
            if (!taken || attempt == TemporaryNameAttempts)
                throw;
        }
    }
}

// SQLite's text to integer: leading blanks and sign, then the digits up to the
// first other character; out-of-range values stop at the limits.
std::int64_t TextToInteger(const char* text)
{
    // strtoll gives 0 when no digits follow and stops at INT64_MIN or INT64_MAX on overflow: "
    // 42abc" gives 42.
    return text == nullptr ? 0 : std::strtoll(text, nullptr, 10);
}

// SQLite's text to real: the longest number at the start, in any locale.
double TextToDouble(const char* text)
{
    if (text == nullptr)
        return 0.0;
    // from_chars skips neither blanks nor a leading '+', so both are skipped here. " +1.5e3x"
    // gives 1500, and text with no number leaves 0.0.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    if (*text == '+')
        ++text;
    double value = 0.0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

// SQLite's real to integer: truncated, held at the limits.
std::int64_t DoubleToInteger(double value)
{
    // Compared before the cast, because converting an out-of-range double is undefined. INT64_MAX
    // as a double is 2^63, which the >= test catches. NaN fails both tests and is checked next.
    if (value <= static_cast<double>(INT64_MIN))
        return INT64_MIN;
    if (value >= static_cast<double>(INT64_MAX))
        return INT64_MAX;
    if (value != value)
        return 0;
    return static_cast<std::int64_t>(value);
}

} // namespace

TalSQLiteCursor::TalSQLiteCursor(std::uint8_t storageMode, TalSQLiteQuery* ownerQuery)
{
    if (ownerQuery == nullptr || !ownerQuery->GetPrepared() || ownerQuery->GetCursor() != nullptr)
        throw TalException(
            "[TalSQLiteCursor::TalSQLiteCursor] Owner query is NULL, not prepared or "
            "query had already an cursor");
    _m_OwnerQuery = ownerQuery;
    // The column count is read once; every row gets exactly this many cells.
    _m_ColumnCount = ownerQuery->GetColumnCount();
    // Room for one row's cells up front.
    _m_Cells.reserve(static_cast<std::size_t>(_m_ColumnCount));
    if (storageMode == 0)
        _m_Storage = std::make_unique<TalMemoryStream>();
    else if (storageMode == 1)
        _m_Storage.reset(CreateTemporaryFile(*ownerQuery->GetDatabase()));
    else
        throw TalException("[TalSQLiteCursor::TalSQLiteCursor] Unknown storage mode");
}

TalSQLiteCursor::~TalSQLiteCursor() noexcept(false)
{
    // Clear runs first, so the stream is emptied before it is destroyed.
    Clear();
    _m_OwnerQuery = nullptr;
    // Deleted by hand: a temporary file that cannot be removed is reported,
    // which unique_ptr's noexcept reset would turn into an abort.
    delete _m_Storage.release();
}

void TalSQLiteCursor::AppendCurrentRow()
{
    // The row is assembled first and stored whole, so a failed write leaves
    // the rows before it intact.
    std::vector<Cell> cells(static_cast<std::size_t>(_m_ColumnCount));
    std::string bytes;
    for (std::int32_t column = 0; column < _m_ColumnCount; ++column)
    {
        Cell& cell = cells[static_cast<std::size_t>(column)];
        // The offset is counted from the start of the stream: where this cell will land once bytes
        // is written at _m_DataEnd.
        cell.offset = _m_DataEnd + bytes.size();
        cell.type = static_cast<std::uint8_t>(_m_OwnerQuery->GetFieldType(column));
        const std::int32_t size = _m_OwnerQuery->GetFieldSize(column);
        const char* data = nullptr;
        std::int64_t integer = 0;
        std::int32_t smallInteger = 0;
        double real = 0.0;
        switch (cell.type)
        {
        case IntegerCell:
            // Up to 4 characters of decimal text (-999 .. 9999) fit 4 bytes.
            cell.textLength = static_cast<std::uint16_t>(size);
            // Text longer than 4 characters may not fit 32 bits, so 8 bytes are stored: "12345"
            // gets 8 bytes and "-999" gets 4. textLength keeps the query's size so GetCellSize can
            // report it.
            if (size > 4)
            {
                integer = _m_OwnerQuery->GetFieldAsInteger64(column);
                data = reinterpret_cast<const char*>(&integer);
                cell.size = sizeof(integer);
            }
            else
            {
                smallInteger = _m_OwnerQuery->GetFieldAsInteger(column);
                data = reinterpret_cast<const char*>(&smallInteger);
                cell.size = sizeof(smallInteger);
            }
            break;
        case FloatCell:
            real = _m_OwnerQuery->GetFieldAsDouble(column);
            data = reinterpret_cast<const char*>(&real);
            cell.size = sizeof(real);
            break;
        case TextCell:
            data = _m_OwnerQuery->GetFieldAsString(column);
            // A null pointer or a non-positive size stores nothing, which GetCellSize then reports
            // as 0.
            cell.size = data != nullptr && size > 0 ? static_cast<std::uint32_t>(size) : 0;
            break;
        case BlobCell:
            data = static_cast<const char*>(_m_OwnerQuery->GetFieldAsBlob(column));
            cell.size = data != nullptr && size > 0 ? static_cast<std::uint32_t>(size) : 0;
            break;
        default: // NULL: nothing stored
            break;
        }
        // NULL cells have size 0 and append nothing, so their offset equals the next cell's.
        bytes.append(data != nullptr ? data : "", cell.size);
    }

    // Writes go at the data end, not at the stream position, which cell reads move.
    _m_Storage->SetPosition(static_cast<std::int64_t>(_m_DataEnd));
    for (std::size_t written = 0; written < bytes.size();)
    {
        // Pieces of at most 1 GiB, because Write takes a 32-bit count.
        const auto piece =
            static_cast<std::int32_t>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        _m_Storage->Write(bytes.data() + written, piece);
        written += static_cast<std::size_t>(piece);
    }
    // The end and the cells advance only after every piece is written, so a throwing Write leaves
    // the row count and cell table as before.
    _m_DataEnd += bytes.size();
    _m_Cells.insert(_m_Cells.end(), cells.begin(), cells.end());
    ++_m_RowsCount;
}

void TalSQLiteCursor::Clear()
{
    _m_RowsCount = 0;
    _m_Cells.clear();
    // Releases the cell memory, then reserves one row again as the constructor does.
    _m_Cells.shrink_to_fit();
    _m_Cells.reserve(static_cast<std::size_t>(_m_ColumnCount));
    _m_ReadBuffer.clear();
    _m_ReadBuffer.shrink_to_fit();
    _m_DataEnd = 0;
    if (_m_Storage)
        _m_Storage->Clear();
}

const TalSQLiteCursor::Cell& TalSQLiteCursor::CellAt(std::int32_t row, std::int32_t column) const
{
    // Row-major index: with 3 columns, row 2 column 1 is cell 2 × 3 + 1 = 7.
    return _m_Cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(_m_ColumnCount) +
                    static_cast<std::size_t>(column)];
}

void TalSQLiteCursor::ReadCell(const Cell& cell, void* target, std::uint32_t count)
{
    // Zeroed first, so bytes the stream does not return read as zero.
    std::memset(target, 0, count);
    _m_Storage->SetPosition(static_cast<std::int64_t>(cell.offset));
    // At most the cell's size is read, even when the target is larger.
    _m_Storage->Read(target, static_cast<std::int32_t>(std::min(count, cell.size)));
}

std::int64_t TalSQLiteCursor::GetCellAsInteger64(std::int32_t row, std::int32_t column)
{
    const Cell& cell = CellAt(row, column);
    switch (cell.type)
    {
    case IntegerCell:
        // A 4-byte cell holds a 32-bit value, widened on return; any other size is read as 8
        // bytes.
        if (cell.size == sizeof(std::int32_t))
        {
            std::int32_t value = 0;
            ReadCell(cell, &value, sizeof(value));
            return value;
        }
        else
        {
            std::int64_t value = 0;
            ReadCell(cell, &value, sizeof(value));
            return value;
        }
    case FloatCell:
        // Through the stored double, truncated and clamped by DoubleToInteger.
        return DoubleToInteger(GetCellAsDouble(row, column));
    case TextCell:
    case BlobCell:
        // The cell's text is parsed, so "12abc" gives 12.
        return TextToInteger(CellText(row, column));
    default:
        return 0;
    }
}

std::int32_t TalSQLiteCursor::GetCellAsInteger(std::int32_t row, std::int32_t column)
{
    // The low half, as sqlite3_column_int gives it.
    return static_cast<std::int32_t>(GetCellAsInteger64(row, column));
}

double TalSQLiteCursor::GetCellAsDouble(std::int32_t row, std::int32_t column)
{
    const Cell& cell = CellAt(row, column);
    switch (cell.type)
    {
    case FloatCell:
    {
        double value = 0.0;
        ReadCell(cell, &value, sizeof(value));
        return value;
    }
    case IntegerCell:
        return static_cast<double>(GetCellAsInteger64(row, column));
    case TextCell:
    case BlobCell:
        return TextToDouble(CellText(row, column));
    default:
        return 0.0;
    }
}

const char* TalSQLiteCursor::CellText(std::int32_t row, std::int32_t column)
{
    const Cell& cell = CellAt(row, column);
    _m_ReadBuffer.clear();
    switch (cell.type)
    {
    case TextCell:
    case BlobCell:
        // Empty text or blob gives null, not an empty string.
        if (cell.size == 0)
            return nullptr;
        // One extra zero byte ends the text; a blob's own zero bytes stay in the buffer, with its
        // length from GetCellSize.
        _m_ReadBuffer.assign(static_cast<std::size_t>(cell.size) + 1, '\0');
        ReadCell(cell, _m_ReadBuffer.data(), cell.size);
        return _m_ReadBuffer.data();
    case IntegerCell:
    {
        char text[32];
        // 32 bytes hold any 64-bit decimal, which needs at most 20 characters plus the terminator.
        const int length =
            std::snprintf(text, sizeof(text), "%" PRId64, GetCellAsInteger64(row, column));
        _m_ReadBuffer.assign(text, text + length + 1);
        return _m_ReadBuffer.data();
    }
    case FloatCell:
    {
        // The form sqlite3_column_text gives a real.
        char text[64];
        sqlite3_snprintf(sizeof(text), text, "%!.15g", GetCellAsDouble(row, column));
        // sqlite3_snprintf returns the buffer, not a length, so strlen measures the text.
        _m_ReadBuffer.assign(text, text + std::strlen(text) + 1);
        return _m_ReadBuffer.data();
    }
    default:
        return nullptr;
    }
}

const char* TalSQLiteCursor::GetCellAsString(std::int32_t row, std::int32_t column)
{
    return CellText(row, column);
}

const void* TalSQLiteCursor::GetCellAsBlob(std::int32_t row, std::int32_t column)
{
    // Blob reads share the text path, with the same buffer and trailing zero.
    return CellText(row, column);
}

std::int32_t TalSQLiteCursor::GetCellSize(std::int32_t row, std::int32_t column)
{
    const Cell& cell = CellAt(row, column);
    // An integer cell reports the length of its text as the query gave it, not its stored 4 or 8
    // bytes.
    return cell.type == IntegerCell ? cell.textLength : static_cast<std::int32_t>(cell.size);
}

std::uint8_t TalSQLiteCursor::GetCellType(std::int32_t row, std::int32_t column)
{
    return CellAt(row, column).type;
}
