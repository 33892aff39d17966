#pragma once
// A height field shared by the height-field shapes built on it: rows x columns 16-bit
// signed heights, rows along the shape's local x and columns along its local z, with a
// material for each of the two triangles of every cell (the cell is split from
// (row, column) to (row + 1, column + 1)). Created, reloaded and released through
// PhysicsSdk; main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PhysicsKit
{

// 32-bit samples, row-major: bits 0-15 the height, 16-22 the first triangle's material,
// 23 the split flag, 24-30 the second triangle's material.
struct HeightFieldDesc
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    const uint32_t* samples = nullptr;
    uint32_t sampleStride = 4;

    bool IsValid() const;
};

class HeightField
{
public:
    uint32_t GetRows() const { return m_Rows; }
    uint32_t GetColumns() const { return m_Columns; }
    int16_t GetHeight(uint32_t row, uint32_t column) const { return m_Heights[size_t(column) * m_Rows + row]; }
    // Material of the first (lower) or second triangle of cell (row, column), 7 bits.
    uint8_t GetTriangleMaterial(uint32_t row, uint32_t column, bool second) const;
    int16_t GetMinHeight() const { return m_MinHeight; }
    int16_t GetMaxHeight() const { return m_MaxHeight; }
    uint32_t GetReferenceCount() const { return m_References; }
    // Bumped by every reload, so shapes know to refresh their bounds.
    uint32_t GetRevision() const { return m_Revision; }

private:
    friend class PhysicsSdk;
    friend class Shape;
    HeightField() = default;
    ~HeightField() = default;
    HeightField(const HeightField&) = delete;
    HeightField& operator=(const HeightField&) = delete;
    // False (nothing changed) when the description does not fit this field's size.
    bool Load(const HeightFieldDesc& desc, bool allowResize);

    uint32_t m_Rows = 0;
    uint32_t m_Columns = 0;
    // Column-major (row fastest): the order Bullet's height-field shape reads.
    std::vector<int16_t> m_Heights;
    std::vector<uint8_t> m_Materials; // two per sample
    int16_t m_MinHeight = 0;
    int16_t m_MaxHeight = 0;
    uint32_t m_References = 0;
    uint32_t m_Revision = 0;
};

} // namespace PhysicsKit
