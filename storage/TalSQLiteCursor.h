#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TalStream;
class TalSQLiteQuery;

// A copy of every row a cached query has stepped onto, kept in a memory
// stream (storage 0) or a temporary file deleted with the cursor (storage 1),
// so the query can read its rows again from the first. The temporary file
// lies in the system's temporary folder and only its owner may read it.
class TalSQLiteCursor
{
  public:
    TalSQLiteCursor(std::uint8_t storageMode, TalSQLiteQuery* ownerQuery);
    ~TalSQLiteCursor() noexcept(false);
    TalSQLiteCursor(const TalSQLiteCursor&) = delete;
    TalSQLiteCursor& operator=(const TalSQLiteCursor&) = delete;

    void AppendCurrentRow();
    void Clear();

    // row from 0, column below the owner's column count (the query checks both).
    // Reads of another type than the cell's convert as SQLite's column
    // functions do, so a kept row reads like the statement's own.
    std::int32_t GetCellAsInteger(std::int32_t row, std::int32_t column);
    std::int64_t GetCellAsInteger64(std::int32_t row, std::int32_t column);
    double GetCellAsDouble(std::int32_t row, std::int32_t column);
    // Null for an empty cell; valid until the next text or blob read.
    const char* GetCellAsString(std::int32_t row, std::int32_t column);
    const void* GetCellAsBlob(std::int32_t row, std::int32_t column);
    std::int32_t GetCellSize(std::int32_t row, std::int32_t column);
    std::uint8_t GetCellType(std::int32_t row, std::int32_t column);

    std::int32_t GetRowsCount() const { return _m_RowsCount; }

  private:
    struct Cell
    {
        std::uint64_t offset = 0; // 64-bit: file storage may pass 4 GiB
        std::uint32_t size = 0;
        std::uint8_t type = 0;
        std::uint16_t textLength = 0;
    };

    const Cell& CellAt(std::int32_t row, std::int32_t column) const;
    // The cell's stored bytes, zero where the stream has none.
    void ReadCell(const Cell& cell, void* target, std::uint32_t count);
    // A text or blob cell's bytes, or the text form of a number, in the read
    // buffer (with a terminating zero); null when there are none.
    const char* CellText(std::int32_t row, std::int32_t column);

    std::unique_ptr<TalStream> _m_Storage;
    TalSQLiteQuery* _m_OwnerQuery = nullptr;
    std::int32_t _m_RowsCount = 0;
    std::int32_t _m_ColumnCount = 0;
    std::vector<Cell> _m_Cells;
    std::vector<char> _m_ReadBuffer;
    std::uint64_t _m_DataEnd = 0;
};
