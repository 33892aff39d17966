// Texture atlases: sizing, placement, shrinking, the choice of atlas format and the pixels
// or compressed blocks written into it, over in-memory stand-ins for textures.

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Image/TexturePackNode.h"
#include "Runtime/Image/TexturePacking.h"
#include "Runtime/Math/Rect.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace
{
// Plays both roles in these tests, input texture and atlas. The pixels live in one vector with the
// mip levels back to back, and the public fields record how the packer called it or steer what it
// answers.
class FakeTexture : public TextureAtlasTarget
{
public:
    FakeTexture(int width, int height, int format, bool mips, uint8_t fill, const char* name = "fake")
        : m_Width(width), m_Height(height), m_Format(format), m_Mips(mips), m_Name(name)
    {
        // Done in the body because CompleteSize reads the size, format and mip members, which have
        // to be set first.
        m_Data.assign(size_t(CompleteSize()), fill);
    }

    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetTextureFormat() const override { return m_Format; }
    bool HasMipMap() const override { return m_Mips; }
    int CountDataMipmaps() const override { return m_Mips ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1; }
    const uint8_t* GetRawImageData() const override { return m_NoData ? nullptr : m_Data.data(); }
    bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel) override
    {
        // Block formats have no bytes per row, so no row-based reference can be made for them; the
        // packer has to use the raw blocks or ExtractImage instead.
        if (m_NoData || IsCompressedTextureFormat(m_Format) || imageIndex != 0 || mipLevel >= CountDataMipmaps())
            return false;
        // Long, thin textures reach 0 on the short side before the chain ends, hence the lower
        // bound of 1. The reference points into m_Data after the earlier levels: level 1 of an 8x8
        // RGBA32 texture starts at byte 256. A later InitTexture refills the vector and can leave
        // such a reference dangling.
        const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel);
        *image = ImageReference(w, h, GetTextureFormatRowBytes(w, m_Format), m_Format,
                                m_Data.data() + CalculateMipMapsSize(m_Width, m_Height, m_Format, mipLevel));
        return true;
    }
    bool ExtractImage(ImageReference* image, int) override
    {
        ++extractCalls;
        // Ignores the stored blocks and paints one fixed colour, so decoded pixels are easy to
        // recognise in the atlas. It writes 4 bytes per pixel, so the target image must have a
        // 4-byte format.
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x)
                std::memcpy(image->GetRowPtr(y) + x * 4, extractColor, 4);
        return true;
    }
    const char* GetName() const override { return m_Name; }

    bool InitTexture(int width, int height, int format, int flags, int imageCount) override
    {
        ++initCalls;
        initFlags = flags;
        m_Width = width;
        m_Height = height;
        m_Format = format;
        // Bit 0 of the flags asks for mip maps. It must be applied before the buffer is sized,
        // since CompleteSize depends on it.
        m_Mips = (flags & 1) != 0;
        // Filled with 0xCD rather than 0, so a zero found later proves that the packer cleared
        // that byte.
        m_Data.assign(size_t(CompleteSize() * imageCount), 0xCD);
        return true;
    }
    uint8_t* GetWritableImageData() override { return m_Data.data(); }
    int GetCompleteImageSize() const override { return CompleteSize(); }
    int GetMaxTextureSize() const override { return maxTextureSize; }
    bool IsTextureFormatSupported(int format) const override { return supported.count(format) != 0; }
    void FinishPackedAtlas(bool rebuildMipMaps, bool makeNoLongerReadable) override
    {
        ++finishCalls;
        finishRebuilt = rebuildMipMaps;
        finishUnreadable = makeNoLongerReadable;
    }

    int CompleteSize() const
    {
        return m_Mips ? CalculateImageSizeWithMipMaps(m_Width, m_Height, m_Format)
                      : CalculateImageSize(m_Width, m_Height, m_Format);
    }
    // Addresses level 0 of an uncompressed texture. For a block format the bytes per pixel are 0
    // and it would return the start of the data for every position.
    const uint8_t* Pixel(int x, int y) const
    {
        return m_Data.data() + (size_t(y) * size_t(m_Width) + size_t(x)) * size_t(GetTextureFormatPixelBytes(m_Format));
    }
    std::vector<uint8_t>& Data() { return m_Data; }

    int maxTextureSize = 4096;
    // Holds no DXT format, yet the tests below still expect DXT atlases: keeping compressed blocks
    // does not depend on this set.
    std::set<int> supported = {ARGB32, ARGB4444, RGBA4444};
    uint8_t extractColor[4] = {1, 2, 3, 4};
    int extractCalls = 0, initCalls = 0, initFlags = -1, finishCalls = 0;
    bool finishRebuilt = false, finishUnreadable = false;
    // Makes the raw data null and refuses write references while size and format are still
    // reported, like a texture whose pixels cannot be read.
    bool m_NoData = false;

private:
    int m_Width, m_Height, m_Format;
    bool m_Mips;
    const char* m_Name;
    std::vector<uint8_t> m_Data;
};

TEST(TexturePackNode, SplitsKeepPaddingAndBlockAlignment)
{
    TexturePackNode aligned;
    aligned.SetRect(0, 0, 16, 16);
    // With block alignment a size of 5 occupies 8, the next multiple of 4.
    TexturePackNode* a = aligned.Insert(5, 5, 0, true);
    TexturePackNode* b = aligned.Insert(5, 5, 0, true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(0.0F, a->x);
    EXPECT_EQ(8.0F, b->x); // the sibling starts on a multiple of 4
    EXPECT_EQ(0.0F, b->y);

    TexturePackNode padded;
    padded.SetRect(0, 0, 16, 16);
    TexturePackNode* p = padded.Insert(4, 4, 2, false);
    TexturePackNode* q = padded.Insert(4, 4, 2, false);
    ASSERT_TRUE(p && q);
    // The padding is added to the size: 4 + 2 = 6 is where the neighbour starts.
    EXPECT_EQ(6.0F, q->x);
    EXPECT_EQ(nullptr, padded.Insert(20, 1, 0, false));
    // Drops the children but keeps the node's own rectangle, so a 16x16 insert fits again without
    // another SetRect.
    padded.Reset();
    EXPECT_FALSE(padded.first);
    EXPECT_NE(nullptr, padded.Insert(16, 16, 0, false));
}

TEST(TexturePacking, SingleTextureSizesTheAtlasFromItsArea)
{
    FakeTexture texture(100, 50, RGBA32, false, 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
        {
            uint8_t* p = texture.Data().data() + (y * 100 + x) * 4;
            p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 40;
        }
    FakeTexture atlas(1, 1, ARGB32, false, 0);
    PackableTexture* inputs[1] = {&texture};
    Rectf rect;
    // The area of 100 * 50 = 5000 pixels does not fit 64x64 = 4096, so the atlas becomes 128x64.
    // The rectangle is a fraction of that: 100 / 128 = 50 / 64 = 0.78125.
    ASSERT_TRUE(PackTextures(atlas, 2048, 1, inputs, &rect, 0, true, true));
    EXPECT_EQ(128, atlas.GetDataWidth());
    EXPECT_EQ(64, atlas.GetDataHeight());
    EXPECT_EQ(ARGB32, atlas.GetTextureFormat());
    EXPECT_EQ(Rectf(0, 0, 0.78125F, 0.78125F), rect);
    EXPECT_EQ(0, atlas.initFlags); // finish: nothing kept
    EXPECT_EQ(1, atlas.finishCalls);
    EXPECT_TRUE(atlas.finishRebuilt);
    EXPECT_TRUE(atlas.finishUnreadable);
    EXPECT_EQ(0, std::memcmp(atlas.Pixel(99, 49), "\x28\x0a\x14\x1e", 4)); // ARGB of the input
    // InitTexture left 0xCD here, so the zeros come from the packer.
    EXPECT_EQ(0, std::memcmp(atlas.Pixel(100, 0), "\0\0\0\0", 4));         // the rest is cleared
    EXPECT_EQ(0, std::memcmp(atlas.Pixel(0, 50), "\0\0\0\0", 4));
}

TEST(TexturePacking, DuplicatesShareARectAndNullsGetNone)
{
    FakeTexture a(16, 16, RGBA32, false, 0), b(8, 8, RGBA32, false, 0);
    FakeTexture atlas(1, 1, ARGB32, false, 0);
    PackableTexture* inputs[4] = {&a, nullptr, &b, &a};
    // Marker values: the slot of the null input must be overwritten with an empty rectangle, not
    // left as it was.
    Rectf rects[4] = {Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9)};
    ASSERT_TRUE(PackTextures(atlas, 2048, 4, inputs, rects, 0, false, false));
    EXPECT_EQ(rects[0], rects[3]);
    EXPECT_EQ(Rectf(0, 0, 0, 0), rects[1]);
    EXPECT_NE(rects[0], rects[2]);
    EXPECT_EQ(1, atlas.initCalls);
    // Without the finishing step the atlas is asked to keep its existing state, unlike the 0
    // passed when it is finished.
    EXPECT_EQ(kTextureInitKeepExisting, atlas.initFlags);
    EXPECT_EQ(0, atlas.finishCalls);
}

TEST(TexturePacking, OversizedTexturesAreHalvedToTheDeviceMaximum)
{
    FakeTexture wide(5000, 8, RGBA32, false, 200);
    FakeTexture atlas(1, 1, ARGB32, false, 0);
    // The smaller of the caller's limit of 4096 and the device's 1024 has to win.
    atlas.maxTextureSize = 1024;
    PackableTexture* inputs[1] = {&wide};
    Rectf rect;
    ASSERT_TRUE(PackTextures(atlas, 4096, 1, inputs, &rect, 0, false, false));
    EXPECT_EQ(1024, atlas.GetDataWidth());
    EXPECT_FLOAT_EQ(625.0F / 1024.0F, rect.width); // 5000 -> 2500 -> 1250 -> 625
    // Column 624 is the last of the 625 that the shrunken texture covers, and byte 1 is red in
    // ARGB32.
    EXPECT_EQ(200, atlas.Pixel(624, 0)[1]);        // scaled in, not dropped
}

TEST(TexturePacking, CompressedInputsKeepTheirBlocks)
{
    FakeTexture a(8, 8, DXT1, false, 0x11), b(8, 8, DXT1, false, 0x22);
    FakeTexture atlas(1, 1, ARGB32, false, 0);
    PackableTexture* inputs[2] = {&a, &b};
    Rectf rects[2];
    ASSERT_TRUE(PackTextures(atlas, 2048, 2, inputs, rects, 0, true, false));
    ASSERT_EQ(DXT1, atlas.GetTextureFormat());
    EXPECT_FALSE(atlas.finishRebuilt); // compressed atlases keep their levels
    ASSERT_EQ(16, atlas.GetDataWidth());
    ASSERT_EQ(8, atlas.GetDataHeight());
    // 16x8 DXT1 is 4x2 blocks; each texture fills a 2x2 block square at its rect.
    for (int t = 0; t < 2; ++t)
    {
        // The rectangle gives the position, so the test does not depend on which texture was
        // placed first. An x of 0.5 is pixel 8, which is block column 2.
        const int bx = int(rects[t].x * 16) / 4;
        const uint8_t expected = t == 0 ? 0x11 : 0x22;
        // The atlas has 4 blocks in a row at 8 bytes each, which gives the index (row * 4 + col) *
        // 8 + i.
        for (int row = 0; row < 2; ++row)
            for (int col = bx; col < bx + 2; ++col)
                for (int i = 0; i < 8; ++i)
                    EXPECT_EQ(expected, atlas.Data()[size_t((row * 4 + col) * 8 + i)]) << t;
    }

    // One DXT5 among them: a DXT5 atlas, the DXT1 blocks behind an opaque alpha block.
    FakeTexture c(8, 8, DXT5, false, 0x33);
    PackableTexture* mixed[2] = {&a, &c};
    // Packs into the atlas that is already DXT1, so the format must be chosen afresh from the
    // inputs.
    ASSERT_TRUE(PackTextures(atlas, 2048, 2, mixed, rects, 0, false, false));
    ASSERT_EQ(DXT5, atlas.GetTextureFormat());
    const int bx = int(rects[0].x * 16) / 4;
    // A DXT5 block is 16 bytes, 8 of alpha followed by 8 of colour; the colour half has the same
    // size as a whole DXT1 block and is taken over unchanged.
    const uint8_t* block = atlas.Data().data() + size_t(bx) * 16;
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(0xFF, block[i]);
        EXPECT_EQ(0x11, block[8 + i]);
    }
}

TEST(TexturePacking, AtlasFormatFollowsTheInputs)
{
    // Two 16-bit inputs with alpha stay at 16 bits while the device supports such a format:
    // ARGB4444 is preferred, then RGBA4444, then ARGB32. Other mixtures of formats here fall back
    // to ARGB32, as do DXT1 textures of which only one has mip maps.
    struct Case
    {
        int formatA, formatB;
        bool mipsA, mipsB;
        std::set<int> supported;
        int atlasFormat;
    } cases[] = {
        {ARGB4444, RGBA4444, false, false, {ARGB32, ARGB4444, RGBA4444}, ARGB4444},
        {ARGB4444, RGBA4444, false, false, {ARGB32, RGBA4444}, RGBA4444},
        {ARGB4444, RGBA4444, false, false, {ARGB32}, ARGB32},
        {ARGB4444, RGB565, false, false, {ARGB32, ARGB4444}, ARGB32},
        {DXT1, DXT1, true, false, {ARGB32}, ARGB32}, // mixed mip maps
        {DXT1, RGBA32, false, false, {ARGB32}, ARGB32},
    };
    for (const Case& c : cases)
    {
        FakeTexture a(8, 8, c.formatA, c.mipsA, 0), b(8, 8, c.formatB, c.mipsB, 0);
        FakeTexture atlas(1, 1, ARGB32, false, 0);
        atlas.supported = c.supported;
        PackableTexture* inputs[2] = {&a, &b};
        Rectf rects[2];
        ASSERT_TRUE(PackTextures(atlas, 2048, 2, inputs, rects, 0, false, false));
        EXPECT_EQ(c.atlasFormat, atlas.GetTextureFormat()) << c.formatA << " " << c.formatB;
    }

    // Compressed inputs of an uncompressed atlas are decoded through the texture.
    FakeTexture a(8, 8, DXT1, true, 0), b(8, 8, DXT1, false, 0);
    FakeTexture atlas(1, 1, ARGB32, false, 0);
    PackableTexture* inputs[2] = {&a, &b};
    Rectf rects[2];
    ASSERT_TRUE(PackTextures(atlas, 2048, 2, inputs, rects, 0, false, false));
    EXPECT_GT(a.extractCalls + b.extractCalls, 0);
    // ExtractImage painted the bytes 1, 2, 3, 4 as RGBA, so they appear in the ARGB32 atlas with
    // alpha first.
    EXPECT_EQ(0, std::memcmp(atlas.Pixel(int(rects[1].x * atlas.GetDataWidth()), 0), "\x04\x01\x02\x03", 4));
}

TEST(TexturePacking, ShrinksUntilTheTexturesFit)
{
    FakeTexture a(8, 8, RGBA32, false, 1), b(8, 8, RGBA32, false, 2), c(8, 8, RGBA32, false, 3);
    FakeTexture atlas(1, 1, ARGB32, false, 0);
    PackableTexture* inputs[3] = {&a, &b, &c};
    Rectf rects[3];
    // Three 8x8 textures need 192 pixels and the atlas may hold 64. At 6x6 they still need 108; at
    // 4x4 they need 48 and fit.
    ASSERT_TRUE(PackTextures(atlas, 8, 3, inputs, rects, 0, false, false));
    EXPECT_EQ(8, atlas.GetDataWidth());
    for (const Rectf& r : rects)
        EXPECT_EQ(0.5F, r.width); // 8 -> 6 -> 4
}

TEST(TexturePacking, GivesUpWhenNothingCanShrink)
{
    std::vector<FakeTexture> small;
    // The inputs are pointers into this vector, so it must not reallocate while it is being
    // filled.
    small.reserve(5);
    std::vector<PackableTexture*> inputs;
    for (int i = 0; i < 5; ++i)
    {
        small.emplace_back(4, 4, RGBA32, false, 0);
        inputs.push_back(&small.back());
    }
    FakeTexture atlas(1, 1, ARGB32, false, 0);
    std::vector<Rectf> rects(5, Rectf(7, 7, 7, 7));
    // Five 4x4 textures need 80 pixels in an atlas of at most 64, and textures this small are not
    // shrunk further, so the call has to fail instead of looping.
    EXPECT_FALSE(PackTextures(atlas, 8, 5, inputs.data(), rects.data(), 0, true, false));
    EXPECT_EQ(0, atlas.initCalls);
    EXPECT_EQ(0, atlas.finishCalls);
    // A failed pack leaves the caller's rectangles alone, just as it never initialises or finishes
    // the atlas.
    for (const Rectf& r : rects)
        EXPECT_EQ(Rectf(7, 7, 7, 7), r);
}

TEST(TexturePacking, CompressedInputWithoutDataIsReportedAndSkipped)
{
    FakeTexture a(8, 8, DXT1, false, 0x11, "Sprites"), b(8, 8, DXT1, false, 0x22);
    a.m_NoData = true;
    FakeTexture atlas(1, 1, ARGB32, false, 0);
    PackableTexture* inputs[2] = {&a, &b};
    Rectf rects[2];
    LogCapture log;
    // One unreadable input does not fail the whole pack: it still gets a rectangle, and the
    // message names the texture.
    ASSERT_TRUE(PackTextures(atlas, 2048, 2, inputs, rects, 0, false, false));
    EXPECT_TRUE(log.Contains("Could not read texture data for texture 'Sprites'. Make sure that Read/Write access is "
                             "enabled in the texture importer advanced settings"));
    const int bx = int(rects[0].x * 16) / 4;
    EXPECT_EQ(0, atlas.Data()[size_t(bx) * 8]); // left blank
}
} // namespace
