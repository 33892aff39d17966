/*
 * Decides how each texture format reaches OpenGL ES 2 and does the CPU work when GL cannot take
 * the pixels as they are. A lookup starts at a fixed table of GL enums indexed by format number;
 * the device caps then settle whether the format goes up unchanged, is converted to a fallback, or
 * is decompressed to format 4. The size functions give the byte count of a level for either path.
 * Read-back runs the other way, from RGBA32 rows into a caller's image. The table is fixed once
 * built, so the replaceable decompressor pointer is the one piece of state that changes between
 * calls.
 */
#include "Runtime/GfxDevice/opengles/gles20/detail/TextureUploadGLES20.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/BlitterImage.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/SoftwareDecompression.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cstring>

namespace
{
// Leaving out the fallback stores -1, which GetUploadFormatGLES2 turns into format 4. Compressed
// rows pass 0 as type, since compressed uploads take no pixel type.
TextureFormatGLES2 MakeFormat(uint32_t gl, uint32_t srgb, uint32_t type, int fallback = -1)
{
    TextureFormatGLES2 f;
    f.glFormat = gl;
    f.srgbFormat = srgb;
    f.pixelType = type;
    f.fallback = fallback;
    return f;
}

struct FormatTable
{
    // The index is the texture format number. Rows not assigned below keep glFormat 0 and fallback
    // -1, so those formats are never uploaded directly.
    TextureFormatGLES2 rows[60];
    FormatTable()
    {
        rows[1] = MakeFormat(GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE);
        rows[2] = MakeFormat(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        rows[3] = MakeFormat(GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE);
        rows[4] = MakeFormat(GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE);
        // A zero glFormat with a fallback marks a format that is always converted first: 5 goes up
        // as 4, 8 as 3 and 9 as 1.
        rows[5] = MakeFormat(0, 0, 0, 4);
        rows[6] = MakeFormat(GL_RGBA, GL_SRGB_ALPHA_EXT, GL_HALF_FLOAT_OES, 4);
        rows[7] = MakeFormat(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        rows[8] = MakeFormat(0, 0, 0, 3);
        rows[9] = MakeFormat(0, 0, 0, 1);
        rows[10] = MakeFormat(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0x8C4C /* SRGB_S3TC_DXT1 */, 0);
        rows[11] = MakeFormat(GL_COMPRESSED_RGBA_S3TC_DXT3_ANGLE, 0x8C4E /* SRGB_ALPHA_S3TC_DXT3 */, 0);
        rows[12] = MakeFormat(GL_COMPRESSED_RGBA_S3TC_DXT5_ANGLE, 0x8C4F /* SRGB_ALPHA_S3TC_DXT5 */, 0);
        rows[13] = MakeFormat(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        rows[14] = MakeFormat(GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
        rows[30] = MakeFormat(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0);
        rows[31] = MakeFormat(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0);
        rows[32] = MakeFormat(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0);
        rows[33] = MakeFormat(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0);
        rows[34] = MakeFormat(GL_ETC1_RGB8_OES, 0, 0);
        rows[35] = MakeFormat(GL_ATC_RGB_AMD, 0, 0);
        rows[36] = MakeFormat(GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0);
    }
};

const FormatTable& TextureFormatTableGLES2()
{
    // Built on the first call and kept until exit, so references to its rows stay valid for
    // callers.
    static const FormatTable table;
    return table;
}

// The image decoders (PVRTC, ETC2, S3TC) with the source checked against the blocks the
// level needs, so a short level is refused instead of read past.
bool DecompressWithImageDecoders(int format, int width, int height, const uint8_t* source, int sourceSize,
                                 uint8_t* rgba)
{
    if (source == nullptr || rgba == nullptr || width <= 0 || height <= 0 || !CanDecompressTextureFormat(format))
        return false;
    const int blockBytes = GetTextureFormatBlockBytes(format);
    // Block formats round both sides up to whole 4x4 blocks: a 5x5 level with 8-byte blocks needs
    // 2 * 2 * 8 = 32 bytes. The 64-bit product keeps a large level from wrapping and passing the
    // size test below.
    const int64_t needed = blockBytes != 0 ? int64_t((width + 3) / 4) * ((height + 3) / 4) * blockBytes
                                           : CalculateImageSize64(width, height, format);
    if (needed <= 0 || int64_t(sourceSize) < needed)
        return false;
    // Any pixel the decoder leaves unwritten comes out as transparent black instead of stale
    // memory.
    std::memset(rgba, 0, size_t(width) * size_t(height) * 4);
    return DecompressTextureImage(format, width, height, source, width, height, rgba);
}

TextureDecompressorGLES2 g_Decompressor = &DecompressWithImageDecoders;

// Bytes per 4x4 block. Zero means the format is not sized this way, and GetLevelSizeGLES2 then
// goes on to its next rule.
int BlockBytes(int format)
{
    switch (format)
    {
    case 10: case 34: case 35: case 41: case 42: case 45: case 46: return 8;
    case 11: case 12: case 36: case 43: case 44: case 47: return 16;
    default: return 0;
    }
}

int AstcBlockSize(int format)
{
    static const int kSizes[6] = {4, 5, 6, 8, 10, 12};
    // Two runs of six formats share the same square block sizes, so 50 and 56 both give 6.
    if (format >= 48 && format <= 53)
        return kSizes[format - 48];
    if (format >= 54 && format <= 59)
        return kSizes[format - 54];
    return 0;
}

} // namespace

const TextureFormatGLES2& GetTextureFormatGLES2(int format)
{
    // Out-of-range formats get this default row, with glFormat 0 and fallback -1, so callers can
    // read the result without a check of their own.
    static const TextureFormatGLES2 none;
    return format >= 0 && format < 60 ? TextureFormatTableGLES2().rows[format] : none;
}

bool IsCompressedFormatGLES2(int format)
{
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}

UploadFormatGLES2 GetUploadFormatGLES2(int format)
{
    UploadFormatGLES2 result;
    const TextureFormatGLES2& row = GetTextureFormatGLES2(format);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The range test must come before the caps lookup, because format indexes that array. Both a
    // GL enum in the table and device support are needed for a direct upload.
    if (row.glFormat != 0 && format >= 0 && format < kTexFormatCount && caps.supportsTextureFormat[format])
    {
        result.format = format;
        result.compressed = IsCompressedFormatGLES2(format);
        return result;
    }
    // Format 9 ends here with fallback 1 and is converted; an unsupported format 34 has no
    // fallback, becomes 4 and is marked for decompression below.
    result.format = row.fallback >= 0 ? row.fallback : 4;
    result.compressed = false;
    if (IsCompressedFormatGLES2(format))
    {
        result.decompress = true;
        if (format >= 30 && format <= 33)
            ConsolePrintf("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (format >= 10 && format <= 12)
            ConsolePrintf("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format == 34)
            ConsolePrintf("WARNING: ETC texture format is not supported, decompressing texture\n");
        else if (format == 35 || format == 36)
            ConsolePrintf("WARNING: ATC texture format is not supported, decompressing texture\n");
    }
    return result;
}

void GetCompressedUploadInfoGLES2(int format, bool srgb, int width, int height, uint32_t& outInternalFormat,
                                  int& outSize)
{
    const TextureFormatGLES2& row = GetTextureFormatGLES2(format);
    // Formats without an sRGB variant, such as PVRTC and ETC1 here, use their linear enum even
    // when srgb is asked for.
    outInternalFormat = srgb && row.srgbFormat != 0 ? row.srgbFormat : row.glFormat;
    outSize = GetLevelSizeGLES2(format, width, height);
}

int GetPixelBytesGLES2(int format)
{
    switch (format)
    {
    case 1: return 1;
    case 2: case 7: case 9: case 13: return 2;
    case 3: case 8: return 3;
    case 4: case 5: case 14: return 4;
    case 6: return 16;
    case 17: return 8;
    default: return 0;
    }
}

int GetLevelSizeGLES2(int format, int width, int height)
{
    // PVRTC has a minimum size: at 2 bits per pixel the level counts as at least 16x8, so a 4x4
    // level takes (8 * 32 + 7) / 8 = 32 bytes. The 4-bit case below uses a minimum of 8x8, also 32
    // bytes.
    if (format == 30 || format == 31)
        return (std::max(height, 8) * (width < 16 ? 32 : 2 * width) + 7) / 8;
    if (format == 32 || format == 33)
        return (std::max(height, 8) * (width < 8 ? 32 : 4 * width) + 7) / 8;
    if (const int block = BlockBytes(format))
        return ((width + 3) / 4) * ((height + 3) / 4) * block;
    // ASTC blocks are 16 bytes whatever their footprint. A 10x10 level in 6x6 blocks rounds up to
    // 2 * 2 blocks, or 64 bytes.
    if (const int astc = AstcBlockSize(format))
        return ((width + astc - 1) / astc) * ((height + astc - 1) / astc) * 16;
    return width * height * GetPixelBytesGLES2(format);
}

bool ConvertPixelsGLES2(const uint8_t* source, int sourceFormat, int width, int height, uint8_t* destination,
                        int destinationFormat)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return false;
    // LumAlpha16 has no blitter descriptor; its only fallback is Alpha8, which keeps the alpha byte.
    if (sourceFormat == LumAlpha16 && destinationFormat == Alpha8)
    {
        const size_t count = size_t(width) * size_t(height);
        for (size_t i = 0; i < count; ++i)
            destination[i] = source[i * 2 + 1];
        return true;
    }
    // Both formats are checked before any image is built, so a refused pair leaves the destination
    // untouched.
    if (!HasPixelFormatDescriptor(sourceFormat) || !HasPixelFormatDescriptor(destinationFormat))
        return false;
    // The cast only satisfies the ImageReference constructor; this image serves as the blit
    // source.
    const ImageReference from(width, height, GetTextureFormatRowBytes(width, sourceFormat), sourceFormat,
                              const_cast<uint8_t*>(source));
    ImageReference to(width, height, GetTextureFormatRowBytes(width, destinationFormat), destinationFormat,
                      destination);
    to.BlitImage(from, kBlitModeNoScale);
    return true;
}

void SetTextureDecompressorGLES2(TextureDecompressorGLES2 decompressor)
{
    g_Decompressor = decompressor;
}

TextureDecompressorGLES2 GetTextureDecompressorGLES2()
{
    return g_Decompressor;
}

bool IsReadbackFormatGLES2(int format)
{
    return format == 1 || format == 3 || format == 4 || format == 5 || format == 7;
}

// Writes a width x height block into the image with its first pixel at destX, destY. Position and
// size are taken as given, so the caller must keep the rectangle inside the image.
bool ConvertRGBA32Rows(const uint8_t* rgba, int width, int height, GfxReadbackImage& image, int destX, int destY)
{
    const int bytes = GetPixelBytesGLES2(image.format);
    if (!IsReadbackFormatGLES2(image.format) || bytes == 0 || rgba == nullptr || image.data == nullptr)
        return false;
    // A rowBytes of 0 means tightly packed rows. For a 100-pixel-wide image in format 7 that is
    // 200 bytes, so destX 3 and destY 2 start at 2 * 200 + 3 * 2 = 406.
    const int rowBytes = image.rowBytes > 0 ? image.rowBytes : image.width * bytes;
    const ImageReference from(width, height, width * 4, RGBA32, const_cast<uint8_t*>(rgba));
    ImageReference to(width, height, rowBytes, image.format,
                      image.data + size_t(destY) * size_t(rowBytes) + size_t(destX) * size_t(bytes));
    to.BlitImage(from, kBlitModeNoScale);
    return true;
}
