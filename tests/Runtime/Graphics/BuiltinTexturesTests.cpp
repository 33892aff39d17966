// The built-in textures: what each holds, the generator's fixed sequence, the slots they
// are bound to and what changes without 3D textures.
#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/Graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Scopes end in reverse order, so a test that declares this after the device cleans up while the
// device still exists. The test that builds textures before the device has the opposite order.
struct BuiltinScope
{
    BuiltinScope() { InitializeBuiltinTextures(); }
    ~BuiltinScope() { CleanupBuiltinTextures(); }
};

// Returns one number per byte of the texel, so a one-byte format gives a single value. It reads
// the CPU copy of the top level, which must still be there.
std::vector<int> Texel(const Texture2D* texture, int x, int y)
{
    const int bytes = GetTextureFormatPixelBytes(texture->GetTextureFormat());
    // Rows follow each other without padding: with 4 bytes and a width of 16, texel (5, 1) starts
    // at (16 + 5) * 4 = 84.
    const uint8_t* p = texture->GetRawImageData() + (size_t(y) * texture->GetDataWidth() + x) * bytes;
    return std::vector<int>(p, p + bytes);
}

// The generator as a reference: xorshift128 from the seed (0, 1, 1812433254, 1900727103).
std::vector<int> ExpectedRotationTexel(int index)
{
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;
    // The loop runs index + 1 steps, so index 0 is the first number drawn, not the seed. Texels
    // use one number each, in row order.
    for (int i = 0; i <= index; ++i)
    {
        // t needs the old x, so it is taken before the shift of the four words. On the first step
        // x is 0, which makes t 0 and leaves the result to w alone.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
    }
    // The low 23 bits divided by their largest value give 0 to 1 with both ends included, so the
    // angle covers a full turn.
    const float angle = float(w & 0x7FFFFFu) / 8388607.0F * 2.0F * 3.14159265358979323846F;
    // Maps -1..1 to 0..255 with rounding: -1 gives 0, 0 gives 128 and 1 gives 255. Angle 0
    // therefore yields the texel 255, 128, 128, 255, a 2x2 rotation matrix stored row by row.
    auto byte = [](float v) { return int(std::fmin(std::fmax(v * 0.5F + 0.5F, 0.0F), 1.0F) * 255.0F + 0.5F); };
    return {byte(std::cos(angle)), byte(-std::sin(angle)), byte(std::sin(angle)), byte(std::cos(angle))};
}
} // namespace

TEST(BuiltinTextures, TexturesHoldTheirDefinedTexels)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    BuiltinScope builtins;
    EXPECT_EQ(Texel(GetWhiteTexture(), 3, 3), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(Texel(GetBlackTexture(), 0, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Texel(GetRedTexture(), 1, 2), (std::vector<int>{255, 0, 0, 0}));
    EXPECT_TRUE(GetRedTexture()->HasMipMap());
    EXPECT_EQ(Texel(GetGrayTexture(), 0, 0), (std::vector<int>{127, 127, 127, 127}));
    EXPECT_EQ(Texel(GetBumpTexture(), 0, 0), (std::vector<int>{127, 127, 255, 127}));
    // Each ramp texel equals its x position, and y = 1 shows that the second row repeats the
    // first.
    EXPECT_EQ(Texel(GetGrayRampTexture(), 200, 1), (std::vector<int>{200, 200, 200, 200}));
    EXPECT_EQ(GetGrayRampTexture()->GetWrapMode(), kTexWrapClamp);

    // Full in the middle and zero at opposite corners, in a format with one byte per texel.
    EXPECT_EQ(Texel(GetFalloffTexture(), 32, 32), (std::vector<int>{255}));
    EXPECT_EQ(Texel(GetFalloffTexture(), 0, 0), (std::vector<int>{0}));
    EXPECT_EQ(Texel(GetFalloffTexture(), 63, 63), (std::vector<int>{0}));

    const Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_EQ(attenuation->GetTextureFormat(), LumAlpha16);
    uint16_t first = 0, last = 0;
    // The two bytes of a LumAlpha16 texel are read as one 16-bit number, so 65535 is full
    // strength. Texel 1023 must have faded to under 200 of that range.
    std::memcpy(&first, attenuation->GetRawImageData(), 2);
    std::memcpy(&last, attenuation->GetRawImageData() + 1023 * 2, 2);
    EXPECT_EQ(first, 65535);
    EXPECT_LT(last, 200);

    const Texture2D* rotation = GetRandomRotationTexture();
    EXPECT_EQ(Texel(rotation, 0, 0), ExpectedRotationTexel(0));
    // Texel (5, 1) is number 21 in the sequence because a row holds 16 texels.
    EXPECT_EQ(Texel(rotation, 5, 1), ExpectedRotationTexel(21));
    EXPECT_EQ(rotation->GetAnisoLevel(), 0);
    EXPECT_EQ(rotation->GetHideFlags(), kHideFlagsEngineHidden);
}

TEST(BuiltinTextures, DitherSlicesLightOnePixelMorePerStep)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    BuiltinScope builtins;
    Texture3D* dither = GetDitherMaskTexture();
    ASSERT_NE(dither, nullptr);
    EXPECT_EQ(dither->GetFilterMode(), kTexFilterNearest);
    for (int slice = 0; slice < 16; ++slice)
    {
        int lit = 0;
        // A slice is 4x4 one-byte texels, so slice n starts at byte n * 16.
        for (int i = 0; i < 16; ++i)
            lit += dither->GetImageData()[slice * 16 + i] == 255;
        // The count skips 8: slice 7 has 7 lit pixels, slice 8 has 9 and slice 15 has all 16.
        // Slice 0 is fully dark.
        EXPECT_EQ(lit, slice < 8 ? slice : slice + 1) << slice;
    }
}

TEST(BuiltinTextures, SlotsAndDimensionTableAreBoundOnceAndSecondCallCreatesNothing)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    BuiltinScope builtins;
    const BuiltinShaderValues& values = device.Device().GetBuiltinParamValues();
    // Slots 1 and 11 both expect the black texture; the others listed have one of their own.
    const struct
    {
        int slot;
        const Texture* texture;
    } slots[] = {{0, GetWhiteTexture()},       {1, GetBlackTexture()},          {4, GetGrayTexture()},
                 {6, GetGrayRampTexture()},    {7, GetBumpTexture()},           {11, GetBlackTexture()},
                 {12, GetDitherMaskTexture()}, {13, GetRandomRotationTexture()}};
    for (const auto& s : slots)
        EXPECT_EQ(values.texEnvs[s.slot].textureID, int32_t(s.texture->GetTextureID())) << s.slot;
    int index = -1;
    ASSERT_TRUE(GetBuiltinVectorParamIndex("grayscaleRamp_TexelSize", index));
    // The vector holds 1/width, 1/height, width and height of the 256x2 ramp.
    EXPECT_FLOAT_EQ(values.vectors[index].x, 1.0F / 256.0F);
    EXPECT_FLOAT_EQ(values.vectors[index].y, 0.5F);
    EXPECT_FLOAT_EQ(values.vectors[index].z, 256.0F);
    EXPECT_FLOAT_EQ(values.vectors[index].w, 2.0F);

    EXPECT_NE(GetDefaultTextureIDForDimension(kTexDim3D), 0u);
    // The "any" dimension shares the 2D default, while an unknown dimension such as 0 yields
    // texture id 0, meaning none.
    EXPECT_EQ(GetDefaultTextureIDForDimension(kTexDimAny), GetDefaultTextureIDForDimension(kTexDim2D));
    EXPECT_EQ(GetDefaultTextureIDForDimension(0), 0u);
    EXPECT_EQ(GetBlackTextureID(), GetBlackTexture()->GetTextureID());

    // The upload count and the pointer are noted before the second call, so both a repeated upload
    // and a replaced texture would show.
    const size_t uploads = device.Device().uploads.size();
    const Texture2D* white = GetWhiteTexture();
    InitializeBuiltinTextures();
    EXPECT_EQ(device.Device().uploads.size(), uploads);
    EXPECT_EQ(GetWhiteTexture(), white);
}

// The player builds them before its device exists: they reach the device once it does.
TEST(BuiltinTextures, TexturesMadeBeforeTheDeviceAreUploadedAndBoundOnceItExists)
{
    ScopedCaps caps;
    // The textures are created with no device present, so they hold CPU pixels only and every
    // default id is still 0.
    BuiltinScope builtins;
    EXPECT_FALSE(GetWhiteTexture()->IsUploaded());
    EXPECT_EQ(GetDefaultTextureIDForDimension(kTexDim2D), 0u);
    ScopedTextureDevice device;
    // Creating the device uploads nothing by itself; this call sends the waiting textures and
    // fills the slots checked below.
    UploadBuiltinTexturesToDevice();
    for (const Texture2D* texture : {GetWhiteTexture(), GetBlackTexture(), GetGrayRampTexture()})
    {
        EXPECT_TRUE(texture->IsUploaded());
        EXPECT_NE(texture->GetTextureID(), 0u);
    }
    const BuiltinShaderValues& values = device.Device().GetBuiltinParamValues();
    EXPECT_EQ(values.texEnvs[0].textureID, int32_t(GetWhiteTexture()->GetTextureID()));
    EXPECT_NE(GetDefaultTextureIDForDimension(kTexDim2D), 0u);
    ASSERT_NE(GetDitherMaskTexture(), nullptr);
    EXPECT_EQ(values.texEnvs[12].textureID, int32_t(GetDitherMaskTexture()->GetTextureID()));

    // A second call uploads nothing again.
    const size_t uploads = device.Device().uploads.size();
    UploadBuiltinTexturesToDevice();
    EXPECT_EQ(device.Device().uploads.size(), uploads);
}

TEST(BuiltinTextures, WithoutVolumeTexturesThereIsNoDitherAndNoDefault3D)
{
    ScopedCaps caps;
    // The caps must change before BuiltinScope, since the textures and their formats are chosen
    // while it is constructed.
    caps->has3DTexture = false;
    caps->supportsTextureFormat[LumAlpha16] = false;
    ScopedTextureDevice device;
    BuiltinScope builtins;
    EXPECT_EQ(GetDitherMaskTexture(), nullptr);
    EXPECT_EQ(GetDefaultTextureIDForDimension(kTexDim3D), 0u);
    EXPECT_EQ(device.Device().GetBuiltinParamValues().texEnvs[12].textureID, 0);
    // Attenuation falls back from 16 bits to Alpha8, where full strength at the first texel is 255
    // instead of 65535.
    EXPECT_EQ(GetAttenuationTexture()->GetTextureFormat(), Alpha8);
    EXPECT_EQ(GetAttenuationTexture()->GetRawImageData()[0], 255);
    for (const RecordedUpload& upload : device.Device().uploads)
        EXPECT_NE(upload.kind, RecordedUpload::k3D);
}

TEST(BuiltinTextures, CubeFaceDirectionsPointOutOfTheirFaces)
{
    // Texel 1 of 4 lies at 2 * 1 / 4 - 1 = -0.5, without a half-texel shift, which would give
    // -0.25. Each face fixes one axis at 1 or -1, in the order +X, -X, +Y, -Y, +Z, -Z, and flips
    // the sign of the other two as it needs.
    const struct
    {
        int face;
        float x, y, z;
    } cases[] = {{0, 1, 0.5F, 0.5F},   {1, -1, 0.5F, -0.5F}, {2, -0.5F, 1, -0.5F},
                 {3, -0.5F, -1, 0.5F}, {4, -0.5F, 0.5F, 1},  {5, 0.5F, 0.5F, -1}};
    for (const auto& c : cases)
    {
        // The direction is not normalised: (1, 0.5, 0.5) is longer than 1, so a caller that needs
        // a unit vector must scale it.
        float d[3];
        CubeFaceTexelDirection(c.face, 1, 1, 4, d);
        EXPECT_FLOAT_EQ(d[0], c.x) << c.face;
        EXPECT_FLOAT_EQ(d[1], c.y) << c.face;
        EXPECT_FLOAT_EQ(d[2], c.z) << c.face;
    }
}
