/*
 * Stores a material's property values in one map per kind and answers the lookups that bind GPU
 * parameters. The setters create a missing entry, and a texture entry also gets two vectors, "_ST"
 * and "_TexelSize", which it reaches through pointers into the vector map or the built-in block.
 * The static Find functions try the sheet, then the global sheet, and return a usable value plus a
 * code even when nothing matches; the draw-time overrides are thin wrappers over them. The
 * process-wide state, the global sheet and the shared texture environments, is made by
 * InitializeShaderLangGlobals and torn down in a fixed order by CleanupShaderLangGlobals.
 */
#include "Runtime/Shaders/PropertySheet.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLOD.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangNameRegistries.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace ShaderLang
{
namespace
{
// Shared results for missing properties. The getters return pointers, so a miss needs an address
// that outlives the call.
const float kSheetZeroFloat = 0.0f;
const Vector4f kSheetZeroVector;
const int32_t kSheetZeroInt = 0;
// A missing matrix reads as identity, so it leaves a transform unchanged. Its 16 floats are also
// why fallback counts are capped at 16.
const float kSheetIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The global sheet is reference counted and released by hand, while the environments are owned
// here and freed by resetting their pointers.
struct ShaderLangGlobals
{
    PropertySheet* globalSheet = nullptr;
    std::unique_ptr<TexEnv> defaultTexEnvs[6];
    std::unique_ptr<TexEnv> builtinTexEnvs[kShaderTexEnvCount];
    bool initialized = false;
};

// The function-local static is built on first use, so it does not depend on the initialisation
// order of other source files.
ShaderLangGlobals& Globals()
{
    static ShaderLangGlobals globals;
    return globals;
}

// The unsigned compare turns -1 into 0xFFFFFFFF, which passes as a built-in name. Callers
// therefore have to deal with -1 before or together with this test.
bool IsBuiltinSheetName(int name)
{
    return uint32_t(name) >= kPropertyNameBuiltinVector;
}

int BuiltinIndex(int name)
{
    return int(uint32_t(name) & kPropertyNameIndexMask);
}

Vector4f* BuiltinVectorAsVector4(int index)
{
    // The cast below views a built-in vector as a Vector4f in place, so the two must at least
    // agree in size.
    static_assert(sizeof(BuiltinVector) == sizeof(Vector4f));
    if (index < 0 || index >= kShaderVecCount)
    {
        // Names of another built-in kind read as zero rather than outside the block.
        static Vector4f outOfRange;
        // Cleared on each call because the pointer is writable: a value stored through it earlier
        // would otherwise show up in the next read.
        outOfRange = Vector4f();
        return &outOfRange;
    }
    return reinterpret_cast<Vector4f*>(&GetBuiltinShaderValuesForSheets().Vec(index));
}

// Texture id 0 counts as no texture. A null environment is accepted and simply does not fit, so
// lookup results can be passed in unchecked.
bool EnvFits(const TexEnv* env, int wantedDimension)
{
    return env != nullptr && env->GetTextureID() != 0 &&
           (wantedDimension == kTexDimAny || env->GetTextureDimension() == wantedDimension);
}
} // namespace

BuiltinShaderValues& GetBuiltinShaderValuesForSheets()
{
    if (IsGfxDevice())
        return GetGfxDevice().GetBuiltinParamValues();
    // Built once by the lambda and kept for the life of the process, so pointers into it stay
    // valid.
    static BuiltinShaderValues* standIn = [] {
        auto* values = new BuiltinShaderValues;
        InitBuiltinShaderParamValues(*values);
        return values;
    }();
    return *standIn;
}

PropertySheet::PropertySheet() = default;

void* PropertySheet::operator new(size_t size)
{
    // Only blocks of exactly this size are recycled. A derived class of another size goes to the
    // global heap, and operator delete makes the same size test.
    if (size == sizeof(PropertySheet))
        if (void* block = KeptNodes::Take<sizeof(PropertySheet)>())
            return block;
    return ::operator new(size);
}

void PropertySheet::operator delete(void* block, size_t size) noexcept
{
    // Give returns false when it does not take the block, which then has to be freed normally.
    if (size == sizeof(PropertySheet) && KeptNodes::Give<sizeof(PropertySheet)>(block))
        return;
    ::operator delete(block, size);
}

// Textures are left out of the initialiser list because their companion pointers refer to the
// other sheet's vectors. The value buffer is copied whole, so the copied spans keep their offsets.
// The owner stays null.
PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(other), GfxPropertySource(other), m_Floats(other.m_Floats), m_Vectors(other.m_Vectors),
      m_FloatArrays(other.m_FloatArrays), m_ValueBuffer(other.m_ValueBuffer),
      m_ColorProperties(other.m_ColorProperties), m_Ints(other.m_Ints)
{
    for (const auto& [name, source] : other.m_Textures)
    {
        TextureProperty property;
        // Each sheet deletes its environments in the destructor, so the copy needs its own;
        // sharing one would delete it twice.
        property.texEnv = new TexEnv(*source.texEnv);
        property.texEnv->SetOwner(this);
        // The vectors are already copied at this point, so this finds the companions by name and
        // points the new entry at this sheet's values.
        AttachTexEnv(name, property, &source);
        m_Textures.emplace(name, property);
    }
}

PropertySheet::~PropertySheet()
{
    for (auto& entry : m_Textures)
        delete entry.second.texEnv;
}

void PropertySheet::SetFloat(int name, float value)
{
    m_Floats[name] = value;
}

void PropertySheet::SetVector(int name, const Vector4f& value)
{
    m_Vectors[name] = value;
}

void PropertySheet::SetVectorComponent(int name, int index, float value)
{
    // The index goes straight into the vector, so it is checked before the map is touched and a
    // bad call creates no entry.
    ZZ_FAIL_COND(index < 0 || index > 3, "vector components are 0 to 3");
    m_Vectors[name][index] = value;
}

void PropertySheet::SetInt(int name, int32_t value)
{
    m_Ints[name] = value;
}

void PropertySheet::SetFloatArray(int name, int count, const float* values)
{
    ZZ_FAIL_COND(count < 0 || (count > 0 && values == nullptr), "pass count floats");
    auto it = m_FloatArrays.find(name);
    // A new or longer array is appended at the end of the buffer and its span is moved there;
    // writing it in place would run into the next array. Growing the buffer can reallocate it, so
    // pointers from GetFloatArray do not survive this call.
    if (it == m_FloatArrays.end() || it->second.count < count)
    {
        FloatArraySpan span;
        span.offset = int32_t(m_ValueBuffer.size());
        m_ValueBuffer.insert(m_ValueBuffer.end(), values, values + count);
        span.count = count;
        m_FloatArrays[name] = span;
        return;
    }
    // An array that fits is overwritten in place and keeps its offset. With a span of 16 at offset
    // 32, setting 4 floats writes 32 to 35 and leaves a count of 4.
    std::copy(values, values + count, m_ValueBuffer.begin() + it->second.offset);
    it->second.count = count;
}

// Fills only the null companion pointers, so repeated calls are cheap. The pointers can be kept
// because std::map nodes do not move on insertion; code that erased a vector would leave them
// dangling.
void PropertySheet::ResolveCompanions(int name, TextureProperty& property)
{
    // The companions' names are made in one buffer a thread.
    thread_local std::string companion;
    companion.assign(PropertyNameIDToString(name));
    const size_t baseLength = companion.size();
    auto resolve = [this, baseLength](const char* suffix, const Vector4f& initial) {
        // Cutting back to the base name drops the suffix of the previous call: "_MainTex" becomes
        // "_MainTex_ST", then "_MainTex_TexelSize".
        companion.resize(baseLength);
        companion.append(suffix);
        int builtinIndex = -1;
        // A companion name that belongs to a device built-in points into the built-in block, so
        // writes through it change the shared value and not this sheet.
        if (GetBuiltinVectorParamIndex(companion.c_str(), builtinIndex))
            return BuiltinVectorAsVector4(builtinIndex);
        // emplace keeps a value that is already there, so a "_ST" set before its texture is not
        // reset to the initial one.
        auto inserted = m_Vectors.emplace(PropertyNameToID(companion.c_str()), initial);
        return &inserted.first->second;
    };
    if (property.scaleOffset == nullptr)
        property.scaleOffset = resolve("_ST", Vector4f(1, 1, 0, 0));
    if (property.texelSize == nullptr)
        property.texelSize = resolve("_TexelSize", Vector4f(1, 1, 1, 1));
}

void PropertySheet::AttachTexEnv(int name, TextureProperty& property, const TextureProperty* source)
{
    // Companions are resolved first because the copies below write through the pointers.
    ResolveCompanions(name, property);
    if (source == nullptr)
        return;
    if (source->scaleOffset != nullptr)
        *property.scaleOffset = *source->scaleOffset;
    if (source->texelSize != nullptr)
        *property.texelSize = *source->texelSize;
}

TextureProperty& PropertySheet::GetOrCreateTexEnv(int name)
{
    auto it = m_Textures.find(name);
    if (it != m_Textures.end())
        return it->second;
    TextureProperty property;
    property.texEnv = new TexEnv();
    property.texEnv->SetOwner(this);
    // The pointers are resolved before the entry is copied into the map, so the stored copy holds
    // them too.
    ResolveCompanions(name, property);
    return m_Textures.emplace(name, property).first->second;
}

void PropertySheet::RefreshScaleOffset(const TextureProperty& property) const
{
    if (property.scaleOffset != nullptr)
        property.texEnv->RefreshScaleOffset(*property.scaleOffset);
}

// Needs resolved companions, since the texel size is written without a null check. Every caller
// gets its entry from GetOrCreateTexEnv, which resolves them.
void PropertySheet::ClearTextureEntry(TextureProperty& property)
{
    property.texEnv->ClearTexture();
    property.texEnv->SetScaleOffsetTarget(property.scaleOffset);
    *property.texelSize = Vector4f(1, 1, 1, 1);
}

TextureProperty& PropertySheet::SetTexture(int name, Texture* texture)
{
    TextureProperty& property = GetOrCreateTexEnv(name);
    ResolveCompanions(name, property);
    if (texture != nullptr)
    {
        // x and y hold the texture's texel size, z and w its data size: a texture with 256 by 128
        // data gives z = 256 and w = 128.
        property.texEnv->AssignTexture(texture->GetTextureID(), texture->GetDimension(), texture,
                                       property.scaleOffset);
        *property.texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                       float(texture->GetDataWidth()), float(texture->GetDataHeight()));
        // The check comes after the assignment, so a mismatch is logged but the texture stays
        // assigned. Lookups that want the declared dimension will then pass over it.
        const int declared = property.texEnv->GetDeclaredDimension();
        if (declared != kTexDimAny && declared != texture->GetDimension())
            ZZ_LOG_ERROR("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                         GetTextureDimensionName(texture->GetDimension()), GetTextureDimensionName(declared),
                         PropertyNameIDToString(name));
    }
    else
        ClearTextureEntry(property);
    RefreshScaleOffset(property);
    return property;
}

// For textures known only by a device id: they are taken as 2D, no Texture object is attached, and
// the caller supplies the sizes and UV scale. Id 0 clears the entry as a null texture does.
void PropertySheet::SetTextureHandle(int name, uint32_t textureID, int width, int height, float texelSizeX,
                                     float texelSizeY, float uvScaleX, float uvScaleY)
{
    TextureProperty& property = GetOrCreateTexEnv(name);
    if (textureID != 0)
    {
        property.texEnv->AssignTexture(textureID, kTexDim2D, nullptr, property.scaleOffset);
        property.texEnv->SetTextureIDDirect(textureID, uvScaleX, uvScaleY);
        property.texEnv->SetScaleOffsetTarget(property.scaleOffset);
        *property.texelSize = Vector4f(texelSizeX, texelSizeY, float(width), float(height));
    }
    else
        ClearTextureEntry(property);
    RefreshScaleOffset(property);
}

void PropertySheet::SetTextureWithPlacement(int name, Texture* texture, float scaleX, float scaleY, float offsetX,
                                            float offsetY)
{
    // The reference stays good across SetTexture, which finds this same map node by name.
    TextureProperty& property = GetOrCreateTexEnv(name);
    // The texture part is the same as SetTexture; the placement goes in before "_ST".
    SetTexture(name, texture);
    property.texEnv->SetOffset(offsetX, offsetY);
    property.texEnv->SetScale(scaleX, scaleY);
    // SetTexture has already refreshed "_ST" with the old placement, so it is refreshed again
    // after the new offset and scale.
    RefreshScaleOffset(property);
}

void PropertySheet::SetTextureOffset(int name, float x, float y)
{
    TextureProperty& property = GetOrCreateTexEnv(name);
    property.texEnv->SetOffset(x, y);
    if (property.scaleOffset != nullptr)
    {
        // The offset goes into z and w as given; unlike the scale it is not multiplied by the UV
        // scale.
        property.scaleOffset->z = x;
        property.scaleOffset->w = y;
    }
}

void PropertySheet::SetTextureScale(int name, float x, float y)
{
    TextureProperty& property = GetOrCreateTexEnv(name);
    property.texEnv->SetScale(x, y);
    if (property.scaleOffset != nullptr)
    {
        // The environment keeps the plain scale while "_ST" gets the product with the UV scale: a
        // scale of 2 with a UV scale of 0.5 stores 1.
        property.scaleOffset->x = x * property.texEnv->GetUVScale()[0];
        property.scaleOffset->y = y * property.texEnv->GetUVScale()[1];
    }
}

void PropertySheet::SetTexturePlacementComponent(int name, int index, float value)
{
    ZZ_FAIL_COND(index < 0 || index > 3, "placement components are 0 to 3");
    TextureProperty& property = GetOrCreateTexEnv(name);
    property.texEnv->SetPlacementComponent(index, value);
    if (property.scaleOffset == nullptr)
        return;
    // Components 0 and 1 are the scale and 2 and 3 the offset. With a UV scale of 0.5, component 1
    // set to 3 stores 1.5, while component 2 set to 3 stores 3.
    const float* uvScale = property.texEnv->GetUVScale();
    (*property.scaleOffset)[index] = index < 2 ? value * uvScale[index] : value;
}

// Looks in this sheet alone, with no global or built-in fallback. A missing value and a stored 0
// read the same; HasProperty tells them apart.
const float* PropertySheet::GetFloat(int name) const
{
    auto it = m_Floats.find(name);
    return it != m_Floats.end() ? &it->second : &kSheetZeroFloat;
}

const Vector4f* PropertySheet::GetVector(int name) const
{
    auto it = m_Vectors.find(name);
    return it != m_Vectors.end() ? &it->second : &kSheetZeroVector;
}

const int32_t* PropertySheet::GetInt(int name) const
{
    auto it = m_Ints.find(name);
    return it != m_Ints.end() ? &it->second : &kSheetZeroInt;
}

const float* PropertySheet::GetFloatArray(int name, int& outCount) const
{
    auto it = m_FloatArrays.find(name);
    if (it == m_FloatArrays.end())
    {
        outCount = 0;
        return nullptr;
    }
    outCount = it->second.count;
    // Points into the shared value buffer, so use it before the next SetFloatArray on this sheet.
    return m_ValueBuffer.data() + it->second.offset;
}

TexEnv* PropertySheet::FindTexEnv(int name) const
{
    auto it = m_Textures.find(name);
    return it != m_Textures.end() ? it->second.texEnv : nullptr;
}

const TextureProperty* PropertySheet::FindTextureProperty(int name) const
{
    auto it = m_Textures.find(name);
    return it != m_Textures.end() ? &it->second : nullptr;
}

// Companions live in the vector map, so once a texture entry exists its "_ST" name normally counts
// as a property too. A colour mark alone does not count.
bool PropertySheet::HasProperty(int name) const
{
    return m_Floats.count(name) != 0 || m_Vectors.count(name) != 0 || m_FloatArrays.count(name) != 0 ||
           m_Textures.count(name) != 0 || m_Ints.count(name) != 0;
}

int PropertySheet::GetMemorySize() const
{
    return 172 + 8 * int(m_Floats.size()) + 20 * int(m_Vectors.size()) + 12 * int(m_FloatArrays.size()) +
           int(m_ValueBuffer.size()) + 16 * int(m_Textures.size()) +
           8 * int(m_ColorProperties.size() + m_Ints.size());
}

const float* PropertySheet::FindFloatProperty(const PropertySheet* sheet, int name, int& code)
{
    // Must come before the built-in test, which would also accept -1.
    if (name == -1)
    {
        code = kPropUninitializedName;
        return &kSheetZeroFloat;
    }
    if (IsBuiltinSheetName(name))
    {
        code = kPropFoundBuiltin;
        // A built-in has no float of its own, so a float read of one gives the x of the vector.
        return &BuiltinVectorAsVector4(BuiltinIndex(name))->x;
    }
    const PropertySheet* sheets[2] = {sheet, GetGlobalProperties()};
    for (int i = 0; i < 2; ++i)
    {
        if (sheets[i] == nullptr)
            continue;
        auto it = sheets[i]->m_Floats.find(name);
        if (it != sheets[i]->m_Floats.end())
        {
            // The loop index doubles as the result code: 0 is the sheet and 1 the global sheet.
            // The order of the array must match PropertyFoundCode.
            code = i;
            return &it->second;
        }
    }
    code = kPropNotFound;
    return &kSheetZeroFloat;
}

const Vector4f* PropertySheet::FindVectorProperty(const PropertySheet* sheet, int name, int& code)
{
    if (name == -1)
    {
        code = kPropUninitializedName;
        return &kSheetZeroVector;
    }
    if (IsBuiltinSheetName(name))
    {
        code = kPropFoundBuiltin;
        return BuiltinVectorAsVector4(BuiltinIndex(name));
    }
    const PropertySheet* sheets[2] = {sheet, GetGlobalProperties()};
    for (int i = 0; i < 2; ++i)
    {
        // Either sheet may be null: the caller may pass none, and the global one exists only
        // between initialisation and clean-up.
        if (sheets[i] == nullptr)
            continue;
        auto it = sheets[i]->m_Vectors.find(name);
        if (it != sheets[i]->m_Vectors.end())
        {
            code = i;
            return &it->second;
        }
    }
    code = kPropNotFound;
    return &kSheetZeroVector;
}

const float* PropertySheet::FindFloatArrayProperty(const PropertySheet* sheet, int name, int wantedCount, int& count,
                                                   int& code)
{
    // Both cases return a 4 by 4 matrix, so the count is limited to 16 however many floats were
    // asked for.
    if (name == -1 || IsBuiltinSheetName(name))
    {
        count = std::min(wantedCount, 16);
        if (name == -1)
        {
            code = kPropUninitializedName;
            return kSheetIdentityMatrix;
        }
        code = kPropFoundBuiltin;
        const int index = BuiltinIndex(name);
        // An index past the built-in matrices gives identity, yet the code still says built-in.
        return index < kShaderMatCount ? GetBuiltinShaderValuesForSheets().Mat(index) : kSheetIdentityMatrix;
    }
    const PropertySheet* sheets[2] = {sheet, GetGlobalProperties()};
    for (int i = 0; i < 2; ++i)
    {
        if (sheets[i] == nullptr)
            continue;
        auto it = sheets[i]->m_FloatArrays.find(name);
        // Up to 16 floats must be there in full, while longer requests accept a shorter array.
        // Asking for 16 skips a stored 12 and tries the global sheet; asking for 64 accepts a
        // stored 20 and reports 20.
        if (it != sheets[i]->m_FloatArrays.end() && (wantedCount > 16 || it->second.count >= wantedCount))
        {
            code = i;
            count = std::min(it->second.count, wantedCount);
            return sheets[i]->m_ValueBuffer.data() + it->second.offset;
        }
    }
    code = kPropNotFound;
    // Callers copy count floats, so the cap keeps them inside the identity matrix: asking for 64
    // reports 16.
    count = std::min(wantedCount, 16);
    return kSheetIdentityMatrix;
}

const int32_t* PropertySheet::FindIntProperty(const PropertySheet* sheet, int name, int& code)
{
    if (name == -1)
    {
        code = kPropUninitializedName;
        return &kSheetZeroInt;
    }
    const PropertySheet* sheets[2] = {sheet, GetGlobalProperties()};
    for (int i = 0; i < 2; ++i)
    {
        if (sheets[i] == nullptr)
            continue;
        auto it = sheets[i]->m_Ints.find(name);
        // A stored 0 counts as unset, so a 0 in the sheet lets a non-zero global value through.
        if (it != sheets[i]->m_Ints.end() && it->second != 0)
        {
            code = i;
            return &it->second;
        }
    }
    code = kPropNotFound;
    return &kSheetZeroInt;
}

// Never returns null. The order is built-in name, the sheet's own texture, the default named by
// the sheet's entry, the global sheet, then the empty default of the wanted dimension. Each
// candidate before the last must have a texture of a fitting dimension.
const TexEnv* PropertySheet::FindTexEnvProperty(const PropertySheet* sheet, int name, int wantedDimension, int& code)
{
    // -1 is ruled out here because it would pass as a built-in name. It then goes through the
    // sheets like any other name.
    if (name != -1 && IsBuiltinSheetName(name))
    {
        const TexEnv& builtin = GetBuiltinTexEnv(BuiltinIndex(name));
        if (EnvFits(&builtin, wantedDimension))
        {
            code = kPropFoundBuiltin;
            return &builtin;
        }
    }
    const PropertySheet* global = GetGlobalProperties();
    if (sheet != nullptr)
    {
        if (const TexEnv* env = sheet->FindTexEnv(name))
        {
            if (EnvFits(env, wantedDimension))
            {
                code = kPropFoundInSheet;
                return env;
            }
            // The sheet has the entry but no fitting texture, so the entry's own default is tried
            // before a global texture of the original name.
            const int fallbackName = env->GetDefaultTextureName();
            if (fallbackName != -1 && IsBuiltinSheetName(fallbackName))
            {
                const TexEnv& builtin = GetBuiltinTexEnv(BuiltinIndex(fallbackName));
                if (EnvFits(&builtin, wantedDimension))
                {
                    code = kPropFoundBuiltin;
                    return &builtin;
                }
            }
            else if (fallbackName != -1 && global != nullptr)
            {
                const TexEnv* fallback = global->FindTexEnv(fallbackName);
                if (EnvFits(fallback, wantedDimension))
                {
                    code = kPropFoundInGlobal;
                    return fallback;
                }
            }
        }
    }
    if (global != nullptr)
    {
        const TexEnv* env = global->FindTexEnv(name);
        if (EnvFits(env, wantedDimension))
        {
            code = kPropFoundInGlobal;
            return env;
        }
    }
    code = kPropNotFound;
    return &GetDefaultTexEnv(wantedDimension);
}

// Reports on the first environment found, even one without a texture, so an empty entry in the
// sheet hides a global one here. Both results are -1 when there is none.
void PropertySheet::FindTexEnvDimensionAndTexGen(const PropertySheet* sheet, int name, int& dimension, int& texGen)
{
    const TexEnv* env = nullptr;
    if (name != -1 && IsBuiltinSheetName(name))
        env = &GetBuiltinTexEnv(BuiltinIndex(name));
    else
    {
        if (sheet != nullptr)
            env = sheet->FindTexEnv(name);
        if (env == nullptr && GetGlobalProperties() != nullptr)
            env = GetGlobalProperties()->FindTexEnv(name);
    }
    dimension = env != nullptr ? env->GetTextureDimension() : -1;
    texGen = env != nullptr ? env->GetTexGenMode() : -1;
}

float PropertySheet::GetFloat(int nameID, PropertyLookup& lookup) const
{
    // Starts from this sheet but may answer from the global sheet or the built-ins; lookup.kind
    // says which, and lookup.source holds the address of the value.
    const float* value = FindFloatProperty(this, nameID, lookup.kind);
    lookup.source = value;
    return *value;
}

void PropertySheet::GetVector(int nameID, float out[4], PropertyLookup& lookup) const
{
    const Vector4f* value = FindVectorProperty(this, nameID, lookup.kind);
    lookup.source = value;
    // Copies the vector as four consecutive floats, so Vector4f must keep x, y, z and w packed in
    // that order.
    std::memcpy(out, value, sizeof(float) * 4);
}

int PropertySheet::GetValues(int nameID, float* out, int maxCount, PropertyLookup& lookup) const
{
    int count = 0;
    const float* values = FindFloatArrayProperty(this, nameID, maxCount, count, lookup.kind);
    lookup.source = values;
    // count never exceeds maxCount, so out needs room for maxCount floats and no more. Entries
    // beyond count are left untouched.
    std::memcpy(out, values, sizeof(float) * size_t(count));
    return count;
}

void PropertySheet::GetTexture(int nameID, int dimension, TexEnvData& out, PropertyLookup& lookup,
                               int& outMatrixNameID, int& outMatrixKind) const
{
    const TexEnv* env = FindTexEnvProperty(this, nameID, dimension, lookup.kind);
    lookup.source = env;
    // The sampler unit is read from out, so the caller sets it before the call.
    env->FillBinding(out.samplerUnit, -1, this, out);
    outMatrixNameID = env->GetMatrixName();
    outMatrixKind = kPropNotFound;
    if (outMatrixNameID != -1)
    {
        int count = 0;
        // Only the kind is wanted: it tells the caller where the texture matrix would come from,
        // and the floats are ignored.
        FindFloatArrayProperty(this, outMatrixNameID, 16, count, outMatrixKind);
    }
}

int32_t PropertySheet::GetBuffer(int nameID, PropertyLookup& lookup) const
{
    const int32_t* value = FindIntProperty(this, nameID, lookup.kind);
    lookup.source = value;
    return *value;
}

void InitializeShaderLangGlobals()
{
    ShaderLangGlobals& globals = Globals();
    // Makes repeated calls harmless; without it a second call would replace the global sheet and
    // lose the reference to the first.
    if (globals.initialized)
        return;
    globals.initialized = true;
    // Static because only its address is handed over, and it has to stay valid after this function
    // returns.
    static const ShaderLangNameRegistries registries = {&GetShaderTagID, &GetShaderKeywordIndex};
    SetShaderLangNameRegistries(&registries);
    // This is the largest int32, so no LOD value can lie above the limit.
    SetGlobalMaximumShaderLOD(2147483647);
    globals.globalSheet = new PropertySheet();
    for (int d = 0; d < 6; ++d)
    {
        globals.defaultTexEnvs[d] = std::make_unique<TexEnv>();
        // Texture id 0 keeps these environments from passing EnvFits, so they serve only as the
        // final fallback.
        globals.defaultTexEnvs[d]->AssignTexture(0, d, nullptr, nullptr);
        globals.defaultTexEnvs[d]->SetDeclaredDimension(d);
    }
    GetGrabTextureNameID();
}

namespace
{
// Not reset by a clean-up, so a holder of parsed data can store the value and compare it later to
// see whether its ids are stale.
uint32_t g_GlobalsGeneration = 0;
}

uint32_t GetShaderLangGlobalsGeneration()
{
    return g_GlobalsGeneration;
}

void CleanupShaderLangGlobals()
{
    ++g_GlobalsGeneration;
    ShaderLangGlobals& globals = Globals();
    ResetGrabTextures();
    PropertySheet* sheet = globals.globalSheet;
    // Cleared before the release, so a lookup made while the sheet is being destroyed sees no
    // global sheet instead of a dying one.
    globals.globalSheet = nullptr;
    if (sheet != nullptr)
        sheet->Release();
    for (int d = 5; d >= 0; --d)
        globals.defaultTexEnvs[d].reset();
    for (auto& env : globals.builtinTexEnvs)
        env.reset();
    // Names, tags and keywords go after the sheet and the environments, which hold name ids.
    CleanupPropertyNames();
    ClearShaderTags();
    CleanupShaderKeywords();
    ClearCurrentShaderName();
    SetShaderLangNameRegistries(nullptr);
    // Lets InitializeShaderLangGlobals build everything again.
    globals.initialized = false;
}

PropertySheet* GetGlobalProperties()
{
    return Globals().globalSheet;
}

const TexEnv& GetDefaultTexEnv(int dimension)
{
    ShaderLangGlobals& globals = Globals();
    // A code outside 0 to 5, such as -1 or 7, gets the kTexDimAny environment.
    const int d = dimension >= 0 && dimension < 6 ? dimension : kTexDimAny;
    // Made on demand, so the lookup works before initialisation and after a clean-up too. The
    // reference returned lasts until the next clean-up.
    if (!globals.defaultTexEnvs[d])
    {
        globals.defaultTexEnvs[d] = std::make_unique<TexEnv>();
        globals.defaultTexEnvs[d]->AssignTexture(0, d, nullptr, nullptr);
        globals.defaultTexEnvs[d]->SetDeclaredDimension(d);
    }
    return *globals.defaultTexEnvs[d];
}

const TexEnv& GetBuiltinTexEnv(int index)
{
    ShaderLangGlobals& globals = Globals();
    // An index out of range falls back to built-in texture 0, which keeps the array access in
    // bounds.
    const int i = index >= 0 && index < kShaderTexEnvCount ? index : 0;
    if (!globals.builtinTexEnvs[i])
        globals.builtinTexEnvs[i] = std::make_unique<TexEnv>();
    const BuiltinTexEnv& device = GetBuiltinShaderValuesForSheets().texEnvs[i];
    // Copied again on each call, so a texture the device changed since is picked up. Calls with
    // the same index share one object, so an earlier reference changes as well.
    globals.builtinTexEnvs[i]->SetFromDevice(TextureID(device.textureID), device.dimension, device.texGen,
                                             device.matrix, device.identityMatrix != 0);
    return *globals.builtinTexEnvs[i];
}
} // namespace ShaderLang
