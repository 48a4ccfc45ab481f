#include "storage/TalSQLiteCursor.h"

#include "storage/TalException.h"
#include "storage/TalFileStream.h"
#include "storage/TalMemoryStream.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <cstring>
#include <string>

namespace
{
constexpr std::uint8_t IntegerCell = 1;
constexpr std::uint8_t FloatCell = 2;
constexpr std::uint8_t TextCell = 3;
constexpr std::uint8_t BlobCell = 4;
} // namespace

TalSQLiteCursor::TalSQLiteCursor(std::uint8_t storageMode, TalSQLiteQuery* ownerQuery)
{
    if (ownerQuery == nullptr || !ownerQuery->GetPrepared() || ownerQuery->GetCursor() != nullptr)
        throw TalException("[TalSQLiteCursor::TalSQLiteCursor] Owner query is NULL, not prepared or "
                           "query had already an cursor");
    _m_OwnerQuery = ownerQuery;
    _m_ColumnCount = ownerQuery->GetColumnCount();
    if (storageMode == 0)
        _m_Storage = std::make_unique<TalMemoryStream>();
    else if (storageMode == 1)
    {
        const std::string name =
            std::string("CursorData_") + ownerQuery->GetDatabase()->GetRandomText() + ".bin";
        _m_Storage = std::make_unique<TalFileStream>(name.c_str(), true, 2, 2, 0);
    }
    else
        throw TalException("[TalSQLiteCursor::TalSQLiteCursor] Unknown storage mode");
}

TalSQLiteCursor::~TalSQLiteCursor() noexcept(false)
{
    _m_Cells.clear();
    _m_ReadBuffer.clear();
    _m_OwnerQuery = nullptr;
    _m_Storage.reset(); // a temporary file goes with its stream
}

void TalSQLiteCursor::AppendCurrentRow()
{
    _m_Cells.reserve(static_cast<std::size_t>(_m_RowsCount + 1) * _m_ColumnCount);
    for (std::int32_t column = 0; column < _m_ColumnCount; ++column)
    {
        Cell cell;
        _m_Storage->Seek(2, 0);
        cell.offset = static_cast<std::uint32_t>(_m_Storage->GetPosition());
        cell.type = static_cast<std::uint8_t>(_m_OwnerQuery->GetFieldType(column));
        const std::int32_t size = _m_OwnerQuery->GetFieldSize(column);
        switch (cell.type)
        {
        case IntegerCell:
            cell.textLength = static_cast<std::uint16_t>(size);
            if (size > 4)
            {
                const std::int64_t value = _m_OwnerQuery->GetFieldAsInteger64(column);
                cell.size = static_cast<std::uint32_t>(_m_Storage->Write(&value, sizeof(value)));
            }
            else
            {
                const std::int32_t value = _m_OwnerQuery->GetFieldAsInteger(column);
                cell.size = static_cast<std::uint32_t>(_m_Storage->Write(&value, sizeof(value)));
            }
            break;
        case FloatCell:
        {
            const double value = _m_OwnerQuery->GetFieldAsDouble(column);
            cell.size = static_cast<std::uint32_t>(_m_Storage->Write(&value, sizeof(value)));
            break;
        }
        case TextCell:
            if (size > 0)
                cell.size = static_cast<std::uint32_t>(
                    _m_Storage->Write(_m_OwnerQuery->GetFieldAsString(column), size));
            break;
        case BlobCell:
            if (size > 0)
                cell.size = static_cast<std::uint32_t>(
                    _m_Storage->Write(_m_OwnerQuery->GetFieldAsBlob(column), size));
            break;
        default: // NULL: nothing stored
            break;
        }
        _m_Cells.push_back(cell);
    }
    ++_m_RowsCount;
}

void TalSQLiteCursor::Clear()
{
    _m_RowsCount = 0;
    _m_Cells.clear();
    _m_Cells.shrink_to_fit();
    _m_ReadBuffer.clear();
    _m_Storage->Clear();
}

const TalSQLiteCursor::Cell& TalSQLiteCursor::CellAt(std::int32_t row, std::int32_t column) const
{
    return _m_Cells[static_cast<std::size_t>(row) * _m_ColumnCount + column];
}

namespace
{
// Bytes past the end of the stream stay zero.
void ReadCell(TalStream& storage, std::uint32_t offset, void* target, std::int32_t count)
{
    std::memset(target, 0, count);
    storage.SetPosition(offset);
    storage.Read(target, count);
}
} // namespace

std::int32_t TalSQLiteCursor::GetCellAsInteger(std::int32_t row, std::int32_t column)
{
    std::int32_t value = 0;
    ReadCell(*_m_Storage, CellAt(row, column).offset, &value, sizeof(value));
    return value;
}

std::int64_t TalSQLiteCursor::GetCellAsInteger64(std::int32_t row, std::int32_t column)
{
    const Cell& cell = CellAt(row, column);
    if (cell.size == 4)
        return GetCellAsInteger(row, column);
    std::int64_t value = 0;
    ReadCell(*_m_Storage, cell.offset, &value, sizeof(value));
    return value;
}

double TalSQLiteCursor::GetCellAsDouble(std::int32_t row, std::int32_t column)
{
    double value = 0;
    ReadCell(*_m_Storage, CellAt(row, column).offset, &value, sizeof(value));
    return value;
}

const char* TalSQLiteCursor::GetCellAsString(std::int32_t row, std::int32_t column)
{
    const std::int32_t size = GetCellSize(row, column);
    _m_ReadBuffer.clear();
    if (size == 0)
        return nullptr;
    _m_ReadBuffer.assign(static_cast<std::size_t>(size) + 1, '\0');
    ReadCell(*_m_Storage, CellAt(row, column).offset, _m_ReadBuffer.data(), size);
    return _m_ReadBuffer.data();
}

const void* TalSQLiteCursor::GetCellAsBlob(std::int32_t row, std::int32_t column)
{
    const std::int32_t size = GetCellSize(row, column);
    _m_ReadBuffer.clear();
    if (size == 0)
        return nullptr;
    _m_ReadBuffer.assign(static_cast<std::size_t>(size), '\0');
    ReadCell(*_m_Storage, CellAt(row, column).offset, _m_ReadBuffer.data(), size);
    return _m_ReadBuffer.data();
}

std::int32_t TalSQLiteCursor::GetCellSize(std::int32_t row, std::int32_t column)
{
    const Cell& cell = CellAt(row, column);
    return cell.type == IntegerCell ? cell.textLength : static_cast<std::int32_t>(cell.size);
}

std::uint8_t TalSQLiteCursor::GetCellType(std::int32_t row, std::int32_t column)
{
    return CellAt(row, column).type;
}
