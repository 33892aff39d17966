/*
 * Stores shader property overrides as records that point by offset into one array of floats, and
 * reads them back by name and shape. A block may view borrowed arrays; before its first change it
 * copies them into its own vectors, and from then on both views point there. The Add functions
 * append without searching, while the Set functions reuse the first record of a name if its shape
 * fits. AddColor and GetColor convert between gamma and linear values when the active colour space
 * is linear.
 */
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/ColorSpace.h"

#include <cstring>
#include <utility>

namespace
{
bool IsLinearSpace()
{
    return GetActiveColorSpace() == kColorSpaceLinear;
}
} // namespace

// The arrays are not copied, so the caller must keep both alive until the block is written to,
// cleared or destroyed.
MaterialPropertyBlock::MaterialPropertyBlock(const Property* records, size_t recordCount, const float* values,
                                             size_t valueCount)
    : m_PropertyRecords(records), m_RecordCount(recordCount), m_Values(values), m_ValueCount(valueCount), m_Borrowed(true)
{
}

MaterialPropertyBlock::MaterialPropertyBlock(const MaterialPropertyBlock& other)
    : m_PropertyRecords(other.m_PropertyRecords), m_RecordCount(other.m_RecordCount), m_Values(other.m_Values),
      m_ValueCount(other.m_ValueCount), m_OwnedPropertyRecords(other.m_OwnedPropertyRecords), m_OwnedValues(other.m_OwnedValues),
      m_Borrowed(other.m_Borrowed)
{
    // Views into the other block's own storage move to this block's copy of it.
    if (m_PropertyRecords != nullptr && m_PropertyRecords == other.m_OwnedPropertyRecords.data())
        m_PropertyRecords = m_OwnedPropertyRecords.data();
    if (m_Values != nullptr && m_Values == other.m_OwnedValues.data())
        m_Values = m_OwnedValues.data();
}

MaterialPropertyBlock& MaterialPropertyBlock::operator=(const MaterialPropertyBlock& other)
{
    if (this != &other)
    {
        // Moving the temporary hands over its heap buffers, so the view pointers the copy
        // constructor set up stay valid.
        MaterialPropertyBlock copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void MaterialPropertyBlock::MakeOwned()
{
    if (!m_Borrowed)
        return;
    // The copies must be made before the views are redirected, as the views are still the source
    // here.
    m_OwnedPropertyRecords.assign(m_PropertyRecords, m_PropertyRecords + m_RecordCount);
    m_OwnedValues.assign(m_Values, m_Values + m_ValueCount);
    m_PropertyRecords = m_OwnedPropertyRecords.data();
    m_Values = m_OwnedValues.data();
    m_Borrowed = false;
}

void MaterialPropertyBlock::Clear()
{
    m_OwnedPropertyRecords.clear();
    m_OwnedValues.clear();
    m_PropertyRecords = nullptr;
    m_Values = nullptr;
    m_RecordCount = m_ValueCount = 0;
    m_Borrowed = false;
}

// Appends a zero-filled record and returns its first float. The pointer holds only until the next
// append, which may move the value vector.
float* MaterialPropertyBlock::AddRecord(int name, int rows, int cols, int textureDimension)
{
    MakeOwned();
    Property record{};
    record.nameID = name;
    record.rows = uint8_t(rows);
    record.cols = uint8_t(cols);
    record.textureDimension = uint8_t(textureDimension);
    record.arraySize = 1;
    // The offset is read before the vector grows: with a float and a vector stored, a matrix gets
    // offset 5 and the total becomes 21.
    record.offset = int32_t(m_OwnedValues.size());
    m_OwnedPropertyRecords.push_back(record);
    m_OwnedValues.resize(m_OwnedValues.size() + size_t(rows * cols), 0.0f);
    m_PropertyRecords = m_OwnedPropertyRecords.data();
    m_RecordCount = m_OwnedPropertyRecords.size();
    m_Values = m_OwnedValues.data();
    m_ValueCount = m_OwnedValues.size();
    return m_OwnedValues.data() + record.offset;
}

MaterialPropertyBlock::Property* MaterialPropertyBlock::FindFirst(int name)
{
    for (size_t i = 0; i < m_RecordCount; ++i)
        if (m_PropertyRecords[i].nameID == name)
        {
            // Ownership is taken only on a match. The copy keeps the record order, so index i
            // still names the same record.
            MakeOwned();
            return &m_OwnedPropertyRecords[i];
        }
    return nullptr;
}

void MaterialPropertyBlock::LogShapeMismatch()
{
    ZZ_LOG_ERROR("%s", "The material property is different from already stored property.");
}

// No search for an existing name is made: adding a name twice leaves two records, and lookups of
// this shape return the first.
void MaterialPropertyBlock::AddFloat(int name, float value)
{
    *AddRecord(name, 1, 1, 0) = value;
}

void MaterialPropertyBlock::AddVector(int name, const Vector4f& value)
{
    std::memcpy(AddRecord(name, 1, 4, 0), &value, sizeof(float) * 4);
}

void MaterialPropertyBlock::AddColor(int name, const ColorRGBAf& value)
{
    ColorRGBAf c = value;
    if (IsLinearSpace())
        c = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
    float* out = AddRecord(name, 1, 4, 0);
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void MaterialPropertyBlock::AddMatrix(int name, const Matrix4x4f& value)
{
    std::memcpy(AddRecord(name, 4, 4, 0), value.GetPtr(), sizeof(float) * 16);
}

void MaterialPropertyBlock::AddTexture(int name, int dimension, uint32_t textureID)
{
    // The id's bits are copied, not its numeric value: id 5 is stored as the bit pattern
    // 0x00000005, not as 5.0f.
    std::memcpy(AddRecord(name, 1, 1, dimension), &textureID, sizeof(textureID));
}

void MaterialPropertyBlock::SetTexture(int name, int dimension, uint32_t textureID)
{
    Property* record = FindFirst(name);
    if (record == nullptr)
    {
        AddTexture(name, dimension, textureID);
        return;
    }
    if (record->rows != 1 || record->cols != 1 || record->arraySize != 1)
    {
        LogShapeMismatch();
        return;
    }
    record->textureDimension = uint8_t(dimension);
    std::memcpy(m_OwnedValues.data() + record->offset, &textureID, sizeof(textureID));
}

void MaterialPropertyBlock::SetVector(int name, const Vector4f& value)
{
    // A match also means the block owns its storage by now, so the write through m_OwnedValues
    // below works for a block that began as a view.
    Property* record = FindFirst(name);
    if (record == nullptr)
    {
        AddVector(name, value);
        return;
    }
    if (record->rows != 1 || record->cols != 4 || record->arraySize != 1)
    {
        LogShapeMismatch();
        return;
    }
    std::memcpy(m_OwnedValues.data() + record->offset, &value, sizeof(float) * 4);
}

void MaterialPropertyBlock::SetVectorComponent(int name, float value, int componentCount, int index)
{
    ZZ_FAIL_COND(componentCount < 1 || componentCount > 4 || index < 0 || index >= componentCount,
                 "component index within the component count (1 to 4)");
    Property* record = FindFirst(name);
    if (record == nullptr)
    {
        // The other components stay at the zeros from AddRecord: count 3, index 1 and value 0.5
        // give {0, 0.5, 0}.
        AddRecord(name, 1, componentCount, 0)[index] = value;
        return;
    }
    if (record->rows != 1 || record->cols != componentCount || record->arraySize != 1)
    {
        LogShapeMismatch();
        return;
    }
    m_OwnedValues[size_t(record->offset + index)] = value;
}

void MaterialPropertyBlock::SetColorComponent(int name, float value, int componentCount, int index)
{
    SetVectorComponent(name, IsLinearSpace() ? GammaToLinearSpace(value) : value, componentCount, index);
}

// Shape is part of the key, so a 1x4 record is skipped when a 1x1 of the same name is wanted. The
// pointer is into the current view and may dangle after a later write.
const float* MaterialPropertyBlock::FindProperty(int name, int rows, int cols) const
{
    for (size_t i = 0; i < m_RecordCount; ++i)
        if (m_PropertyRecords[i].nameID == name && m_PropertyRecords[i].rows == rows && m_PropertyRecords[i].cols == cols)
            return m_Values + m_PropertyRecords[i].offset;
    return nullptr;
}

const Vector4f* MaterialPropertyBlock::FindVector(int name) const
{
    return reinterpret_cast<const Vector4f*>(FindProperty(name, 1, 4));
}

bool MaterialPropertyBlock::GetColor(int name, ColorRGBAf& out) const
{
    // The out argument is left unchanged when no 1x4 record of that name exists.
    const float* v = FindProperty(name, 1, 4);
    if (v == nullptr)
        return false;
    out = ColorRGBAf(v[0], v[1], v[2], v[3]);
    if (IsLinearSpace())
        out = ColorRGBAf(LinearToGammaSpace(out.r), LinearToGammaSpace(out.g), LinearToGammaSpace(out.b), out.a);
    return true;
}
