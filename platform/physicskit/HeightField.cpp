/*
 * Unpacks packed samples into separate height and material arrays, turning row-major input into
 * column-major storage. Load makes its checks before the first write, so a refused description
 * changes nothing.
 */
#include "platform/physicskit/HeightField.h"

#include <algorithm>
#include <cstring>

namespace PhysicsKit
{

bool HeightFieldDesc::IsValid() const
{
    // Bullet needs at least one cell; 2^15 a side keeps the index in 32 bits.
    return samples != nullptr && rows >= 2 && columns >= 2 && rows <= 32768 && columns <= 32768 && sampleStride >= 4;
}

uint8_t HeightField::GetTriangleMaterial(uint32_t row, uint32_t column, bool second) const
{
    // With 4 rows, the second triangle of row 1, column 2 is entry (2 * 4 + 1) * 2 + 1 = 19.
    return m_Materials[(size_t(column) * m_Rows + row) * 2 + (second ? 1 : 0)];
}

bool HeightField::Load(const HeightFieldDesc& desc, bool allowResize)
{
    if (!desc.IsValid())
        return false;
    if (!allowResize && (desc.rows != m_Rows || desc.columns != m_Columns))
        return false;
    m_Rows = desc.rows;
    m_Columns = desc.columns;
    const size_t count = size_t(m_Rows) * m_Columns;
    m_Heights.resize(count);
    m_Materials.resize(2 * count);
    // The range starts inverted so that the first sample sets both ends.
    int16_t lo = 32767;
    int16_t hi = -32768;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(desc.samples);
    for (uint32_t row = 0; row < m_Rows; ++row)
        for (uint32_t column = 0; column < m_Columns; ++column)
        {
            uint32_t sample;
            // Copied bytewise, since a stride such as 6 puts samples at unaligned addresses.
            std::memcpy(&sample, bytes + (size_t(row) * m_Columns + column) * desc.sampleStride, sizeof(sample));
            const int16_t height = int16_t(uint16_t(sample & 0xFFFFu));
            const size_t index = size_t(column) * m_Rows + row;
            m_Heights[index] = height;
            // The mask drops the split flag: 0x0285FFFE gives height -2 and materials 5 and 2.
            m_Materials[2 * index] = uint8_t((sample >> 16) & 0x7Fu);
            m_Materials[2 * index + 1] = uint8_t((sample >> 24) & 0x7Fu);
            lo = std::min(lo, height);
            hi = std::max(hi, height);
        }
    m_MinHeight = lo;
    m_MaxHeight = hi;
    ++m_Revision;
    return true;
}

} // namespace PhysicsKit
