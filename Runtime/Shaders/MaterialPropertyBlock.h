#pragma once
// Per-renderer overrides of shader properties as two flat arrays (records and values), so
// that a block can be copied into a command stream and wrapped on the other side without
// allocating. Written on the main thread.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct Matrix4x4f;

class MaterialPropertyBlock
{
public:
    struct Property
    {
        int32_t nameID;
        uint8_t rows;
        uint8_t cols;
        uint8_t textureDimension;
        uint8_t reserved;
        int32_t arraySize;
        int32_t offset;
    };
    static_assert(sizeof(Property) == 16, "property records are 16 bytes");

    MaterialPropertyBlock() = default;
    // Wraps borrowed storage; the first write copies it into owned storage.
    MaterialPropertyBlock(const Property* records, size_t recordCount, const float* values, size_t valueCount);
    // A copy of an owning block owns its own copy; a copy of a borrowing block borrows the same storage.
    MaterialPropertyBlock(const MaterialPropertyBlock& other);
    MaterialPropertyBlock& operator=(const MaterialPropertyBlock& other);
    MaterialPropertyBlock(MaterialPropertyBlock&&) noexcept = default;
    MaterialPropertyBlock& operator=(MaterialPropertyBlock&&) noexcept = default;

    void AddFloat(int name, float value);
    void AddVector(int name, const Vector4f& value);
    void AddColor(int name, const ColorRGBAf& value);
    void AddMatrix(int name, const Matrix4x4f& value);
    void AddTexture(int name, int dimension, uint32_t textureID);

    void SetTexture(int name, int dimension, uint32_t textureID);
    void SetVector(int name, const Vector4f& value);
    void SetVectorComponent(int name, float value, int componentCount, int index);
    void SetFloat(int name, float value) { SetVectorComponent(name, value, 1, 0); }
    void SetColorComponent(int name, float value, int componentCount, int index);

    const float* FindFloat(int name) const { return FindProperty(name, 1, 1); }
    const Vector4f* FindVector(int name) const;
    bool GetColor(int name, ColorRGBAf& out) const;
    const float* FindProperty(int name, int rows, int cols) const;

    void Clear();
    size_t GetPropertyCount() const { return m_RecordCount; }
    const Property* GetPropertiesBegin() const { return m_PropertyRecords; }
    size_t GetValueCount() const { return m_ValueCount; }
    const float* GetValuesBegin() const { return m_Values; }
    bool OwnsStorage() const { return m_PropertyRecords == m_OwnedPropertyRecords.data() && m_Values == m_OwnedValues.data(); }

private:
    float* AddRecord(int name, int rows, int cols, int textureDimension);
    Property* FindFirst(int name);
    void MakeOwned();
    static void LogShapeMismatch();

    const Property* m_PropertyRecords = nullptr;
    size_t m_RecordCount = 0;
    const float* m_Values = nullptr;
    size_t m_ValueCount = 0;
    std::vector<Property> m_OwnedPropertyRecords;
    std::vector<float> m_OwnedValues;
    bool m_Borrowed = false;
};
