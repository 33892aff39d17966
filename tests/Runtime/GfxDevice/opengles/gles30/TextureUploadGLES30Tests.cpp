// Texture uploads of the OpenGL ES 3 device: compressed formats the GPU lacks are
// decompressed level by level (never sending memory the decoder left unwritten),
// skipped levels, conversions with sRGB, 3D textures, sub-rectangles, short data, and
// the format table. Texels are read back through a framebuffer and compared with the
// image library's own decoding.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "Runtime/GfxDevice/opengles/gles30/TextureFormatTableGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/detail/TextureUploadGLES30.h"
#include "Runtime/Image/SoftwareDecompression.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// The standard fixes the sequence of `std::mt19937`, so the same count and seed give the same
// bytes on each run and a failing texel comparison can be repeated.
std::vector<uint8_t> RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(random() & 0xFF);
    return bytes;
}

// The image library's RGBA decoding of one level, cut to width x height.
std::vector<uint8_t> DecodeOnCPU(int format, int width, int height, const uint8_t* data)
{
    // The decoder is given whole 4 x 4 blocks, so both sides round up to a multiple of four: 2
    // becomes (2 + 3) & ~3 = 4, while 64 stays 64.
    const int roundedWidth = (width + 3) & ~3;
    const int roundedHeight = (height + 3) & ~3;
    std::vector<uint8_t> rgba(size_t(roundedWidth) * size_t(roundedHeight) * 4, 0);
    EXPECT_TRUE(DecompressTextureImage(format, width, height, data, roundedWidth, roundedHeight, rgba.data()));
    std::vector<uint8_t> cut;
    // Rows are cut one at a time because the decoded stride is the rounded width. For a 2 x 2
    // level, row 1 starts at byte 16, not 8, and only its first 8 bytes are kept.
    for (int y = 0; y < height; ++y)
        cut.insert(cut.end(), rgba.begin() + ptrdiff_t(y) * roundedWidth * 4,
                   rgba.begin() + ptrdiff_t(y) * roundedWidth * 4 + width * 4);
    return cut;
}

// Runs each test on a live GL context and puts the format support table back afterwards, so that a
// test can switch a format off and force the decompression path.
class TextureUploadGLES30Test : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(8, 8, MakeTestTempDir("gles30-textures"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
        // Copied once the context is running and before a test body can change a flag, so this is
        // the state TearDown restores.
        std::copy(std::begin(GetGraphicsCaps().supportsTextureFormat), std::end(GetGraphicsCaps().supportsTextureFormat),
                  m_SavedSupport);
    }
    void TearDown() override
    {
        // WithoutGPUSupport writes to the shared capabilities rather than to a copy, so without
        // this a format switched off here could stay off for later tests.
        std::copy(std::begin(m_SavedSupport), std::end(m_SavedSupport), GetGraphicsCaps().supportsTextureFormat);
        m_Gles.Stop();
    }

    // Call this before the upload that should be decompressed. The format indexes the table
    // directly, so it must be below kTexFormatCount.
    void WithoutGPUSupport(int format) { GetGraphicsCaps().supportsTextureFormat[format] = false; }

    // Level `level` of a 2D texture as RGBA bytes.
    std::vector<uint8_t> ReadLevel(TextureID texture, int level, int width, int height)
    {
        GLuint framebuffer = 0;
        // OpenGL ES 3.0 has no call that reads a texture level directly, so the level becomes the
        // colour attachment of a temporary framebuffer. Width and height must be those of the
        // level itself, not of level 0.
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               GLuint(m_Gles.Device().GetNativeTextureID(texture)), level);
        // Also catches a level that was never created, since attaching it leaves the framebuffer
        // incomplete.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        // The filler is not zero, so a read that writes nothing cannot pass for a level of zeros.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0xEE);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glDeleteFramebuffers(1, &framebuffer);
        // The framebuffer was bound with raw GL calls, and deleting a bound framebuffer leaves the
        // default binding in its place. The device has to bind its own target again before
        // anything else draws.
        m_Gles.Device().RebindActiveFramebuffer();
        return pixels;
    }

    GLint TextureParameter(TextureID texture, GLenum target, GLenum name)
    {
        // glGetTexParameteriv asks the texture bound to the target, so the texture is bound
        // through the device first, with the dimension that matches the target.
        m_Gles.Device().SetTexture(kShaderTypeFragment, 0, 0, texture, target == GL_TEXTURE_3D ? kTexDim3D : kTexDim2D,
                                   0.0f);
        // A failed query leaves the variable untouched, so -1 shows up as a mismatch in the
        // caller's comparison.
        GLint value = -1;
        glGetTexParameteriv(target, name, &value);
        return value;
    }

    GLES30TestContext m_Gles;
    bool m_SavedSupport[kTexFormatCount] = {};
};

// Nine levels run from 256 x 256 down to 1 x 1. Skipping two must move both the source offset and
// the size of the first uploaded level; a slip in either changes the texels compared below.
TEST_F(TextureUploadGLES30Test, UnsupportedPvrtcIsDecompressedAfterSkippedLevels)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    WithoutGPUSupport(33);
    const int64_t chain = GetMipChainBytesGLES30(33, 256, 256, 9);
    const std::vector<uint8_t> data = RandomBytes(size_t(chain), 7);
    const TextureID texture = device.CreateTextureID();
    LogCapture log;
    device.UploadTexture2D(texture, kTexDim2D, data.data(), int(data.size()), 256, 256, 33, 9, 0, 2, 0, 0);
    // The warning is expected once for the whole upload, although seven levels are decompressed.
    EXPECT_EQ(log.Count("WARNING: PVRTC compressed texture format not supported, decompressing!\n"), 1) << log.Text();
    EXPECT_FALSE(log.Contains("failed")) << log.Text();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Nine levels less the two skipped leave seven, numbered 0 to 6.
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 6);
    // Level 0 is the source's level 2 (64 x 64), the last level 1 x 1.
    const uint8_t* level2 = data.data() + GetMipChainBytesGLES30(33, 256, 256, 2);
    EXPECT_EQ(ReadLevel(texture, 0, 64, 64), DecodeOnCPU(33, 64, 64, level2));
    // The size follows from the arguments; the real check is the completeness test inside
    // ReadLevel, which needs level 6 to exist.
    EXPECT_EQ(ReadLevel(texture, 6, 1, 1).size(), 4u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    device.DeleteTexture(texture);
}

TEST_F(TextureUploadGLES30Test, LevelsTheDecoderCannotExpandUploadZerosNotLeftoverMemory)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    WithoutGPUSupport(48);
    // Two 8 x 8 ASTC 4x4 levels; the decoder has no ASTC.
    const std::vector<uint8_t> data = RandomBytes(size_t(GetMipChainBytesGLES30(48, 8, 8, 2)), 11);
    const TextureID texture = device.CreateTextureID();
    LogCapture log;
    device.UploadTexture2D(texture, kTexDim2D, data.data(), int(data.size()), 8, 8, 48, 2, 0, 0, 0, 0);
    // The family name is UNKNOWN because ASTC has no name of its own in
    // CompressedFormatFamilyName.
    EXPECT_EQ(log.Count("WARNING: UNKNOWN compressed texture format not supported, decompressing!\n"), 1);
    EXPECT_TRUE(log.Contains("Decompressing level 0 failed!")) << log.Text();
    EXPECT_TRUE(log.Contains("Decompressing level 1 failed!")) << log.Text();
    // The source bytes are random and ReadLevel's filler is 0xEE, so zeros here can only come from
    // what was uploaded.
    const std::vector<uint8_t> zeros(8 * 8 * 4, 0);
    EXPECT_EQ(ReadLevel(texture, 0, 8, 8), zeros);
    EXPECT_EQ(ReadLevel(texture, 1, 4, 4), std::vector<uint8_t>(4 * 4 * 4, 0));
    device.DeleteTexture(texture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A 2 x 2 level still decodes as a 4 x 4 block with 16-byte rows, while the level's own rows are 8
// bytes. If the block were uploaded as tightly packed rows, row 1 would show texels 2 and 3 of row
// 0.
TEST_F(TextureUploadGLES30Test, DecompressedLevelsNarrowerThanABlockKeepTheirRows)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    WithoutGPUSupport(45);
    const std::vector<uint8_t> data = RandomBytes(size_t(GetMipChainBytesGLES30(45, 2, 2, 1)), 3);
    const TextureID texture = device.CreateTextureID();
    LogCapture log;
    device.UploadTexture2D(texture, kTexDim2D, data.data(), int(data.size()), 2, 2, 45, 1, 0, 0, 0, 0);
    EXPECT_EQ(log.Count("WARNING: ETC2 compressed texture format not supported, decompressing!\n"), 1);
    EXPECT_EQ(ReadLevel(texture, 0, 2, 2), DecodeOnCPU(45, 2, 2, data.data()));
    device.DeleteTexture(texture);
}

TEST_F(TextureUploadGLES30Test, SubRectangleOfAnUnsupportedFormatIsDecompressed)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    WithoutGPUSupport(47);
    const std::vector<uint8_t> base = RandomBytes(size_t(GetMipChainBytesGLES30(47, 8, 8, 1)), 5);
    const TextureID texture = device.CreateTextureID();
    device.UploadTexture2D(texture, kTexDim2D, base.data(), int(base.size()), 8, 8, 47, 1, 0, 0, 0, 0);
    // One 4 x 4 block of this format takes 16 bytes, exactly the rectangle replaced below.
    const std::vector<uint8_t> block = RandomBytes(16, 6);
    // Capturing starts after the base upload, which decompresses too, so the count covers the
    // sub-rectangle alone.
    LogCapture log;
    device.UploadTextureSubData2D(texture, block.data(), int(block.size()), 0, 4, 0, 4, 4, 47, 0);
    EXPECT_EQ(log.Count("WARNING: ETC2 compressed texture format not supported, decompressing!\n"), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<uint8_t> pixels = ReadLevel(texture, 0, 8, 8);
    const std::vector<uint8_t> expected = DecodeOnCPU(47, 4, 4, block.data());
    // The rectangle starts at x = 4 in rows of eight texels: its row 1 begins at texel 8 + 4 = 12,
    // byte 48, while the decoded block's row 1 begins at byte 16.
    for (int y = 0; y < 4; ++y)
        EXPECT_TRUE(std::equal(expected.begin() + y * 16, expected.begin() + y * 16 + 16,
                               pixels.begin() + (y * 8 + 4) * 4))
            << "row " << y;
    device.DeleteTexture(texture);
}

TEST_F(TextureUploadGLES30Test, ConversionWarnsAndHonoursTheColourSpace)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    // Alpha comes first in each texel, and the last one has alpha 128, so an alpha that is merely
    // forced to 255 would be noticed.
    const uint8_t argb[16] = {255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 128, 100, 110, 120};
    const TextureID texture = device.CreateTextureID();
    LogCapture log;
    device.UploadTexture2D(texture, kTexDim2D, argb, 16, 2, 2, 5, 1, 0, 0, 0, 1);
    EXPECT_EQ(log.Count("WARNING: no native support for texture format 5, converting to 4!\n"), 1) << log.Text();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // An sRGB texture reads back its stored bytes: the RGBA order of the converted data.
    const std::vector<uint8_t> pixels = ReadLevel(texture, 0, 2, 2);
    const std::vector<uint8_t> expected = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 128};
    EXPECT_EQ(pixels, expected);
    using QueryLevel = void (*)(GLenum, GLint, GLenum, GLint*);
    // This query entered the core API with OpenGL ES 3.1, so it is looked up at run time and the
    // check is left out where it is absent.
    if (auto query = reinterpret_cast<QueryLevel>(GLES::GetProcAddress("glGetTexLevelParameteriv")))
    {
        // The query reads the bound texture, and ReadLevel only attached this one to a
        // framebuffer.
        device.SetTexture(kShaderTypeFragment, 0, 0, texture, kTexDim2D, 0.0f);
        GLint internal = 0;
        query(GL_TEXTURE_2D, 0, 0x1003 /* GL_TEXTURE_INTERNAL_FORMAT */, &internal);
        EXPECT_EQ(internal, GL_SRGB8_ALPHA8);
    }
    device.DeleteTexture(texture);
}

TEST_F(TextureUploadGLES30Test, ThreeDimensionalTexturesTakePlainDataAndRefuseCompressedData)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    // Two levels of four-byte texels: 2 x 2 x 2 takes 32 bytes and 1 x 1 x 1 takes 4, 36 in all.
    const std::vector<uint8_t> voxels = RandomBytes(2 * 2 * 2 * 4 + 4, 9);
    const TextureID plain = device.CreateTextureID();
    device.UploadTexture3D(plain, voxels.data(), int(voxels.size()), 2, 2, 2, 4, 2, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(TextureParameter(plain, GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL), 1);
    const TextureID compressed = device.CreateTextureID();
    LogCapture log;
    // A 4 x 4 DXT1 block needs only 8 of the 36 bytes, so the refusal is about the format and not
    // about short data.
    device.UploadTexture3D(compressed, voxels.data(), int(voxels.size()), 4, 4, 1, 10, 1, 0);
    EXPECT_TRUE(log.Contains("Compressed 3D textures are not supported!")) << log.Text();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    device.DeleteTexture(plain);
    device.DeleteTexture(compressed);
}

TEST_F(TextureUploadGLES30Test, DataShorterThanTheLevelsIsRefused)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    // As large as the biggest size passed below, so each stated size lies within real memory.
    uint8_t bytes[64] = {};
    struct Case
    {
        int format, width, height, mips, size;
        const char* message;
    };
    // The needed bytes count all levels: 4 x 4 RGBA with three levels is 64 + 16 + 4 = 84, so data
    // for level 0 alone is refused. The last case is a single byte short of four 16-byte blocks.
    const Case cases[] = {{4, 2, 2, 1, 8, "Texture data is 8 bytes, 16 needed"},
                          {4, 4, 4, 3, 64, "Texture data is 64 bytes, 84 needed"},
                          {47, 8, 8, 1, 63, "Texture data is 63 bytes, 64 needed"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // A new ID for each case, so a native ID of 0 cannot be affected by an earlier upload.
        const TextureID texture = device.CreateTextureID();
        LogCapture log;
        device.UploadTexture2D(texture, kTexDim2D, bytes, c.size, c.width, c.height, c.format, c.mips, 0, 0, 0, 0);
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_EQ(device.GetNativeTextureID(texture), 0) << "nothing was created";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(TextureFormatTableGLES30, RowsAndFamilies)
{
    struct Row
    {
        int format;
        TextureFormatKind kind;
        GLenum internal;
        // 0 stands for a row without an sRGB variant.
        GLenum srgb;
    };
    const Row rows[] = {{4, TextureFormatKind::kNative, GL_RGBA8, GL_SRGB8_ALPHA8},
                        {3, TextureFormatKind::kNative, GL_RGB8, GL_SRGB8},
                        {7, TextureFormatKind::kNative, GL_RGB565, 0},
                        {5, TextureFormatKind::kConverted, 0, 0},
                        {10, TextureFormatKind::kCompressed, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0x8C4C},
                        {34, TextureFormatKind::kCompressed, GL_COMPRESSED_RGB8_ETC2, 0},
                        {47, TextureFormatKind::kCompressed, GL_COMPRESSED_RGBA8_ETC2_EAC, 0},
                        {59, TextureFormatKind::kCompressed, GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0},
                        {20, TextureFormatKind::kNotUploadable, 0, 0},
                        {60, TextureFormatKind::kNotUploadable, 0, 0}};
    for (const Row& r : rows)
    {
        const TextureFormatRowGLES30& row = GetTextureFormatRowGLES30(r.format);
        EXPECT_EQ(row.kind, r.kind) << r.format;
        EXPECT_EQ(row.internalFormat, uint32_t(r.internal)) << r.format;
        // Asking for sRGB falls back to the plain format where there is no variant: format 7 still
        // gives GL_RGB565.
        EXPECT_EQ(SelectInternalFormatGLES30(row, true), uint32_t(r.srgb != 0 ? r.srgb : r.internal)) << r.format;
    }
    EXPECT_EQ(GetTextureFormatRowGLES30(8).fallback, 3);
    // Format 34 is named ETC1 here although its row above uploads as GL_COMPRESSED_RGB8_ETC2; ETC2
    // decoders also read ETC1 data.
    const struct
    {
        int format;
        const char* family;
    } families[] = {{30, "PVRTC"}, {12, "DXT"}, {34, "ETC1"}, {36, "ATC"}, {46, "ETC2"}, {43, "EAC"}, {50, "UNKNOWN"}};
    for (const auto& f : families)
        EXPECT_STREQ(CompressedFormatFamilyName(f.format), f.family) << f.format;
}

// ETC2 is part of core OpenGL ES 3.0, so formats 34 and 47 are supported with no extension at all,
// while DXT and ASTC depend on one. The same caps object goes through all three calls, so later
// calls must switch on what an earlier one left off.
TEST(TextureFormatTableGLES30, CompressedSupportFollowsExtensions)
{
    GraphicsCaps caps;
    GLES3FormatExtensions none;
    ApplyGLES3FormatSupport(caps, none);
    EXPECT_FALSE(caps.supportsTextureFormat[10]);
    EXPECT_FALSE(caps.supportsTextureFormat[48]);
    EXPECT_TRUE(caps.supportsTextureFormat[34]);
    EXPECT_TRUE(caps.supportsTextureFormat[47]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[kRTFormatARGBHalf]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatShadowMap]);
    GLES3FormatExtensions half;
    half.colorBufferHalfFloat = true;
    half.astc = true;
    ApplyGLES3FormatSupport(caps, half);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatARGBHalf]);
    // Half-float colour buffers do not imply full-float ones; each has its own extension flag.
    EXPECT_FALSE(caps.supportsRenderTextureFormat[kRTFormatARGBFloat]);
    EXPECT_TRUE(caps.supportsTextureFormat[59]);
    GLES3FormatExtensions full;
    full.colorBufferFloat = true;
    ApplyGLES3FormatSupport(caps, full);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatARGBFloat]);
    // The float extension must not switch on ARGB64 along with the float target.
    EXPECT_FALSE(caps.supportsRenderTextureFormat[kRTFormatARGB64]);
}
} // namespace
