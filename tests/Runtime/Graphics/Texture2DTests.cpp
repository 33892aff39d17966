// Texture2D: creation limits, the device images for sizes the device cannot take
// (scaled, padded, decompressed), pixel access and its messages, non-readable textures,
// the loading-thread queue and the serialized form with its checks.
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/SoftwareDecompression.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"
#include "tests/Runtime/Graphics/GraphicsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace
{
// Pixel (x, y) of an RGBA32 level: (x, y, x + y, 255).
void FillPattern(Texture2D& texture)
{
    ImageReference image;
    // A failed ASSERT leaves only this helper, not the calling test. The macro also requires the
    // function to return void.
    ASSERT_TRUE(texture.GetWriteImageReference(&image, 0, 0));
    ASSERT_EQ(image.GetFormat(), RGBA32);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x + y);
            p[3] = 255;
        }
}

// Expects four bytes per pixel and rows without padding, and reads the first level only. The bytes
// are returned as int so that a failed comparison prints numbers and not characters.
std::vector<int> PixelAt(const RecordedUpload& upload, int x, int y)
{
    const uint8_t* p = upload.data.data() + (size_t(y) * size_t(upload.width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The last matching upload wins, so a texture uploaded twice yields its current content. The
// pointer refers into the uploads vector and becomes invalid when another upload is recorded or
// the list is cleared.
const RecordedUpload* FindUpload(const TextureRecordingDevice& device, TextureID texture)
{
    const RecordedUpload* found = nullptr;
    for (const RecordedUpload& upload : device.uploads)
        if (upload.texture == texture)
            found = &upload;
    return found;
}

// A DXT1 block of one colour: colour 0 red, every index 0.
const uint8_t kRedDxt1Block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00};
} // namespace

TEST(Texture2D, InitTextureRefusesOutOfRangeSizesAndInvalidFormats)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* texture = objects.MakeTexture2D();
    // This accepted size is the baseline: each refused call below has to leave the 8 pixel width
    // and the pixel buffer in place.
    ASSERT_TRUE(texture->InitTexture(8, 4, RGBA32, 0, 1));
    struct Case
    {
        int width, height, format;
        const char* message;
    };
    const Case cases[] = {{10001, 4, RGBA32, "Texture has out of range width / height"},
                          {4, -1, RGBA32, "Texture has out of range width / height"},
                          {-4, 4, RGBA32, "Texture has out of range width / height"},
                          {4, 4, 15, "TextureFormat is invalid!"}};
    for (const Case& c : cases)
    {
        // A new capture for each case, so a message logged by an earlier case cannot satisfy a
        // later one.
        LogCapture log;
        EXPECT_FALSE(texture->InitTexture(c.width, c.height, c.format, 0, 1)) << c.width << "x" << c.height;
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_EQ(texture->GetDataWidth(), 8) << "a refused InitTexture leaves the texture as it was";
        EXPECT_NE(texture->GetRawImageData(), nullptr);
    }
    // The largest size is accepted; a native texture needs no CPU copy.
    ASSERT_TRUE(texture->InitTexture(10000, 10000, RGBA32, 0, 1, intptr_t(0x1234)));
    // With a CPU copy this size would need 10000 * 10000 * 4 bytes, about 400 MB. It is also above
    // the 4096 texels of the capability scope, so InitTexture's own limit does not depend on that
    // field.
    EXPECT_EQ(texture->GetRawImageData(), nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 10000);
    EXPECT_EQ(device.Device().GetNativeTextureID(texture->GetTextureID()), intptr_t(0x1234));
}

TEST(Texture2D, NewPixelsAreFilledAndImageSizeCoversTheMipChain)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* texture = objects.MakeTexture2D();
    ASSERT_TRUE(texture->InitTexture(8, 4, RGBA32, kTextureInitMipMap, 2));
    // The levels are 8x4, 4x2, 2x1 and 1x1, so 32 + 8 + 2 + 1 = 43 pixels or 172 bytes. That is
    // the size of one image; the data size counts both images, 344 bytes.
    EXPECT_EQ(texture->GetCompleteImageSize(), (32 + 8 + 2 + 1) * 4);
    EXPECT_EQ(texture->GetImageDataSize(), size_t((32 + 8 + 2 + 1) * 4 * 2));
    EXPECT_EQ(texture->CountDataMipmaps(), 4);
    const uint8_t* data = texture->GetRawImageData();
    // Runs over the full data size, so the small levels and the second image must be filled too,
    // not just the first level.
    for (size_t i = 0; i < texture->GetImageDataSize(); ++i)
        ASSERT_EQ(data[i], 0xCD) << i;
}

TEST(Texture2D, RestrictedNPOTDeviceKeepsPlainTexturesAndPadsMipmappedOnes)
{
    ScopedCaps caps;
    // Set after the scope has chosen full support, and before InitTexture, which already derives
    // the device size and the wrap mode from it.
    caps->npot = kNPOTRestricted;
    ScopedTextureDevice device;
    ObjectScope objects;

    Texture2D* plain = objects.MakeTexture2D();
    ASSERT_TRUE(plain->InitTexture(100, 60, RGBA32, 0, 1));
    EXPECT_EQ(plain->GetGLWidth(), 100);
    EXPECT_EQ(plain->GetGLHeight(), 60);
    EXPECT_EQ(plain->GetWrapMode(), kTexWrapClamp) << "NPOT without mips must clamp";
    FillPattern(*plain);
    plain->UpdateImageDataDontTouchMipmap();
    // The device accepts this size as it is, so there is a single upload and no separate unscaled
    // texture.
    EXPECT_EQ(device.Device().uploads.size(), 1u);
    EXPECT_FALSE(plain->IsUnscaledUploaded());

    device.Device().uploads.clear();
    Texture2D* mipped = objects.MakeTexture2D();
    ASSERT_TRUE(mipped->InitTexture(100, 60, RGBA32, kTextureInitMipMap, 1));
    // Each side goes up to the next power of two, 100 to 128 and 60 to 64, because this device
    // cannot mipmap other sizes.
    EXPECT_EQ(mipped->GetGLWidth(), 128);
    EXPECT_EQ(mipped->GetGLHeight(), 64);
    FillPattern(*mipped);
    mipped->UpdateImageData();
    // Two device textures come from one set of pixels: a stretched one under the normal ID and a
    // padded one under the unscaled ID.
    ASSERT_EQ(device.Device().uploads.size(), 2u);
    const RecordedUpload* scaled = FindUpload(device.Device(), mipped->GetTextureID());
    const RecordedUpload* padded = FindUpload(device.Device(), mipped->GetUnscaledTextureIDField());
    ASSERT_NE(scaled, nullptr);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(mipped->GetUnscaledTextureID(), mipped->GetUnscaledTextureIDField());
    for (const RecordedUpload* upload : {scaled, padded})
    {
        EXPECT_EQ(upload->width, 128);
        EXPECT_EQ(upload->height, 64);
        // Halving 128 down to 1 gives eight levels: 128, 64, 32, 16, 8, 4, 2, 1.
        EXPECT_EQ(upload->mipCount, 8);
        EXPECT_EQ(int(upload->data.size()), CalculateImageSizeWithMipMaps(128, 64, RGBA32));
    }
    // The scaled image stretches the picture; the padded one keeps it in the corner and
    // repeats the last column and row.
    EXPECT_NEAR(PixelAt(*scaled, 64, 32)[0], 50, 2);
    // Texel (64, 32) is the middle of the 128x64 image and maps back to (50, 30) in the 100x60
    // source. The tolerance of 2 leaves room for filtering.
    EXPECT_NEAR(PixelAt(*scaled, 64, 32)[1], 30, 2);
    // Inside the source area the padded copy is exact: blue is 37 + 21 = 58.
    EXPECT_EQ(PixelAt(*padded, 37, 21), (std::vector<int>{37, 21, 58, 255}));
    // Column 110 is past the source, so it repeats column 99 and blue becomes 99 + 10 = 109. The
    // next two checks do the same for row 59 and for the corner, where both are repeated.
    EXPECT_EQ(PixelAt(*padded, 110, 10), (std::vector<int>{99, 10, 109, 255}));
    EXPECT_EQ(PixelAt(*padded, 10, 63), (std::vector<int>{10, 59, 69, 255}));
    EXPECT_EQ(PixelAt(*padded, 127, 63), (std::vector<int>{99, 59, 158, 255}));
}

TEST(Texture2D, CompressedTextureOfUnalignedSizeUploadsDecodedAndPaddedCopies)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* texture = objects.MakeTexture2D();
    ASSERT_TRUE(texture->InitTexture(30, 30, DXT1, 0, 1));
    // 30 pixels need eight blocks of four per side, and a DXT1 block takes 8 bytes, so the data
    // covers 32x32 pixels in 512 bytes.
    ASSERT_EQ(texture->GetImageDataSize(), 8u * 8u * 8u);
    for (size_t block = 0; block < 64; ++block)
        std::memcpy(texture->GetWritableImageData() + block * 8, kRedDxt1Block, 8);
    // The reported width is that of the whole blocks, 32, although the texture was created with
    // 30. The texel size follows it, both before the upload and after.
    EXPECT_EQ(texture->GetGLWidth(), 32);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0F / 32.0F);
    texture->UpdateImageDataDontTouchMipmap();

    // The normal ID receives pixels decoded to the true 30x30 size, while the unscaled ID receives
    // the blocks themselves.
    const RecordedUpload* decoded = FindUpload(device.Device(), texture->GetTextureID());
    const RecordedUpload* blocks = FindUpload(device.Device(), texture->GetUnscaledTextureIDField());
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(decoded->format, RGBA32);
    EXPECT_EQ(decoded->width, 30);
    EXPECT_EQ(decoded->height, 30);
    ASSERT_EQ(decoded->data.size(), 30u * 30u * 4u);
    // Pixel 29 lies in the last block of its row and column, which is only partly used, so the
    // corners show that decoding covers the cut-off blocks too.
    for (int y : {0, 29})
        for (int x : {0, 29})
            EXPECT_EQ(PixelAt(*decoded, x, y), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(blocks->format, DXT1);
    EXPECT_EQ(blocks->width, 32);
    // The blocks must arrive byte for byte, without being decoded and compressed again.
    EXPECT_EQ(blocks->data, std::vector<uint8_t>(texture->GetRawImageData(), texture->GetRawImageData() + 512));
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0F / 32.0F);
}

TEST(Texture2D, PixelAccessChecksIndicesAndReadability)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* texture = objects.MakeTexture2D();
    texture->SetName("probe");
    ASSERT_TRUE(texture->InitTexture(2, 2, RGBA32, 0, 1));
    const ColorRGBAf red(1, 0, 0, 1);
    const ColorRGBAf reds[4] = {red, red, red, red};
    texture->SetPixels(0, 0, 2, 2, 4, reds, 0, 0);
    EXPECT_EQ(texture->GetPixelBilinear(0, 0.5F, 0.5F), red);
    {
        LogCapture log;
        // A copy of the 2x2 pixels, 16 bytes, to show that the two refused writes below changed
        // nothing.
        const std::vector<uint8_t> before(texture->GetRawImageData(), texture->GetRawImageData() + 16);
        const ColorRGBAf blue(0, 0, 1, 1);
        // The last two arguments are the mip level and the image index. This call asks for image 1
        // of a texture with one image, the next for level 1 of a texture without mipmaps.
        texture->SetPixels(0, 0, 1, 1, 1, &blue, 0, 1);
        texture->SetPixels(0, 0, 1, 1, 1, &blue, 1, 0);
        EXPECT_TRUE(log.Contains("SetPixels called on an undefined image (valid values are 0 - 0")) << log.Text();
        EXPECT_TRUE(log.Contains("Invalid mip level")) << log.Text();
        EXPECT_EQ(std::vector<uint8_t>(texture->GetRawImageData(), texture->GetRawImageData() + 16), before);
        // A read that cannot be served logs its message and returns opaque white. The stored
        // pixels are red, so white cannot come from the texture.
        EXPECT_EQ(texture->GetPixelBilinear(1, 0.5F, 0.5F), ColorRGBAf(1, 1, 1, 1));
        EXPECT_TRUE(log.Contains("GetPixelBilinear called on an undefined image (valid values are 0 - 0"));
    }

    // The second argument gives up the CPU copy after the upload. The device texture stays, but
    // from now on pixel access has nothing to work on.
    texture->Apply(false, true);
    EXPECT_EQ(texture->GetRawImageData(), nullptr);
    EXPECT_EQ(texture->GetCompleteImageSize(), 0);
    EXPECT_TRUE(texture->IsUploaded());
    LogCapture log;
    texture->SetPixels(0, 0, 1, 1, 1, &red, 0, 0);
    EXPECT_TRUE(log.Contains("Texture 'probe' is not readable")) << log.Text();
    EXPECT_EQ(texture->GetPixelBilinear(0, 0.5F, 0.5F), ColorRGBAf(1, 1, 1, 1));
    // A non-readable texture is neither unloaded nor reloaded by a reload of all textures.
    device.Device().ClearCalls();
    Texture::ReloadAll(true, true, false);
    // If the texture were unloaded here it could not be restored, since no CPU copy is left to
    // upload from.
    EXPECT_EQ(device.Device().CountCalls("DeleteTexture " + std::to_string(texture->GetTextureID())), 0);
}

TEST(Texture2D, ReadMipOfPVRTCUsesTheMinimumBlockSize)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* texture = objects.MakeTexture2D();
    ASSERT_TRUE(texture->InitTexture(32, 32, PVRTC_RGB4, kTextureInitMipMap, 1));
    uint8_t* data = texture->GetWritableImageData();
    // The factor 37 is odd, so the byte pattern repeats only after 256 bytes and a read from a
    // slightly wrong offset gives different pixels.
    for (size_t i = 0; i < texture->GetImageDataSize(); ++i)
        data[i] = uint8_t(i * 37 + 11);
    // Level 3 of a 32x32 texture is nominally 4x4, but this format has no block area smaller than
    // 8x8, so the caller must provide 8 * 8 * 4 = 256 bytes. The 64 bytes behind them are a guard
    // area.
    std::vector<uint8_t> buffer(8 * 8 * 4 + 64, 0xAB);
    ASSERT_TRUE(texture->ReadMipAsRGBA32(3, buffer.data()));
    std::vector<uint8_t> expected(8 * 8 * 4, 0);
    // The expected pixels are decoded directly from the data behind levels 0 to 2, with the 8x8
    // size given explicitly.
    ASSERT_TRUE(DecompressPVRTCImage(PVRTC_RGB4, 8, 8, data + CalculateMipMapsSize(32, 32, PVRTC_RGB4, 3), 8, 8,
                                     expected.data()));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 256), expected);
    // The guard bytes must keep their value, which shows that nothing is written past the 256
    // bytes.
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 256, buffer.end()), std::vector<uint8_t>(64, 0xAB));
}

TEST(Texture2D, PendingUploadsReleaseTheListLockOnlyForSmallBatches)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    // Each 256x256 texture holds 256 KB. Two of them still count as a small batch, for which the
    // list lock is released during the upload; with three the lock stays held.
    for (int count : {2, 3})
    {
        SCOPED_TRACE(count);
        ObjectScope objects;
        for (int i = 0; i < count; ++i)
        {
            Texture2D* texture = objects.MakeTexture2D();
            ASSERT_TRUE(texture->InitTexture(256, 256, RGBA32, 0, 1));
            // Puts the texture on the pending list; the upload itself happens in
            // UploadPendingTextures.
            texture->ThreadAwake();
        }
        Texture2D* late = objects.MakeTexture2D();
        ASSERT_TRUE(late->InitTexture(4, 4, RGBA32, 0, 1));
        // Declared after the object scope and so destroyed before it. A future from std::async
        // waits for its task on destruction, so the thread is done before the textures go away.
        std::future<void> queued;
        bool queuedDuringUpload = false;
        device.Device().uploads.clear();
        device.Device().onUpload2D = [&]
        {
            // The callback runs for every upload, but only the first one may start the thread.
            if (queued.valid())
                return;
            // A real second thread is needed, since the question is whether another thread can
            // enter the list while this one is uploading.
            queued = std::async(std::launch::async, [late] { late->ThreadAwake(); });
            // The wait has a limit because with the lock held the other thread cannot finish until
            // this callback returns; waiting without a limit would deadlock. The timeout itself is
            // the answer for three textures.
            queuedDuringUpload = queued.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
        };
        Texture2D::UploadPendingTextures();
        // Removed before the second upload pass, and because it refers to locals of this
        // iteration.
        device.Device().onUpload2D = nullptr;
        // With three textures the thread gets through only after the first pass has released the
        // lock. Waiting here ensures that the late texture is on the list before the next pass.
        queued.wait();
        // The late texture is not part of this pass, even if it was queued while the pass was
        // running; it is left for the next call.
        EXPECT_EQ(device.Device().uploads.size(), size_t(count));
        EXPECT_EQ(queuedDuringUpload, count == 2);
        Texture2D::UploadPendingTextures();
        EXPECT_TRUE(late->IsUploaded());
    }
}

TEST(Texture2D, SerializedFormRoundTripsWithTheFileLayout)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* source = objects.MakeTexture2D();
    source->SetName("tex");
    // Odd sizes and three bytes per pixel make it likely that the image data ends off a four-byte
    // boundary, which exercises the padding.
    ASSERT_TRUE(source->InitTexture(5, 3, RGB24, kTextureInitMipMap, 1));
    for (size_t i = 0; i < source->GetImageDataSize(); ++i)
        source->GetWritableImageData()[i] = uint8_t(i);
    source->SetWrapMode(kTexWrapClamp);
    source->SetLightmapFormat(3);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source);

    // The name comes first and takes 8 bytes here, so all offsets below count from the width
    // field.
    const size_t base = SerializedNameBytes("tex");
    const int complete = CalculateImageSizeWithMipMaps(5, 3, RGB24);
    EXPECT_EQ(ReadInt32At(bytes, base + 0), 5);
    EXPECT_EQ(ReadInt32At(bytes, base + 4), 3);
    EXPECT_EQ(ReadInt32At(bytes, base + 8), complete);
    EXPECT_EQ(ReadInt32At(bytes, base + 12), RGB24);
    // Three one-byte flags, mipmaps, readable and read allowed, followed by one byte of padding
    // that brings the next integer to offset 20.
    EXPECT_EQ(std::vector<int>(bytes.begin() + long(base) + 16, bytes.begin() + long(base) + 20),
              (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(ReadInt32At(bytes, base + 20), 1);
    EXPECT_EQ(ReadInt32At(bytes, base + 24), kTexDim2D);
    // The texture settings take the 16 bytes from 28 to 43 and the wrap mode is the last of them.
    // The lightmap format follows at 44 and the colour space at 48.
    EXPECT_EQ(ReadInt32At(bytes, base + 40), kTexWrapClamp);
    EXPECT_EQ(ReadInt32At(bytes, base + 44), 3);
    // The byte count of the image data. The pixels start right behind it at offset 56 and are
    // padded to a multiple of four, which gives the total size checked next.
    EXPECT_EQ(ReadInt32At(bytes, base + 52), complete);
    EXPECT_EQ(bytes.size(), base + 56 + size_t(complete + 3) / 4 * 4);

    Texture2D* copy = objects.MakeTexture2D();
    // Goes through the file form only, so whatever the copy reports below must have been stored in
    // or derived from these bytes.
    ReadObjectBytes(*copy, bytes);
    EXPECT_STREQ(copy->GetName(), "tex");
    EXPECT_EQ(copy->GetDataWidth(), 5);
    EXPECT_EQ(copy->GetTextureFormat(), RGB24);
    EXPECT_TRUE(copy->HasMipMap());
    EXPECT_EQ(copy->GetWrapMode(), kTexWrapClamp);
    EXPECT_EQ(copy->GetGLWidth(), 5);
    ASSERT_EQ(copy->GetImageDataSize(), size_t(complete));
    EXPECT_EQ(std::memcmp(copy->GetRawImageData(), source->GetRawImageData(), size_t(complete)), 0);
    EXPECT_FALSE(copy->IsUploaded()) << "reading does not upload";
}

TEST(Texture2D, DataThatDoesNotMatchItsHeaderIsRefused)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* source = objects.MakeTexture2D();
    source->SetName("tex");
    ASSERT_TRUE(source->InitTexture(4, 4, RGBA32, 0, 1));
    // A valid 4x4 RGBA32 object with 64 bytes of pixels. Each case changes one integer in a copy
    // of it, so a refusal can be traced to that single field.
    const std::vector<uint8_t> good = WriteObjectBytes(*source);
    const size_t base = SerializedNameBytes("tex");
    struct Case
    {
        size_t offset;
        int32_t value;
        const char* what;
    };
    // Every value disagrees with the 64 stored bytes in its own way: a width of 8 would need 128
    // bytes, as would two images, while a 4x4 DXT5 image takes only 16.
    const Case cases[] = {{base + 0, 8, "width larger than the bytes"},
                          {base + 8, 60, "complete image size"},
                          {base + 12, 999, "format"},
                          {base + 12, DXT5, "format of another size"},
                          {base + 20, 2, "image count"},
                          {base + 4, 0, "height 0 with bytes"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        WriteInt32At(bytes, c.offset, c.value);
        Texture2D* copy = objects.MakeTexture2D();
        LogCapture log;
        ReadObjectBytes(*copy, bytes);
        EXPECT_TRUE(log.Contains("Texture 'tex' holds unusable image data")) << log.Text();
        // A refusal drops the pixels and resets the width as well, so no header remains that
        // describes data which is not there.
        EXPECT_EQ(copy->GetRawImageData(), nullptr);
        EXPECT_EQ(copy->GetDataWidth(), 0);
        // Waking up is the step that would normally upload, and it has to cope with a texture that
        // was emptied by the refusal.
        copy->AwakeFromLoad(kAwakeLoadedFromDisk);
        EXPECT_FALSE(copy->IsUploaded());
    }
}

TEST(Texture2D, TypeTreeNamesTheFileFields)
{
    ScopedCaps caps;
    ObjectScope objects;
    Texture2D* texture = objects.MakeTexture2D();
    TypeTree tree;
    // Builds a description of the fields instead of moving data, so the texture needs no pixels
    // and the test no device.
    TypeTreeGenerator generator(0, tree, texture, int32_t(sizeof(Texture2D)));
    texture->TransferTypeTree(generator);
    EXPECT_EQ(tree.m_Type, "Texture2D");
    struct Field
    {
        const char* name;
        const char* type;
        int32_t size;
        uint32_t flags;
    };
    // The order is the order in the file, so moving a row here means a changed format. Size -1
    // marks the two fields of variable length, the name and the image data; 16 for the settings is
    // four values of four bytes.
    const Field fields[] = {{"m_Name", "string", -1, 1 | 0x4000},
                            {"m_Width", "int", 4, 16},
                            {"m_Height", "int", 4, 16},
                            {"m_CompleteImageSize", "int", 4, 16},
                            {"m_TextureFormat", "int", 4, 1},
                            {"m_MipMap", "bool", 1, 16},
                            {"m_IsReadable", "bool", 1, 0},
                            {"m_ReadAllowed", "bool", 1, 16 | 0x4000},
                            {"m_ImageCount", "int", 4, 16},
                            {"m_TextureDimension", "int", 4, 1},
                            {"m_TextureSettings", "GLTextureSettings", 16, 0},
                            {"m_LightmapFormat", "int", 4, 0},
                            {"m_ColorSpace", "int", 4, 0},
                            {"image data", "TypelessData", -1, 1 | 0x4000}};
    // Must be an ASSERT: the loop below indexes the table once per child and would run past its
    // end if there were more children than rows.
    ASSERT_EQ(tree.m_Children.size(), std::size(fields));
    size_t i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        const Field& f = fields[i++];
        EXPECT_EQ(child.m_Name, f.name);
        EXPECT_EQ(child.m_Type, f.type) << f.name;
        EXPECT_EQ(child.m_ByteSize, f.size) << f.name;
        // Bit 0x8000 is left out of the comparison, so the table does not have to state it.
        EXPECT_EQ(child.m_MetaFlag & ~uint32_t(0x8000), f.flags) << f.name;
    }
    // The dotted path goes down into the nested settings, whose members the table above does not
    // list.
    const TypeTree* bias = FindTypeTreeChild(tree, "m_TextureSettings.m_MipBias");
    ASSERT_NE(bias, nullptr);
    EXPECT_EQ(bias->m_Type, "float");
}
