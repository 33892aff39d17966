#include "Runtime/GfxDevice/opengles/gles20/detail/TextureUploadGLES20.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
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
    TextureFormatGLES2 rows[60];
    FormatTable()
    {
        rows[1] = MakeFormat(GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE);
        rows[2] = MakeFormat(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        rows[3] = MakeFormat(GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE);
        rows[4] = MakeFormat(GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE);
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

const FormatTable& Table()
{
    static const FormatTable table;
    return table;
}

TextureDecompressorGLES2 g_Decompressor = nullptr;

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
    if (format >= 48 && format <= 53)
        return kSizes[format - 48];
    if (format >= 54 && format <= 59)
        return kSizes[format - 54];
    return 0;
}

float HalfToFloat(uint16_t h)
{
    const int sign = (h >> 15) & 1;
    const int exponent = (h >> 10) & 31;
    const int mantissa = h & 1023;
    float value;
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? 0.0f : 65504.0f;
    else
        value = std::ldexp(float(mantissa | 1024), exponent - 25);
    return sign ? -value : value;
}

uint8_t FloatToByte(float f)
{
    return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Reads one pixel of a source format as RGBA bytes.
bool ReadPixelRGBA(const uint8_t* p, int format, uint8_t out[4])
{
    switch (format)
    {
    case 1: out[0] = out[1] = out[2] = 255; out[3] = p[0]; return true;
    case 2: // ARGB4444, 16-bit word A high
    {
        const uint16_t v = uint16_t(p[0] | (p[1] << 8));
        out[3] = uint8_t(((v >> 12) & 15) * 17);
        out[0] = uint8_t(((v >> 8) & 15) * 17);
        out[1] = uint8_t(((v >> 4) & 15) * 17);
        out[2] = uint8_t((v & 15) * 17);
        return true;
    }
    case 3: out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; out[3] = 255; return true;
    case 4: std::memcpy(out, p, 4); return true;
    case 5: out[0] = p[1]; out[1] = p[2]; out[2] = p[3]; out[3] = p[0]; return true;
    case 6: // ARGB, four floats
    {
        float f[4];
        std::memcpy(f, p, 16);
        out[0] = FloatToByte(f[1]);
        out[1] = FloatToByte(f[2]);
        out[2] = FloatToByte(f[3]);
        out[3] = FloatToByte(f[0]);
        return true;
    }
    case 7:
    {
        const uint16_t v = uint16_t(p[0] | (p[1] << 8));
        out[0] = uint8_t(((v >> 11) & 31) * 255 / 31);
        out[1] = uint8_t(((v >> 5) & 63) * 255 / 63);
        out[2] = uint8_t((v & 31) * 255 / 31);
        out[3] = 255;
        return true;
    }
    case 8: out[0] = p[2]; out[1] = p[1]; out[2] = p[0]; out[3] = 255; return true;
    case 9: out[0] = out[1] = out[2] = p[0]; out[3] = p[1]; return true;
    case 13:
    {
        const uint16_t v = uint16_t(p[0] | (p[1] << 8));
        out[0] = uint8_t(((v >> 12) & 15) * 17);
        out[1] = uint8_t(((v >> 8) & 15) * 17);
        out[2] = uint8_t(((v >> 4) & 15) * 17);
        out[3] = uint8_t((v & 15) * 17);
        return true;
    }
    case 14: out[0] = p[2]; out[1] = p[1]; out[2] = p[0]; out[3] = p[3]; return true;
    case 17: // RGBA half
    {
        uint16_t h[4];
        std::memcpy(h, p, 8);
        for (int i = 0; i < 4; ++i)
            out[i] = FloatToByte(HalfToFloat(h[i]));
        return true;
    }
    default: return false;
    }
}

bool WritePixelRGBA(const uint8_t in[4], int format, uint8_t* p)
{
    switch (format)
    {
    case 1: p[0] = in[3]; return true;
    case 3: p[0] = in[0]; p[1] = in[1]; p[2] = in[2]; return true;
    case 4: std::memcpy(p, in, 4); return true;
    case 5: p[0] = in[3]; p[1] = in[0]; p[2] = in[1]; p[3] = in[2]; return true;
    case 7:
    {
        const uint16_t v = uint16_t(((in[0] >> 3) << 11) | ((in[1] >> 2) << 5) | (in[2] >> 3));
        p[0] = uint8_t(v & 255);
        p[1] = uint8_t(v >> 8);
        return true;
    }
    default: return false;
    }
}
} // namespace

const TextureFormatGLES2& GetTextureFormatGLES2(int format)
{
    static const TextureFormatGLES2 none;
    return format >= 0 && format < 60 ? Table().rows[format] : none;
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
    if (row.glFormat != 0 && format >= 0 && format < kTexFormatTableSize && caps.supportsTextureFormat[format])
    {
        result.format = format;
        result.compressed = IsCompressedFormatGLES2(format);
        return result;
    }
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
    if (format == 30 || format == 31)
        return (std::max(height, 8) * (width < 16 ? 32 : 2 * width) + 7) / 8;
    if (format == 32 || format == 33)
        return (std::max(height, 8) * (width < 8 ? 32 : 4 * width) + 7) / 8;
    if (const int block = BlockBytes(format))
        return ((width + 3) / 4) * ((height + 3) / 4) * block;
    if (const int astc = AstcBlockSize(format))
        return ((width + astc - 1) / astc) * ((height + astc - 1) / astc) * 16;
    return width * height * GetPixelBytesGLES2(format);
}

bool ConvertPixelsGLES2(const uint8_t* source, int sourceFormat, int width, int height, uint8_t* destination,
                        int destinationFormat)
{
    const int sourceBytes = GetPixelBytesGLES2(sourceFormat);
    const int destinationBytes = GetPixelBytesGLES2(destinationFormat);
    uint8_t probe[4] = {};
    if (sourceBytes == 0 || destinationBytes == 0 || !WritePixelRGBA(probe, destinationFormat, probe) ||
        !ReadPixelRGBA(source, sourceFormat, probe))
        return false;
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t rgba[4];
        ReadPixelRGBA(source + i * size_t(sourceBytes), sourceFormat, rgba);
        WritePixelRGBA(rgba, destinationFormat, destination + i * size_t(destinationBytes));
    }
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

bool ConvertRGBA32Rows(const uint8_t* rgba, int width, int height, GfxReadbackImage& image, int destX, int destY)
{
    const int bytes = GetPixelBytesGLES2(image.format);
    if (!IsReadbackFormatGLES2(image.format) || bytes == 0)
        return false;
    const int rowBytes = image.rowBytes > 0 ? image.rowBytes : image.width * bytes;
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = image.data + size_t(destY + y) * size_t(rowBytes) + size_t(destX) * size_t(bytes);
        for (int x = 0; x < width; ++x)
            WritePixelRGBA(rgba + (size_t(y) * size_t(width) + size_t(x)) * 4, image.format, row + size_t(x) * size_t(bytes));
    }
    return true;
}
