/*
 * Small engine textures are generated from per-texel functions and kept in one module state as
 * instance ids, which are resolved to objects at each use. InitializeBuiltinTextures builds them
 * once and publishes them to the device's shader slots and to a table of defaults by dimension. It
 * can run before a device exists; UploadBuiltinTexturesToDevice then uploads what is waiting,
 * makes the volume textures and publishes again. CleanupBuiltinTextures returns the state to its
 * beginning, so the cycle can start over.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr int kDimensionTableSize = 6;
constexpr uint32_t kRandomSeedFactor = 1812433253u;

// Module state: instance identifiers, the dimension table and the random generator.
struct BuiltinTextureState
{
    // An id of 0 means that the texture has not been made; CreateVolumeTextures uses this to
    // decide what is still to do.
    int32_t white = 0, black = 0, red = 0, gray = 0, bump = 0, ramp = 0;
    int32_t randomRotation = 0, attenuation = 0, falloff = 0, dither = 0;
    int32_t default2D = 0, default3D = 0, defaultCube = 0;
    TextureID dimensionTable[kDimensionTableSize] = {};
    bool initialized = false;
    uint32_t x = 0, y = 0, z = 0, w = 0;

    // The fixed seed makes the random texture the same on every run. The four words must not all
    // be zero, because the generator could then produce nothing but zeros.
    void SeedGenerator()
    {
        x = 0;
        y = x * kRandomSeedFactor + 1;
        z = y * kRandomSeedFactor + 1;
        w = z * kRandomSeedFactor + 1;
    }
    // One xorshift step over four words: the oldest word is mixed into the newest and the others
    // move down. On the first call x is 0, so t is 0 and the result is just w ^ (w >> 19).
    uint32_t NextRandom()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

BuiltinTextureState& State()
{
    // The state is seeded inside the initialiser, so no caller can see the all-zero generator.
    static BuiltinTextureState state = []
    {
        BuiltinTextureState s;
        s.SeedGenerator();
        return s;
    }();
    return state;
}

template <class T> T* Resolve(int32_t instanceID)
{
    PPtr<T> reference;
    reference.SetInstanceID(instanceID);
    return reference.Get();
}

// Creates an engine-owned object outside any scene data load, so the Reset and AwakeFromLoad steps
// are run by hand before it is hidden. The final cast relies on T::kClassID being the id of T
// itself.
template <class T> T* MakeHidden()
{
    Object* object = Produce(T::kClassID, 0, kMemTexture, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    object->AwakeFromLoad(kAwakeAfterCopy);
    object->SetHideFlags(kHideFlagsEngineHidden);
    return static_cast<T*>(object);
}

// Turns a failed creation into 0, the same value as a texture that was never made.
int32_t IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

void WriteRGBA(uint8_t* texel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    texel[0] = r;
    texel[1] = g;
    texel[2] = b;
    texel[3] = a;
}

void WhitePixel(Texture2D&, uint8_t* t, int, int, int, int)
{
    WriteRGBA(t, 255, 255, 255, 255);
}
// Alpha is 0 as well, so this texture is transparent black and not opaque black.
void BlackPixel(Texture2D&, uint8_t* t, int, int, int, int)
{
    WriteRGBA(t, 0, 0, 0, 0);
}
void RedPixel(Texture2D&, uint8_t* t, int, int, int, int)
{
    WriteRGBA(t, 255, 0, 0, 0);
}
void GrayPixel(Texture2D&, uint8_t* t, int, int, int, int)
{
    WriteRGBA(t, 127, 127, 127, 127);
}
// Read as v * 2 - 1, this is a normal pointing almost exactly along z. Alpha repeats the 127, so a
// shader that takes x from alpha instead of red also gets nearly zero.
void BumpPixel(Texture2D&, uint8_t* t, int, int, int, int)
{
    WriteRGBA(t, 127, 127, 255, 127);
}
void DefaultPixel(Texture2D&, uint8_t* t, int, int, int, int)
{
    WriteRGBA(t, 128, 128, 128, 128);
}
void RampPixel(Texture2D&, uint8_t* t, int x, int, int, int)
{
    // The cast loses nothing as long as the texture is at most 256 wide, which is the width used
    // for the ramp.
    const uint8_t v = uint8_t(x);
    WriteRGBA(t, v, v, v, v);
}
void DefaultVoxel(uint8_t* t, int, int, int, int, int, int)
{
    WriteRGBA(t, 128, 128, 128, 128);
}
void DefaultCubeTexel(uint8_t* t, float, float, float)
{
    WriteRGBA(t, 128, 128, 128, 128);
}

// Maps -1..1 to 0..255 with rounding: -1 gives 0, 0 gives 128 and 1 gives 255.
uint8_t UnitToByte(float v)
{
    return uint8_t(std::clamp(v * 0.5F + 0.5F, 0.0F, 1.0F) * 255.0F + 0.5F);
}

// Stores a random 2x2 rotation matrix, row by row, in the four channels. Each texel takes one
// number from the shared generator, so the contents depend on the order in which texels are
// filled. An angle of 0 gives 255, 128, 128, 255.
void RandomRotationPixel(Texture2D&, uint8_t* t, int, int, int, int)
{
    const uint32_t value = State().NextRandom();
    // 23 bits fit a float exactly, and dividing by the largest such value gives a range from 0 to
    // 1 inclusive.
    const float r = float(value & 0x7FFFFFu) / 8388607.0F;
    const float angle = r * 2.0F * 3.14159265358979323846F;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    WriteRGBA(t, UnitToByte(c), UnitToByte(-s), UnitToByte(s), UnitToByte(c));
}

// The value falls with the squared distance from texel (32, 32), and the constants assume a 64x64
// texture. The centre gets 255, while texel (48, 32) has e = 0.25 and gets 191.
void FalloffPixel(Texture2D&, uint8_t* t, int x, int y, int, int)
{
    const float dy = (float(y) - 32.0F) / 32.0F;
    const float dx = (float(x) - 32.0F) / 32.0F;
    const float e = dy * dy + dx * dx;
    t[0] = e > 1.0F ? 0 : uint8_t((1.0F - e) * 255.0F + 0.5F);
}

// Follows 1 / (1 + 25x) up to 0.64 and then fades linearly on top of it, to reach exactly 0 at x =
// 1. The fade factor is 1 at the knee, so the curve has no jump there; its value is 1/17 at that
// point.
float LightAttenuation(float x)
{
    constexpr float kKnee = 0.8F * 0.8F;
    if (x > 1.0F)
        return 0.0F;
    const float a = 1.0F / (1.0F + 25.0F * x);
    return x < kKnee ? a : a * (1.0F - x) / (1.0F - kKnee);
}

// The divisor is the texture width of 1024, so the last texel stands for 1023/1024 and not for 1.
// It stores 7 here, where the 8-bit variant already rounds to 0.
uint16_t AttenuationPixel16(int x, int, int, int)
{
    return uint16_t(LightAttenuation(float(x) / 1024.0F) * 65535.0F + 0.5F);
}

void AttenuationPixel8(Texture2D&, uint8_t* t, int x, int, int, int)
{
    t[0] = uint8_t(LightAttenuation(float(x) / 1024.0F) * 255.0F + 0.5F);
}

// Slice s has s lit pixels up to slice 7 and s + 1 from slice 8 on.
void DitherVoxel(uint8_t* t, int x, int y, int z, int, int, int)
{
    // The values 0 to 7 rank one half of a checkerboard, and the 9s on the other half are above
    // every threshold. Slice 3 therefore lights ranks 0 to 2, while slice 12 darkens just those
    // three and lights the other 13. The table fits a 4x4 slice only.
    static const int kPattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    const int k = kPattern[y * 4 + x];
    if (z < 8)
        t[0] = k < z ? 255 : 0;
    else
        t[0] = k < 15 - z ? 0 : 255;
}

void SetWrapClampAndApply(Texture2D* texture)
{
    if (texture == nullptr)
        return;
    // Lookup textures are clamped so that sampling at one end does not blend in the value from the
    // opposite end.
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
}

// Binds one built-in texture slot and writes its "<name>_TexelSize" vector.
void BindBuiltinSlot(GfxDevice& device, int slot, const Texture* texture)
{
    BuiltinShaderValues& values = device.GetBuiltinParamValues();
    BuiltinTexEnv& env = values.texEnvs[slot];
    env.textureID = texture != nullptr ? int32_t(texture->GetTextureID()) : 0;
    // An empty slot gets identifier 0, while its dimension and texel size keep their former
    // values.
    if (texture == nullptr)
        return;
    env.dimension = texture->GetDimension();
    env.texelSize[0] = texture->GetTexelSizeX();
    env.texelSize[1] = texture->GetTexelSizeY();
    const std::string name = std::string(GetBuiltinTexEnvParamName(slot)) + "_TexelSize";
    int index = -1;
    // A slot whose name has no matching vector parameter is skipped.
    if (GetBuiltinVectorParamIndex(name.c_str(), index))
        values.vectors[index] = BuiltinVector{texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                              float(texture->GetGLWidth()), float(texture->GetGLHeight())};
}
} // namespace

// Visits texels row by row, with x running fastest, and expects the rows to follow one another
// without padding. A missing buffer or function leaves the texture untouched.
void FillTexturePixels(Texture2D& texture, TexturePixelFunction function)
{
    uint8_t* texel = texture.GetWritableImageData();
    if (texel == nullptr || function == nullptr)
        return;
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    const int bytes = GetTextureFormatPixelBytes(texture.GetTextureFormat());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, texel += bytes)
            function(texture, texel, x, y, width, height);
}

Texture2D* CreateTextureFromPixelFunction(int width, int height, int format, TexturePixelFunction function, bool mipmap)
{
    Texture2D* texture = MakeHidden<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    // On failure the object is returned unfilled instead of null, so it still has an instance id
    // and cleanup can find it.
    if (!texture->InitTexture(width, height, format, mipmap ? kTextureInitMipMap : 0, 1))
        return texture;
    texture->GetSettings().m_Aniso = 0;
    FillTexturePixels(*texture, function);
    if (mipmap)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// The 16-bit counterpart of CreateTextureFromPixelFunction. The format has to use two bytes per
// texel, because the pointer advances by two whatever format is given.
Texture2D* CreateTextureFromPixelFunction16(int width, int height, int format, TexturePixelFunction16 function,
                                            bool mipmap)
{
    Texture2D* texture = MakeHidden<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    if (!texture->InitTexture(width, height, format, mipmap ? kTextureInitMipMap : 0, 1))
        return texture;
    texture->GetSettings().m_Aniso = 0;
    uint8_t* texel = texture->GetWritableImageData();
    for (int y = 0; y < height && texel != nullptr; ++y)
        for (int x = 0; x < width; ++x, texel += 2)
        {
            const uint16_t value = function(x, y, width, height);
            // The value is stored in the machine's own byte order.
            std::memcpy(texel, &value, 2);
        }
    if (mipmap)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

Texture3D* CreateTexture3DFromPixelFunction(int width, int height, int depth, int format, VolumePixelFunction function)
{
    Texture3D* texture = MakeHidden<Texture3D>();
    // Null comes back only when the object could not be made; a texture that failed to initialise
    // is returned without contents.
    if (texture == nullptr || !texture->InitTexture(width, height, depth, format, false))
        return texture;
    const int bytes = GetTextureFormatPixelBytes(format);
    uint8_t* texel = texture->GetImageData();
    // Voxels are stored with x running fastest, then y, then z, and the function is called in the
    // same order.
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, texel += bytes)
                function(texel, x, y, z, width, height, depth);
    texture->UpdateImageData(false);
    return texture;
}

// Maps a texel to a point on the cube with faces at distance 1; the result is not normalised.
// Coordinates are taken at the texel's lower corner: with an edge of 4, x = 0, 1, 2, 3 gives u =
// -1, -0.5, 0, 0.5. Face numbers outside 0 to 5 are clamped.
void CubeFaceTexelDirection(int face, int x, int y, int edge, float out[3])
{
    const float u = 2.0F * float(x) / float(edge) - 1.0F;
    const float v = 2.0F * float(y) / float(edge) - 1.0F;
    const float directions[6][3] = {{1, -v, -u}, {-1, -v, u}, {u, 1, v}, {u, -1, -v}, {u, -v, 1}, {-u, -v, -1}};
    std::memcpy(out, directions[std::clamp(face, 0, 5)], sizeof(float) * 3);
}

Cubemap* CreateCubemapFromDirectionFunction(int edge, int format, CubeDirectionFunction function)
{
    Cubemap* cubemap = MakeHidden<Cubemap>();
    if (cubemap == nullptr || !cubemap->InitTexture(edge, edge, format, 0, Cubemap::kFaceCount))
        return cubemap;
    const int bytes = GetTextureFormatPixelBytes(format);
    for (int face = 0; face < Cubemap::kFaceCount; ++face)
    {
        // The address is worked out anew for each face, because a complete face image may be
        // larger than the texels written here.
        uint8_t* texel = cubemap->GetWritableImageData() + size_t(face) * size_t(cubemap->GetCompleteImageSize());
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x, texel += bytes)
            {
                float direction[3];
                CubeFaceTexelDirection(face, x, y, edge, direction);
                function(texel, direction[0], direction[1], direction[2]);
            }
    }
    cubemap->UpdateImageDataDontTouchMipmap();
    cubemap->GetSettings().m_WrapMode = kTexWrapClamp;
    cubemap->ApplySettings();
    return cubemap;
}

// The default 3D texture and the dither mask, once the device samples 3D textures.
static void CreateVolumeTextures(BuiltinTextureState& s)
{
    if (!GetGraphicsCaps().has3DTexture)
        return;
    // The checks for 0 allow this to be called from both initialisation and upload without making
    // a texture twice.
    if (s.default3D == 0)
        s.default3D = IDOf(CreateTexture3DFromPixelFunction(1, 1, 1, RGBA32, &DefaultVoxel));
    if (s.dither == 0)
    {
        Texture3D* dither = CreateTexture3DFromPixelFunction(4, 4, 16, Alpha8, &DitherVoxel);
        if (dither != nullptr)
        {
            dither->GetSettings().m_Aniso = 0;
            // Nearest filtering returns the mask's 0 or 255 unchanged, where blending would give
            // values in between.
            dither->GetSettings().m_FilterMode = kTexFilterNearest;
            dither->ApplySettings();
        }
        s.dither = IDOf(dither);
    }
}

// The dimension table and the device's built-in slots. A texture made before the device
// existed has no device identifier yet; the table is filled again once it is uploaded.
static void PublishToDevice(BuiltinTextureState& s)
{
    auto idOf = [](int32_t instanceID) -> TextureID
    {
        const Texture* texture = Resolve<Texture>(instanceID);
        return texture != nullptr ? texture->GetTextureID() : 0;
    };
    s.dimensionTable[kTexDim2D] = idOf(s.default2D);
    s.dimensionTable[kTexDim3D] = idOf(s.default3D);
    s.dimensionTable[kTexDimCUBE] = idOf(s.defaultCube);
    // A request for any dimension gets the 2D default. Table entries not set here stay 0.
    s.dimensionTable[kTexDimAny] = s.dimensionTable[kTexDim2D];

    // The table above is filled even without a device; only the slots need one.
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The names have to be set up first, as BindBuiltinSlot looks its vector parameter up by name.
    InitializeBuiltinShaderParamNames();
    // The position in this list is the slot number, so the order must match the device's slot
    // numbering. Several slots share a texture, and the attenuation and falloff textures have none
    // here.
    const int32_t slots[kShaderTexEnvCount] = {s.white, s.black, s.red,   s.gray,  s.gray,  s.ramp,   s.ramp,
                                               s.bump,  s.black, s.black, s.black, s.black, s.dither, s.randomRotation};
    for (int slot = 0; slot < kShaderTexEnvCount; ++slot)
        BindBuiltinSlot(*device, slot, Resolve<Texture>(slots[slot]));
}

void InitializeBuiltinTextures()
{
    BuiltinTextureState& s = State();
    if (s.initialized)
        return;
    // Set before any work is done, so later calls return early even if some of the textures could
    // not be made.
    s.initialized = true;
    const GraphicsCaps& caps = GetGraphicsCaps();

    s.bump = IDOf(CreateTextureFromPixelFunction(4, 4, RGBA32, &BumpPixel, false));
    s.white = IDOf(CreateTextureFromPixelFunction(4, 4, RGBA32, &WhitePixel, false));
    s.black = IDOf(CreateTextureFromPixelFunction(4, 4, RGBA32, &BlackPixel, false));
    s.randomRotation = IDOf(CreateTextureFromPixelFunction(16, 16, RGBA32, &RandomRotationPixel, false));
    s.red = IDOf(CreateTextureFromPixelFunction(4, 4, RGBA32, &RedPixel, true));
    s.gray = IDOf(CreateTextureFromPixelFunction(4, 4, RGBA32, &GrayPixel, false));

    Texture2D* ramp = CreateTextureFromPixelFunction(256, 2, RGBA32, &RampPixel, false);
    SetWrapClampAndApply(ramp);
    s.ramp = IDOf(ramp);
    Texture2D* falloff = CreateTextureFromPixelFunction(64, 64, Alpha8, &FalloffPixel, false);
    SetWrapClampAndApply(falloff);
    s.falloff = IDOf(falloff);
    // The curve is very small towards its end, so 16 bits are preferred, with 8 bits as the
    // fallback when the format is not supported.
    Texture2D* attenuation = caps.supportsTextureFormat[LumAlpha16]
                                 ? CreateTextureFromPixelFunction16(1024, 1, LumAlpha16, &AttenuationPixel16, false)
                                 : CreateTextureFromPixelFunction(1024, 1, Alpha8, &AttenuationPixel8, false);
    SetWrapClampAndApply(attenuation);
    s.attenuation = IDOf(attenuation);

    Texture2D* default2D = CreateTextureFromPixelFunction(16, 16, RGBA32, &DefaultPixel, false);
    s.default2D = IDOf(default2D);
    // One texel per face is enough, since the fill function ignores the direction.
    Cubemap* defaultCube = CreateCubemapFromDirectionFunction(1, RGBA32, &DefaultCubeTexel);
    s.defaultCube = IDOf(defaultCube);
    CreateVolumeTextures(s);
    PublishToDevice(s);
}

// To be called once the device exists. If nothing has been built yet it simply runs the full
// initialisation, which also publishes.
void UploadBuiltinTexturesToDevice()
{
    BuiltinTextureState& s = State();
    if (!s.initialized)
    {
        InitializeBuiltinTextures();
        return;
    }
    if (GetGfxDevicePtr() == nullptr)
        return;
    const int32_t flat[] = {s.white,    s.black,   s.red,       s.gray,     s.bump,      s.ramp,
                            s.randomRotation, s.attenuation, s.falloff, s.default2D, s.defaultCube};
    // Textures that are already uploaded are passed over, so repeated calls do not send them
    // again.
    for (int32_t id : flat)
        if (Texture2D* texture = Resolve<Texture2D>(id); texture != nullptr && !texture->IsUploaded())
            texture->UploadTexture(false);
    // Volume textures need the device's answer on 3D support, which only exists now.
    CreateVolumeTextures(s);
    for (int32_t id : {s.default3D, s.dither})
        if (Texture3D* texture = Resolve<Texture3D>(id); texture != nullptr && !texture->IsUploaded())
            texture->UploadTexture(false);
    // Publishing comes last, because the identifiers it copies may have been assigned by the
    // uploads above.
    PublishToDevice(s);
}

void CleanupBuiltinTextures()
{
    BuiltinTextureState& s = State();
    const int32_t ids[] = {s.white,       s.black,   s.red,    s.gray,      s.bump,      s.ramp,       s.randomRotation,
                           s.attenuation, s.falloff, s.dither, s.default2D, s.default3D, s.defaultCube};
    // An id without a live object is skipped, which covers both textures never made and those
    // already gone.
    for (int32_t id : ids)
        if (Object* object = Object::IDToPointer(id))
            Object::UnregisterObject(object);
    // This clears the ids and the initialized flag so that everything can be built again. It also
    // zeroes the generator, so the seeding must follow; the next random texture then equals the
    // first.
    s = BuiltinTextureState();
    s.SeedGenerator();
}

Texture2D* GetWhiteTexture()
{
    return Resolve<Texture2D>(State().white);
}
Texture2D* GetBlackTexture()
{
    return Resolve<Texture2D>(State().black);
}
Texture2D* GetRedTexture()
{
    return Resolve<Texture2D>(State().red);
}
Texture2D* GetGrayTexture()
{
    return Resolve<Texture2D>(State().gray);
}
Texture2D* GetBumpTexture()
{
    return Resolve<Texture2D>(State().bump);
}
Texture2D* GetGrayRampTexture()
{
    return Resolve<Texture2D>(State().ramp);
}
Texture2D* GetRandomRotationTexture()
{
    return Resolve<Texture2D>(State().randomRotation);
}
Texture2D* GetAttenuationTexture()
{
    return Resolve<Texture2D>(State().attenuation);
}
Texture2D* GetFalloffTexture()
{
    return Resolve<Texture2D>(State().falloff);
}
Texture3D* GetDitherMaskTexture()
{
    return Resolve<Texture3D>(State().dither);
}

// A dimension outside the table, negative ones included, gives 0. So does one whose default
// texture has not been published.
TextureID GetDefaultTextureIDForDimension(int dimension)
{
    return dimension >= 0 && dimension < kDimensionTableSize ? State().dimensionTable[dimension] : 0;
}

// Gives 0 when the black texture cannot be resolved, so callers need no null check of their own.
TextureID GetBlackTextureID()
{
    const Texture2D* black = GetBlackTexture();
    return black != nullptr ? black->GetTextureID() : 0;
}
