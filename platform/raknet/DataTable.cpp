/*
 * Turns tables and single cells into bits and back. Cells carry no type of their own, so the
 * column list goes first and its types steer how each following cell is read. Reading bounds
 * counts and lengths before allocating for them, and a failed table read leaves no columns or
 * rows.
 */
#include "platform/raknet/DataTable.h"

#include "platform/raknet/BitStream.h"
#include "platform/raknet/StringCompressor.h"

namespace RakNet
{
namespace
{
constexpr uint32_t kMaxColumns = 256;
constexpr uint32_t kMaxBinary = 1u << 20;
} // namespace

// Any type other than NUMERIC or STRING is written as binary. A 5-byte binary cell starting at bit
// 0 takes 1 + 32 bits, is padded to 40 and ends at bit 80.
void WriteCellValue(BitStream& out, const DataStructures::Table::Cell& cell, uint8_t type)
{
    out.Write(cell.isEmpty);
    if (cell.isEmpty)
        return;
    if (type == DataStructures::Table::NUMERIC)
        out.Write(cell.i);
    else if (type == DataStructures::Table::STRING)
        StringCompressor::Instance()->EncodeString(cell.c, 65535, &out);
    else
    {
        out.Write(int32_t(cell.c.size()));
        out.WriteAlignedBytes(reinterpret_cast<const uint8_t*>(cell.c.data()), cell.c.size());
    }
}

bool ReadCellValue(BitStream& in, DataStructures::Table::Cell& cell, uint8_t type)
{
    // The cell is set only after its value has been read in full, so it stays empty on failure.
    cell.Clear();
    bool empty = true;
    if (!in.Read(empty))
        return false;
    if (empty)
        return true;
    if (type == DataStructures::Table::NUMERIC)
    {
        double v = 0;
        if (!in.Read(v))
            return false;
        cell.Set(v);
        return true;
    }
    if (type == DataStructures::Table::STRING)
    {
        std::string text;
        if (!StringCompressor::Instance()->DecodeString(text, 65535, &in))
            return false;
        cell.Set(text);
        return true;
    }
    int32_t length = 0;
    if (!in.Read(length) || length < 0 || uint32_t(length) > kMaxBinary)
        return false;
    // Aligning comes before the length check because the padding also uses up unread bits. Once
    // the check passes, the bytes are known to be there, so the result of ReadAlignedBytes needs
    // no test.
    in.AlignReadToByteBoundary();
    if (uint64_t(length) * 8 > in.GetNumberOfUnreadBits())
        return false;
    std::string bytes(size_t(length), '\0');
    in.ReadAlignedBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    cell.Set(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

namespace DataStructures
{
void Table::Serialize(BitStream& out) const
{
    out.Write(uint32_t(columns.size()));
    for (const ColumnDescriptor& c : columns)
    {
        StringCompressor::Instance()->EncodeString(c.name, 65, &out);
        out.Write(uint8_t(c.type));
    }
    out.Write(uint32_t(rows.size()));
    for (const Row& r : rows)
    {
        out.Write(r.rowId);
        // A row shorter than the column list is filled up with empty cells, and surplus cells are
        // dropped, since the reader expects exactly one cell per column.
        for (size_t i = 0; i < columns.size(); ++i)
            WriteCellValue(out, i < r.cells.size() ? r.cells[i] : Cell{}, columns[i].type);
    }
}

bool Table::Deserialize(BitStream& in)
{
    columns.clear();
    rows.clear();
    uint32_t columnCount = 0;
    if (!in.Read(columnCount) || columnCount > kMaxColumns)
        return false;
    columns.resize(columnCount);
    for (ColumnDescriptor& c : columns)
    {
        uint8_t type = 0;
        // Rejecting types above BINARY keeps the cast below within the enum.
        if (!StringCompressor::Instance()->DecodeString(c.name, 65, &in) || !in.Read(type) || type > BINARY)
        {
            columns.clear();
            return false;
        }
        c.type = ColumnType(type);
    }
    uint32_t rowCount = 0;
    // Every row costs at least its identifier and one bit per cell.
    if (!in.Read(rowCount) || uint64_t(rowCount) * (32 + columnCount) > in.GetNumberOfUnreadBits())
    {
        columns.clear();
        return false;
    }
    rows.resize(rowCount);
    for (Row& r : rows)
    {
        r.cells.resize(columnCount);
        bool ok = in.Read(r.rowId);
        // The first failure ends the loop through ok, and the whole table is then discarded.
        for (uint32_t i = 0; ok && i < columnCount; ++i)
            ok = ReadCellValue(in, r.cells[i], columns[i].type);
        if (!ok)
        {
            columns.clear();
            rows.clear();
            return false;
        }
    }
    return true;
}
} // namespace DataStructures
} // namespace RakNet
