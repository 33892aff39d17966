#pragma once
// The current values of shader properties keyed by property name id: floats, vectors,
// float arrays (matrices among them), textures, integers and the set of vectors holding
// colours. Every material owns one; one global sheet holds values set for all shaders.
// GPU program parameters are bound by looking a name up in the material's sheet, then
// the global sheet, then the device's built-in values; the lookups report where a value
// came from (0 sheet, 1 global, 2 device built-in, 3 uninitialised name, 4 not found).
// Contents change on the main thread only.

#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/KeptNodeAllocator.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class Texture;
struct BuiltinShaderValues;

namespace ShaderLang
{
class TexEnv;

// Lookup result codes.
enum PropertyFoundCode : int
{
    kPropFoundInSheet = 0,
    kPropFoundInGlobal = 1,
    kPropFoundBuiltin = 2,
    kPropUninitializedName = 3,
    kPropNotFound = 4,
};

// Whoever owns a sheet (a material): told when a texture shown by the sheet changes.
class PropertySheetOwner
{
public:
    virtual void MarkPropertiesChanged() = 0;

protected:
    ~PropertySheetOwner() = default;
};

struct TextureProperty
{
    TexEnv* texEnv = nullptr;         // owned by the sheet
    Vector4f* scaleOffset = nullptr;  // the "_ST" companion value
    Vector4f* texelSize = nullptr;    // the "_TexelSize" companion value
};

class PropertySheet : public ThreadSharedObject, public GfxPropertySource
{
public:
    struct FloatArraySpan
    {
        int32_t offset = 0; // in floats, into the value buffer
        int32_t count = 0;
    };
    // Every material makes its own tables: their nodes come back to the next ones.
    template <class V> using KeptMap = std::map<int, V, std::less<int>, KeptNodeAllocator<std::pair<const int, V>>>;
    using FloatMap = KeptMap<float>;
    using VectorMap = KeptMap<Vector4f>;
    using FloatArrayMap = KeptMap<FloatArraySpan>;
    using TextureMap = KeptMap<TextureProperty>;
    using IntMap = KeptMap<int32_t>;
    using NameSet = std::set<int, std::less<int>, KeptNodeAllocator<int>>;

    PropertySheet();
    // A deep copy with no owner; texture environments are copied and re-attached.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet() override;
    // Every material makes a sheet: a dropped sheet's block serves the next one.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    // Writing: a missing entry is created. SetTexture answers the entry it wrote.
    void SetFloat(int name, float value);
    void SetVector(int name, const Vector4f& value);
    void SetVector(int name, float x, float y, float z, float w) { SetVector(name, Vector4f(x, y, z, w)); }
    void SetVectorComponent(int name, int index, float value);
    void SetFloatArray(int name, int count, const float* values);
    void SetInt(int name, int32_t value);
    TextureProperty& SetTexture(int name, Texture* texture);
    void SetTextureHandle(int name, uint32_t textureID, int width, int height, float texelSizeX, float texelSizeY,
                          float uvScaleX, float uvScaleY);
    void SetTextureWithPlacement(int name, Texture* texture, float scaleX, float scaleY, float offsetX,
                                 float offsetY);
    void SetTextureScale(int name, float x, float y);
    void SetTextureOffset(int name, float x, float y);
    void SetTexturePlacementComponent(int name, int index, float value);
    void MarkColorProperty(int name) { m_ColorProperties.insert(name); }

    // Reading: never creates an entry.
    const float* GetFloat(int name) const;
    const Vector4f* GetVector(int name) const;
    const int32_t* GetInt(int name) const;
    const float* GetFloatArray(int name, int& outCount) const;
    TexEnv* FindTexEnv(int name) const;
    const TextureProperty* FindTextureProperty(int name) const;
    TextureProperty& GetOrCreateTexEnv(int name);
    bool IsColorProperty(int name) const { return m_ColorProperties.count(name) != 0; }
    bool HasProperty(int name) const;
    int GetMemorySize() const;

    // Places a texture entry made elsewhere into this sheet: resolves its companions and,
    // with a source entry, copies the source's companion values.
    void AttachTexEnv(int name, TextureProperty& property, const TextureProperty* source);

    // Parameter lookups: sheet (may be null), then the global sheet, then built-ins.
    static const float* FindFloatProperty(const PropertySheet* sheet, int name, int& code);
    static const Vector4f* FindVectorProperty(const PropertySheet* sheet, int name, int& code);
    static const float* FindFloatArrayProperty(const PropertySheet* sheet, int name, int wantedCount, int& count,
                                               int& code);
    static const int32_t* FindIntProperty(const PropertySheet* sheet, int name, int& code);
    static const TexEnv* FindTexEnvProperty(const PropertySheet* sheet, int name, int wantedDimension, int& code);
    static void FindTexEnvDimensionAndTexGen(const PropertySheet* sheet, int name, int& dimension, int& texGen);

    PropertySheetOwner* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }

    const FloatMap& GetFloatsMap() const { return m_Floats; }
    const VectorMap& GetVectorsMap() const { return m_Vectors; }
    const FloatArrayMap& GetFloatArraysMap() const { return m_FloatArrays; }
    const std::vector<float>& GetValueBuffer() const { return m_ValueBuffer; }
    const TextureMap& GetTexturesMap() const { return m_Textures; }
    const NameSet& GetColorProperties() const { return m_ColorProperties; }
    const IntMap& GetIntsMap() const { return m_Ints; }

    // GfxPropertySource: this sheet as the material sheet of a draw.
    float GetFloat(int nameID, PropertyLookup& lookup) const override;
    void GetVector(int nameID, float out[4], PropertyLookup& lookup) const override;
    int GetValues(int nameID, float* out, int maxCount, PropertyLookup& lookup) const override;
    void GetTexture(int nameID, int dimension, TexEnvData& out, PropertyLookup& lookup, int& outMatrixNameID,
                    int& outMatrixKind) const override;
    int32_t GetBuffer(int nameID, PropertyLookup& lookup) const override;

private:
    void ResolveCompanions(int name, TextureProperty& property);
    void RefreshScaleOffset(const TextureProperty& property) const;
    void ClearTextureEntry(TextureProperty& property);

    FloatMap m_Floats;
    VectorMap m_Vectors;
    FloatArrayMap m_FloatArrays;
    std::vector<float> m_ValueBuffer;
    TextureMap m_Textures;
    NameSet m_ColorProperties;
    IntMap m_Ints;
    PropertySheetOwner* m_Owner = nullptr;
};


// Process-wide state: the global sheet, the default environments per dimension and the
// environments mirroring the device's built-in textures.
void InitializeShaderLangGlobals();
void CleanupShaderLangGlobals();
// Counts the clean-ups: what was parsed before one (tag ids, keyword indices) is stale after it.
uint32_t GetShaderLangGlobalsGeneration();
PropertySheet* GetGlobalProperties();
// The default environment of a dimension code (0 to 5): no texture.
const TexEnv& GetDefaultTexEnv(int dimension);
// The environment of built-in texture i, in step with the device's value block.
const TexEnv& GetBuiltinTexEnv(int index);
// The device's built-in values, or a process-wide stand-in when no device exists.
BuiltinShaderValues& GetBuiltinShaderValuesForSheets();
} // namespace ShaderLang
