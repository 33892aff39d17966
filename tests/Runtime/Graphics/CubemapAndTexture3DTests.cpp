// Cube maps and volume textures: their shape rules, uploads, mip chains, slices and
// serialized forms.
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/Image/BlitterImage.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/Graphics/GraphicsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Cubemap, FacesMustBeSquarePowersOfTwo)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Cubemap* cubemap = objects.MakeCubemap();
    ASSERT_TRUE(cubemap->InitTexture(64, 64, RGBA32, kTextureInitMipMap, 1));
    EXPECT_EQ(cubemap->GetImageCount(), 6) << "the image count argument is ignored";
    // The complete image size covers one face with its mip levels; the whole data is six times
    // that.
    EXPECT_EQ(cubemap->GetCompleteImageSize(), CalculateImageSizeWithMipMaps(64, 64, RGBA32));
    EXPECT_EQ(cubemap->GetImageDataSize(), size_t(cubemap->GetCompleteImageSize()) * 6);
    // Each case breaks a single rule: 64x32 has power-of-two sides but is not square, and 48x48 is
    // square but not a power of two.
    const struct
    {
        int width, height;
        const char* message;
    } cases[] = {{64, 32, "Cubemap faces must be square"}, {48, 48, "Texture has non-power of two size"}};
    for (const auto& c : cases)
    {
        // A fresh capture per case keeps the message of an earlier case from passing a later one.
        LogCapture log;
        EXPECT_FALSE(cubemap->InitTexture(c.width, c.height, RGBA32, 0, 6));
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // A refused call must leave the earlier 64x64 faces in place, so the checks have to come
        // before any change.
        EXPECT_EQ(cubemap->GetDataWidth(), 64);
    }
}

TEST(Cubemap, UploadIsOneCubeTextureThatClampsAndMayDropThePixels)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Cubemap* cubemap = objects.MakeCubemap();
    ASSERT_TRUE(cubemap->InitTexture(8, 8, RGBA32, 0, 6));
    // The wrap mode is still repeat here; it is the upload that switches it to clamp, both on the
    // object and in the parameters sent to the device.
    EXPECT_EQ(cubemap->GetWrapMode(), kTexWrapRepeat);
    // This has to come before the upload, which drops the CPU pixels of an unreadable texture once
    // they are sent.
    cubemap->SetIsReadable(false);
    cubemap->UpdateImageDataDontTouchMipmap();
    ASSERT_EQ(device.Device().uploads.size(), 1u);
    const RecordedUpload& upload = device.Device().uploads[0];
    EXPECT_EQ(upload.kind, RecordedUpload::kCube);
    EXPECT_EQ(upload.width, 8);
    // For a cube upload the recorded depth carries the bytes of one face, 256, while the data
    // holds all six, 1536 bytes.
    EXPECT_EQ(upload.depth, 8 * 8 * 4) << "face size";
    EXPECT_EQ(upload.data.size(), size_t(8 * 8 * 4 * 6));
    EXPECT_EQ(upload.flags, 1u);
    EXPECT_EQ(cubemap->GetWrapMode(), kTexWrapClamp);
    EXPECT_EQ(device.Device().params.back().wrap, kTexWrapClamp);
    EXPECT_EQ(device.Device().params.back().dimension, kTexDimCUBE);
    // With the pixels gone, the data pointer is null and the size reads 0, so later code must not
    // expect CPU data.
    EXPECT_EQ(cubemap->GetRawImageData(), nullptr);
    EXPECT_EQ(cubemap->GetCompleteImageSize(), 0);
}

TEST(Cubemap, SerializesSixSourceReferencesAfterTheTextureFields)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Cubemap* cubemap = objects.MakeCubemap();
    ASSERT_TRUE(cubemap->InitTexture(4, 4, RGBA32, 0, 6));
    const std::vector<uint8_t> bytes = WriteObjectBytes(*cubemap);
    // The object ends with a 4-byte count and six 8-byte references, 52 bytes in total, so the
    // tail is found from the end without knowing the fields before it.
    const size_t tail = bytes.size() - (4 + 6 * 8);
    EXPECT_EQ(ReadInt32At(bytes, tail), 6);
    // References that point at nothing are written as zeros.
    for (size_t i = tail + 4; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // The image is 4 * 4 * 4 * 6 = 384 bytes with its own 4-byte length in front, so that length
    // sits 388 bytes before the tail.
    EXPECT_EQ(ReadInt32At(bytes, tail - 4 - 4 * 4 * 4 * 6), 4 * 4 * 4 * 6) << "the image bytes come just before";

    Cubemap* copy = objects.MakeCubemap();
    // The list is emptied first, so that the six entries found afterwards must come from the read.
    copy->GetSourceTextures().clear();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetSourceTextures().size(), 6u);
    EXPECT_EQ(copy->GetImageCount(), 6);
    EXPECT_EQ(std::memcmp(copy->GetRawImageData(), cubemap->GetRawImageData(), cubemap->GetImageDataSize()), 0);
}

TEST(Texture3D, InitTextureChecksSizesAndFormats)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture3D* texture = objects.MakeTexture3D();
    ASSERT_TRUE(texture->InitTexture(4, 4, 16, Alpha8, false));
    EXPECT_EQ(texture->GetDataSize(), 256u);
    // New volumes are filled with 0xCD, checked here on the last of the 4 * 4 * 16 = 256 bytes.
    EXPECT_EQ(texture->GetImageData()[255], 0xCD);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 0.25F);
    // The 2048 case is a power of two and so can fail on the range alone. The last two cases have
    // valid sizes and fail on the format.
    const struct
    {
        int width, height, depth, format;
        const char* message;
    } cases[] = {{4, 4, 12, Alpha8, "Texture3D has non-power of two size"},
                 {2048, 1, 1, Alpha8, "Texture3D has out of range width / height / depth"},
                 {4, 4, 4, DXT1, "Invalid texture format for Texture3D"},
                 {4, 4, 4, RGBAHalf, "Invalid texture format for Texture3D"}};
    for (const auto& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(texture->InitTexture(c.width, c.height, c.depth, c.format, false));
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // The depth of 16 from the first call shows that a refused call keeps the existing volume.
        EXPECT_EQ(texture->GetDepth(), 16);
    }
}

TEST(Texture3D, MipChainKeepsHalvingTheDepth)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture3D* texture = objects.MakeTexture3D();
    ASSERT_TRUE(texture->InitTexture(4, 4, 16, Alpha8, true));
    // The chain runs until the longest side is 1: 4x4x16, 2x2x8, 1x1x4, 1x1x2 and 1x1x1. Width and
    // height stay at 1 while the depth goes on halving.
    EXPECT_EQ(texture->CountMipmaps(), 5);
    EXPECT_EQ(texture->GetDataSize(), 256u + 32u + 4u + 2u + 1u);
    // Only level 0 is filled, so a 200 past byte 255 must come from the rebuild. Averaging equal
    // values gives 200 again, whatever the filter.
    std::memset(texture->GetImageData(), 200, 256);
    texture->UpdateImageData(true);
    // Level 1 takes bytes 256 to 287, so this is its last byte. The single byte of the last level
    // is number 294.
    EXPECT_EQ(texture->GetImageData()[256 + 31], 200) << "level 1 rebuilt from level 0";
    EXPECT_EQ(texture->GetImageData()[294], 200) << "last level rebuilt";
    ASSERT_EQ(device.Device().uploads.size(), 1u);
    EXPECT_EQ(device.Device().uploads[0].kind, RecordedUpload::k3D);
    EXPECT_EQ(device.Device().uploads[0].mipCount, 5);
    EXPECT_EQ(device.Device().uploads[0].data.size(), 295u);
}

TEST(Texture3D, UploadNeedsDeviceSupport)
{
    ScopedCaps caps;
    caps->has3DTexture = false;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture3D* texture = objects.MakeTexture3D();
    ASSERT_TRUE(texture->InitTexture(2, 2, 2, RGBA32, false));
    // The missing support stops the upload but not InitTexture: the call returns false and the
    // pixels stay.
    EXPECT_FALSE(texture->UploadTexture(false));
    EXPECT_TRUE(device.Device().uploads.empty());
    EXPECT_NE(texture->GetImageData(), nullptr) << "the texture stays CPU-only";
}

TEST(Texture3D, ExtractImageScalesTheFirstSlice)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture3D* texture = objects.MakeTexture3D();
    ASSERT_TRUE(texture->InitTexture(4, 4, 16, Alpha8, false));
    // The first 16 bytes, one 4x4 slice, become a ramp from 0 to 240; all later slices hold 7, so
    // that reading them would show.
    for (uint32_t i = 0; i < texture->GetDataSize(); ++i)
        texture->GetImageData()[i] = uint8_t(i < 16 ? i * 16 : 7);
    uint8_t extracted[8 * 8 * 4];
    ImageReference destination(8, 8, 32, RGBA32, extracted);
    ASSERT_TRUE(texture->ExtractImage(&destination, 0));
    uint8_t expected[8 * 8 * 4];
    ImageReference reference(8, 8, 32, RGBA32, expected);
    // The expected picture is a bilinear blit of slice 0 alone, wrapped as a 4x4 image with 4
    // bytes per row.
    reference.BlitImage(ImageReference(4, 4, 4, Alpha8, texture->GetImageData()), kBlitModeBilinear);
    EXPECT_EQ(std::memcmp(extracted, expected, sizeof(expected)), 0);
    // Byte 3 + 4 * 63 = 255 is the alpha of the last pixel, where the ramp is high, so a 7 there
    // would mean a later slice was read.
    EXPECT_NE(extracted[3 + 4 * 63], 7) << "later slices are not read";
}

TEST(Texture3D, SerializedFormRoundTripsAndRefusesMismatchedData)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture3D* texture = objects.MakeTexture3D();
    texture->SetName("vol");
    ASSERT_TRUE(texture->InitTexture(2, 2, 4, RGBA32, true));
    // The chain has 16 + 2 + 1 = 19 texels, or 76 bytes, so i * 3 ends at 225 without wrapping and
    // every byte is different.
    for (uint32_t i = 0; i < texture->GetDataSize(); ++i)
        texture->GetImageData()[i] = uint8_t(i * 3);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*texture);
    // The name has a variable length, so the fixed offsets below count from its end. The mip flag
    // at 16 is a single byte, yet the next number starts at 20 because fields are aligned to four
    // bytes.
    const size_t base = SerializedNameBytes("vol");
    EXPECT_EQ(ReadInt32At(bytes, base + 8), 4);
    EXPECT_EQ(ReadInt32At(bytes, base + 12), RGBA32);
    EXPECT_EQ(bytes[base + 16], 1);
    EXPECT_EQ(ReadInt32At(bytes, base + 20), int32_t(texture->GetDataSize()));
    EXPECT_EQ(ReadInt32At(bytes, base + 40), int32_t(texture->GetDataSize())) << "byte count after the settings";

    Texture3D* copy = objects.MakeTexture3D();
    ReadObjectBytes(*copy, bytes);
    ASSERT_EQ(copy->GetDataSize(), texture->GetDataSize());
    EXPECT_EQ(std::memcmp(copy->GetImageData(), texture->GetImageData(), texture->GetDataSize()), 0);
    EXPECT_EQ(copy->CountMipmaps(), 3);

    // Depth 8 asks for more bytes than the 76 stored, and DXT1 is a format volumes refuse. The
    // cast to int gives both pairs the same type, which the braced list needs.
    for (const auto& change : {std::make_pair(base + 8, 8), std::make_pair(base + 12, int(DXT1))})
    {
        // Each round patches its own copy, so only one field is wrong at a time.
        std::vector<uint8_t> bad = bytes;
        WriteInt32At(bad, change.first, change.second);
        Texture3D* broken = objects.MakeTexture3D();
        LogCapture log;
        ReadObjectBytes(*broken, bad);
        EXPECT_TRUE(log.Contains("Texture3D 'vol' holds unusable image data")) << log.Text();
        // Refused data leaves no pixels behind, and an upload of such a texture reports false
        // instead of reading them.
        EXPECT_EQ(broken->GetImageData(), nullptr);
        EXPECT_FALSE(broken->UploadTexture(false));
    }
}
