#pragma once
// The kit's table: named, typed columns and rows of cells, and its serialised form (the
// lightweight database's query answer). Values only; no thread rules.

#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
class BitStream;

namespace DataStructures
{
class Table
{
public:
    enum ColumnType : uint8_t
    {
        NUMERIC = 0,
        STRING = 1,
        BINARY = 2,
    };

    struct Cell
    {
        bool isEmpty = true;
        double i = 0;
        std::string c; // text or bytes

        void Clear() { *this = Cell{}; }
        void Set(double value) { isEmpty = false, i = value, c.clear(); }
        void Set(const std::string& value) { isEmpty = false, i = double(value.size()), c = value; }
        void Set(const uint8_t* bytes, size_t length)
        {
            isEmpty = false;
            i = double(length);
            c.assign(reinterpret_cast<const char*>(bytes), length);
        }
        bool operator==(const Cell& o) const { return isEmpty == o.isEmpty && i == o.i && c == o.c; }
    };

    struct ColumnDescriptor
    {
        std::string name;
        ColumnType type = NUMERIC;
    };

    struct Row
    {
        uint32_t rowId = 0;
        std::vector<Cell> cells;
    };

    std::vector<ColumnDescriptor> columns;
    std::vector<Row> rows;

    // Columns (compressed name, type), rows (identifier, each cell: empty bit, then a
    // double, a compressed text, or a 32-bit length and aligned bytes).
    void Serialize(BitStream& out) const;
    // False on a malformed or oversized stream; the table is then empty.
    bool Deserialize(BitStream& in);
};
} // namespace DataStructures

// Writes or reads one cell value of a column type.
void WriteCellValue(BitStream& out, const DataStructures::Table::Cell& cell, uint8_t type);
bool ReadCellValue(BitStream& in, DataStructures::Table::Cell& cell, uint8_t type);
} // namespace RakNet
