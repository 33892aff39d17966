// What other code does with a Texture2D: PNG and JPEG bytes decoded into it, atlas
// packing with it as input and as atlas, a dynamic font packing glyphs into it, and the
// player settings' default cursor and the colour space the device lets through.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/CursorRecord.h"
#include "Runtime/Graphics/TextureGlyphAtlas.h"
#include "Runtime/Graphics/TextureImageLoading.h"

#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoading.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Image/TexturePacking.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "tests/Runtime/Graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Binary mode keeps each byte as stored. A path that cannot be opened gives an empty vector and no
// error, because the iterator of a failed stream already equals the end iterator.
std::vector<char> ReadFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Copies only the first width * height * pixel-size bytes, so further mip levels behind them are
// left out: an 8x8 RGB24 image gives 8 * 8 * 3 = 192 bytes. The texture must still hold its image,
// since the raw pointer is null once it has been dropped.
std::vector<uint8_t> Level0(const Texture2D& texture)
{
    const uint8_t* data = texture.GetRawImageData();
    return std::vector<uint8_t>(data, data + texture.GetDataWidth() * texture.GetDataHeight() *
                                                 GetTextureFormatPixelBytes(texture.GetTextureFormat()));
}
} // namespace

TEST(TextureImageLoading, DataThatIsNoPictureGivesTheQuestionMark)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    // Locals are destroyed in reverse order, so the objects go while the device fixture still
    // exists.
    ObjectScope objects;
    const std::string garbage = "neither a JPEG nor a PNG file";
    // Three ways to have no picture: no pointer at all, a valid pointer with size zero, and real
    // bytes that match neither format. All must end in the same state.
    const struct
    {
        const void* data;
        size_t size;
    } cases[] = {{nullptr, 0}, {garbage.data(), 0}, {garbage.data(), garbage.size()}};
    for (const auto& c : cases)
    {
        Texture2D* texture = objects.MakeTexture2D();
        // The start state differs from the expected one in size, format and mip flag, so a load
        // that left the texture untouched would fail each check below.
        ASSERT_TRUE(texture->InitTexture(16, 16, ARGB32, kTextureInitMipMap, 1));
        // Undecodable data still returns true: the placeholder picture counts as a completed load,
        // so a caller cannot detect bad input from the result.
        EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, c.data, c.size, false, false));
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetDataHeight(), 8);
        EXPECT_EQ(texture->GetTextureFormat(), RGB24);
        EXPECT_FALSE(texture->HasMipMap());
        EXPECT_EQ(Level0(*texture), std::vector<uint8_t>(kMissingImagePicture.begin(), kMissingImagePicture.end()));
        EXPECT_TRUE(texture->IsUploaded());
    }
}

TEST(TextureImageLoading, PNGBytesRestoreTheEncodedImage)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Image image(3, 2, RGBA32);
    for (int i = 0; i < 6; ++i)
    {
        // Stepping by i * 4 straight across both rows relies on rows of exactly 3 * 4 = 12 bytes
        // with no padding.
        uint8_t* p = image.GetImageData() + i * 4;
        // Each channel follows its own formula, so swapped channels show up. Pixel 1 is 40, 225,
        // 7, 120 and pixel 5 is 200, 105, 35, 200; no value leaves the byte range.
        p[0] = uint8_t(40 * i);
        p[1] = uint8_t(255 - 30 * i);
        p[2] = uint8_t(7 * i);
        p[3] = uint8_t(100 + 20 * i);
    }
    std::vector<uint8_t> png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(image, png));

    Texture2D* texture = objects.MakeTexture2D();
    // The 2x2 start size makes the width check below prove that the load resized the texture.
    ASSERT_TRUE(texture->InitTexture(2, 2, RGBA32, kTextureInitMipMap, 1));
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(*texture, png.data(), png.size(), false, false));
    // The source was RGBA32, but the decoded picture is stored alpha first, which is why the loop
    // below compares in the order p[3], p[0], p[1], p[2]. Pixel 1 must read 120, 40, 225, 7.
    ASSERT_EQ(texture->GetTextureFormat(), ARGB32);
    ASSERT_EQ(texture->GetDataWidth(), 3);
    EXPECT_TRUE(texture->HasMipMap()) << "the texture keeps its mip flag";
    const std::vector<uint8_t> pixels = Level0(*texture);
    // The same index is used on both sides, so row order is checked too: a vertical flip would put
    // pixel 3, with red 120, where pixel 0, with red 0, is expected.
    for (int i = 0; i < 6; ++i)
    {
        const uint8_t* p = image.GetImageData() + i * 4;
        EXPECT_EQ(std::vector<int>(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4),
                  (std::vector<int>{p[3], p[0], p[1], p[2]}))
            << i;
    }

    // A second picture of the same shape rewrites the storage in place.
    const uint8_t* storage = texture->GetRawImageData();
    // Only the last argument differs from the first load. It makes the texture give up its image
    // after the upload, so the pixels had to be compared before this call.
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(*texture, png.data(), png.size(), false, true));
    EXPECT_EQ(device.Device().uploads.back().texture, texture->GetTextureID());
    EXPECT_EQ(texture->GetRawImageData(), nullptr) << "marked non-readable: dropped after the upload";
    EXPECT_NE(storage, nullptr);
}

TEST(TexturePacking, Texture2DWorksAsInputAndAsAtlas)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* a = objects.MakeTexture2D();
    Texture2D* b = objects.MakeTexture2D();
    ASSERT_TRUE(a->InitTexture(8, 8, RGBA32, 0, 1));
    ASSERT_TRUE(b->InitTexture(4, 4, RGBA32, 0, 1));
    // Every byte of an input has one value, so the reordering from RGBA32 to ARGB32 cannot change
    // it, and a single byte read from the atlas tells which input it came from.
    std::memset(a->GetWritableImageData(), 10, a->GetImageDataSize());
    std::memset(b->GetWritableImageData(), 200, b->GetImageDataSize());
    // No InitTexture here: packing itself gives the atlas its size and format.
    Texture2D* atlas = objects.MakeTexture2D();
    PackableTexture* inputs[2] = {a, b};
    Rectf rects[2];
    ASSERT_TRUE(PackTextures(*atlas, 64, 2, inputs, rects, 0, true, false));
    EXPECT_EQ(atlas->GetTextureFormat(), ARGB32);
    EXPECT_TRUE(atlas->IsUploaded());
    ImageReference view;
    ASSERT_TRUE(atlas->GetWriteImageReference(&view, 0, 0));
    for (int i = 0; i < 2; ++i)
    {
        // The rectangles are fractions of the atlas, not pixels: 0.5 on an atlas 16 wide means
        // column 8. The check then reads one byte at that corner, where byte 1 of an ARGB32 pixel
        // is red.
        const int x = int(rects[i].x * float(atlas->GetDataWidth()));
        const int y = int(rects[i].y * float(atlas->GetDataHeight()));
        const uint8_t expected = i == 0 ? 10 : 200;
        EXPECT_EQ(view.GetRowPtr(y)[x * 4 + 1], expected) << i;
    }
}

TEST(TextureGlyphAtlas, DynamicFontGlyphsReachTheTextureOnBothPaths)
{
    ScopedCaps caps;
    for (bool keepsImages : {true, false})
    {
        SCOPED_TRACE(keepsImages ? "image kept" : "straight to the device");
        ScopedTextureDevice device;
        // This hook is process-wide and selects the path under test, so it is set before the
        // texture is made and put back at the end of each pass.
        GetGraphicsHooks().keepsTextureImages = keepsImages;
        ObjectScope objects;
        Texture2D* texture = objects.MakeTexture2D();
        Font* font = static_cast<Font*>(objects.Make(Font::kClassID));
        font->SetConvertCase(Font::kDynamicConvertCase);
        font->SetFontSize(16);
        // The font refers to its texture by instance id, not by pointer.
        font->SetTextureID(texture->GetInstanceID());
        // Depends on DejaVu Sans being installed at this path. Without it ReadFile hands over an
        // empty vector, and the test does not stop on this line.
        font->SetFontData(ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        font->AwakeFromLoad(kAwakeCreatedFromCode);
        const std::u16string text = u"Ag";
        // char16_t and uint16_t are distinct types, so the units are copied one by one instead of
        // casting the pointer.
        std::vector<uint16_t> units(text.begin(), text.end());
        ASSERT_TRUE(font->CacheFontForText(units.data(), int32_t(units.size()), 0, 0, {}));

        EXPECT_EQ(texture->GetTextureFormat(), Alpha8);
        EXPECT_GT(texture->GetDataWidth(), 0);
        EXPECT_TRUE(texture->IsUploaded());
        // Counts non-zero coverage bytes. With the image kept they are read from the texture;
        // otherwise the texture has no readable image and the recorded uploads are the only place
        // to find them.
        int glyphPixels = 0;
        if (keepsImages)
        {
            EXPECT_TRUE(texture->IsReadable());
            for (uint8_t v : Level0(*texture))
                glyphPixels += v != 0;
            EXPECT_EQ(device.Device().uploads.back().kind, RecordedUpload::k2D);
        }
        else
        {
            EXPECT_TRUE(texture->IsMadeUnreadable());
            for (const RecordedUpload& upload : device.Device().uploads)
            {
                // Only sub-rectangle uploads are counted; other kinds are passed over.
                if (upload.kind != RecordedUpload::kRect)
                    continue;
                EXPECT_EQ(upload.texture, texture->GetTextureID());
                EXPECT_EQ(upload.format, Alpha8);
                // Alpha8 takes one byte per pixel, so the rows must arrive tightly packed: a 10x12
                // rectangle carries exactly 120 bytes.
                EXPECT_EQ(upload.data.size(), size_t(upload.width * upload.height));
                for (uint8_t v : upload.data)
                    glyphPixels += v != 0;
            }
        }
        // A loose lower bound, so the test does not hang on exact rasterisation. On the direct
        // path a pixel uploaded twice is counted twice.
        EXPECT_GT(glyphPixels, 20) << "rendered glyph coverage reached the texture";
        objects.Destroy(font);
        GetGraphicsHooks().keepsTextureImages = false;
    }
}

TEST(TextureGlyphAtlas, DestroyedTextureReadsAsAnEmptyAtlas)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    ObjectScope objects;
    Texture2D* texture = objects.MakeTexture2D();
    // The id is saved first because the texture pointer must not be used after Destroy.
    const int32_t id = texture->GetInstanceID();
    FontGlyphAtlas* atlas = ResolveTextureGlyphAtlas(id);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->InitAlpha8(32, 16));
    EXPECT_EQ(atlas->GetDataWidth(), 32);
    int32_t rowBytes = 0;
    EXPECT_NE(atlas->GetWritableImage(rowBytes), nullptr);
    // One byte per pixel without padding makes the row as long as the width, 32.
    EXPECT_EQ(rowBytes, 32);
    objects.Destroy(texture);
    EXPECT_EQ(ResolveTextureGlyphAtlas(id), nullptr);
    // The atlas object is still called after its texture is gone, so it has to outlive it. It
    // answers with width 0, a refused InitAlpha8 and a null image, while a fresh lookup of the id
    // gives null.
    EXPECT_EQ(atlas->GetDataWidth(), 0);
    EXPECT_FALSE(atlas->InitAlpha8(8, 8));
    EXPECT_EQ(atlas->GetWritableImage(rowBytes), nullptr);
}

TEST(DefaultCursor, PlayerSettingsLoadedWithADeviceSetTheCursorRecord)
{
    ObjectScope objects;
    Texture2D* texture = objects.MakeTexture2D();
    auto* settings = static_cast<PlayerSettings*>(objects.Make(kClassIDPlayerSettings));
    settings->defaultCursor = texture->GetInstanceID();
    settings->cursorHotspot = Vector2f(3.0F, 5.0F);
    // The record is process-wide, so it is reset here to start from a known state and again at the
    // end for later tests.
    GetCursorRecord() = CursorRecord();

    // Without a device the load leaves the cursor alone.
    settings->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_FALSE(GetCursorRecord().changed);

    // The device is created halfway on purpose of the comparison: settings stay the same between
    // the two loads, so its presence alone explains the different result.
    ScopedTextureDevice device;
    settings->AwakeFromLoad(kAwakeLoadedFromDisk);
    const CursorRecord& record = GetCursorRecord();
    EXPECT_TRUE(record.changed);
    EXPECT_EQ(record.defaultTexture, texture->GetInstanceID());
    // Loading sets the current cursor along with the default one, and the hotspot likewise.
    EXPECT_EQ(record.currentTexture, texture->GetInstanceID());
    EXPECT_EQ(record.defaultHotspot, Vector2f(3.0F, 5.0F));
    EXPECT_EQ(record.currentHotspot, Vector2f(3.0F, 5.0F));
    GetCursorRecord() = CursorRecord();
}

TEST(DefaultCursor, TheConfiguredColorSpacePassesOnlyWithTheDevicesSRGBSupport)
{
    ScopedCaps caps;
    // Linear is requested both times and only this capability changes. Without sRGB support the
    // request falls back to gamma instead of failing.
    caps->hasSRGBReadWrite = false;
    EXPECT_EQ(DesiredColorSpace(kColorSpaceLinear), kColorSpaceGamma);
    caps->hasSRGBReadWrite = true;
    EXPECT_EQ(DesiredColorSpace(kColorSpaceLinear), kColorSpaceLinear);
}
