/*
 * Maps an engine texture format number to the OpenGL ES 3 formats used to upload it. The table is
 * built once, on first use, and is only read afterwards. A lookup returns a row by reference, and
 * the caller then passes that row to the internal format selection together with its sRGB wish.
 * Rows are either uploaded as they are, converted first to another row's format, or handed over as
 * compressed blocks.
 */
#include "Runtime/GfxDevice/opengles/gles30/TextureFormatTableGLES30.h"

#include "platform/egl/GLESApi.h"

#include <array>
#include <cstddef>

namespace
{
constexpr TextureFormatRowGLES30 Native(uint32_t internal, uint32_t srgb, uint32_t format, uint32_t type)
{
    return {TextureFormatKind::kNative, internal, srgb, format, type, 0};
}
// The fallback is itself an index into the table. The GL fields stay 0, so the fallback row has to
// be looked up before any format is selected.
constexpr TextureFormatRowGLES30 Converted(int fallback)
{
    return {TextureFormatKind::kConverted, 0, 0, 0, 0, fallback};
}
constexpr TextureFormatRowGLES30 Compressed(uint32_t internal, uint32_t srgb)
{
    return {TextureFormatKind::kCompressed, internal, srgb, 0, 0, 0};
}

constexpr uint32_t kAstcFormats[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR,   GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                      GL_COMPRESSED_RGBA_ASTC_6x6_KHR,   GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                      GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};

std::array<TextureFormatRowGLES30, kTextureFormatTableSizeGLES30> BuildTable()
{
    // Value-initialised, so numbers not assigned below, such as 14 to 29, equal the row returned
    // for an out-of-range format.
    std::array<TextureFormatRowGLES30, kTextureFormatTableSizeGLES30> t{};
    // Core OpenGL ES 3 has no sized alpha format, so the internal format is the unsized one and
    // must equal the transfer format.
    t[1] = Native(GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE);
    t[2] = Native(GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    t[3] = Native(GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE);
    t[4] = Native(GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE);
    t[5] = Converted(4);
    // 128-bit float pixels cannot be handed over as half floats: they are converted to
    // 32-bit RGBA like the OpenGL ES 2 device does.
    t[6] = Converted(4);
    t[7] = Native(GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    t[8] = Converted(3);
    t[9] = Native(GL_LUMINANCE, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE);
    t[10] = Compressed(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0x8C4C);  // GL_COMPRESSED_SRGB_S3TC_DXT1_EXT
    t[11] = Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0x8C4E); // GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT
    t[12] = Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0x8C4F); // GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT
    t[13] = Native(GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    t[30] = Compressed(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0);
    t[31] = Compressed(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0);
    t[32] = Compressed(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0);
    t[33] = Compressed(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0);
    // ETC1 data is a subset of ETC2 RGB.
    t[34] = Compressed(GL_COMPRESSED_RGB8_ETC2, 0);
    t[35] = Compressed(GL_ATC_RGB_AMD, 0);
    t[36] = Compressed(GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0);
    t[37] = Native(GL_BGRA_EXT, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    t[41] = Compressed(GL_COMPRESSED_R11_EAC, 0);
    t[42] = Compressed(GL_COMPRESSED_SIGNED_R11_EAC, 0);
    t[43] = Compressed(GL_COMPRESSED_RG11_EAC, 0);
    t[44] = Compressed(GL_COMPRESSED_SIGNED_RG11_EAC, 0);
    t[45] = Compressed(GL_COMPRESSED_RGB8_ETC2, 0);
    t[46] = Compressed(GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0);
    t[47] = Compressed(GL_COMPRESSED_RGBA8_ETC2_EAC, 0);
    for (int i = 0; i < 6; ++i)
    {
        // Two runs of six numbers share the same GL formats, since ASTC has no separate RGB enums:
        // for i = 2, both 50 and 56 become the 6x6 format.
        t[size_t(48 + i)] = Compressed(kAstcFormats[i], 0);
        t[size_t(54 + i)] = Compressed(kAstcFormats[i], 0);
    }
    return t;
}

const std::array<TextureFormatRowGLES30, kTextureFormatTableSizeGLES30>& Table()
{
    static const auto table = BuildTable();
    return table;
}
} // namespace

const TextureFormatRowGLES30& GetTextureFormatRowGLES30(int format)
{
    static const TextureFormatRowGLES30 none{};
    // The range is tested while the number is still signed; a negative one cast to size_t would
    // index far past the table.
    if (format < 0 || format >= kTextureFormatTableSizeGLES30)
        return none;
    return Table()[size_t(format)];
}

uint32_t SelectInternalFormatGLES30(const TextureFormatRowGLES30& row, bool srgb)
{
    // A row without an sRGB variant falls back to its linear format: with srgb set, row 4 gives
    // GL_SRGB8_ALPHA8 but row 7 still gives GL_RGB565.
    return srgb && row.srgbInternalFormat != 0 ? row.srgbInternalFormat : row.internalFormat;
}

const char* CompressedFormatFamilyName(int format)
{
    if (format >= 30 && format <= 33)
        return "PVRTC";
    if (format >= 10 && format <= 12)
        return "DXT";
    // Named after the source data, although row 34 uploads it with the ETC2 enum.
    if (format == 34)
        return "ETC1";
    if (format == 35 || format == 36)
        return "ATC";
    if (format >= 45 && format <= 47)
        return "ETC2";
    if (format >= 41 && format <= 44)
        return "EAC";
    return "UNKNOWN";
}
