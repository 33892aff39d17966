/*
 * Samples and writes pixels straight in a caller's pixel block, keeping no state between calls.
 * Sampling turns (u, v) into four neighbouring pixels, brings each coordinate inside the image,
 * fetches the pixels as r, g, b, a bytes (through a decoded 4x4 block for DXT) and blends them as
 * floats. Writing finishes its checks before it touches a byte, then packs the colours channel by
 * channel. The two directions accept different formats: DXT and BGRA32 can be sampled but not
 * written, RGB565 can be written but not sampled.
 */
#include "Runtime/Image/PixelAccess.h"

#include "Runtime/Image/DXTDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"

#include <algorithm>
#include <cstddef>

namespace
{
const char* const kSampleFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
const char* const kWriteFormatMessage = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

// The int cast truncates towards zero, so a negative value is first moved down by almost one:
// -0.25 becomes about -1.25 and gives -1, which leaves the sampler a blend weight of 0.75.
int FloorToInt(float p)
{
    return p >= 0.0F ? int(p) : int(p - 0.99999994F);
}

// Maps a pixel coordinate that may lie outside the image to a valid index, by clamping to the edge
// pixels or by repeating the image.
int WrapCoordinate(int c, int size, bool clamp)
{
    if (clamp)
        return (c < 0 || size <= 0) ? 0 : std::min(c, size - 1);
    if (size == 0)
        return 0;
    // C++ division and remainder round towards zero, so a negative coordinate is lifted to zero or
    // above before the remainder is taken. With size 4, -5 gains (1 + 1) * 4 and becomes 3.
    if (c < 0)
        c += (1 - c / size) * size;
    return c % size;
}

bool IsDXT(int format)
{
    return format == DXT1 || format == DXT3 || format == DXT5;
}

// One uncompressed pixel as four bytes r, g, b, a; false for formats that cannot be sampled.
bool ReadPixelBytes(const uint8_t* data, int width, int format, int x, int y, uint8_t out[4])
{
    const int bytes = GetTextureFormatPixelBytes(format);
    // The offset is widened to ptrdiff_t before multiplying, so large images do not overflow int.
    const uint8_t* p = data + (ptrdiff_t(y) * width + x) * bytes;
    switch (format)
    {
    case Alpha8:
        out[0] = out[1] = out[2] = 255;
        out[3] = p[0];
        return true;
    case RGB24:
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = 255;
        return true;
    case RGBA32:
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = p[3];
        return true;
    case ARGB32:
        out[0] = p[1];
        out[1] = p[2];
        out[2] = p[3];
        out[3] = p[0];
        return true;
    case BGRA32:
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        out[3] = p[3];
        return true;
    default:
        return false;
    }
}

// Decodes the whole 4x4 block that holds the pixel and copies one entry, so neighbouring reads
// decode the same block again. A width of 10 has 3 blocks per row: pixel (5, 6) lies in block 1 *
// 3 + 1 = 4, at entry 2 * 4 + 1 = 9.
void ReadDXTPixel(const uint8_t* data, int width, int format, int x, int y, uint8_t out[4])
{
    const int blockBytes = format == DXT1 ? 8 : 16;
    const int blocksPerRow = (width + 3) / 4;
    const uint8_t* block = data + (ptrdiff_t(y / 4) * blocksPerRow + x / 4) * blockBytes;
    uint8_t pixels[16][4];
    DecodeDXTBlock(format, block, pixels);
    std::copy(pixels[(y & 3) * 4 + (x & 3)], pixels[(y & 3) * 4 + (x & 3)] + 4, out);
}

uint8_t ChannelToByte(float c)
{
    if (c < 0.0F)
        return 0;
    if (c > 1.0F)
        return 255;
    // Adding 0.5 before truncation rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return uint8_t(int(c * 255.0F + 0.5F));
}

// The same clamping and rounding as ChannelToByte for a field of any width, where maxValue is the
// largest value the field holds (31 for five bits).
uint32_t ChannelToBits(float c, int maxValue)
{
    if (c < 0.0F)
        return 0;
    if (c > 1.0F)
        return uint32_t(maxValue);
    return uint32_t(int(c * float(maxValue) + 0.5F));
}
} // namespace

void GetImagePixelBilinear(ColorRGBAf* color, const uint8_t* data, int width, int height, int format, int clamp,
                           float u, float v)
{
    if (data == nullptr || width <= 0 || height <= 0)
    {
        *color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
        return;
    }
    const float px = u * float(width);
    const float py = v * float(height);
    const int x0 = FloorToInt(px);
    const int y0 = FloorToInt(py);
    const float wx = px - float(x0);
    const float wy = py - float(y0);
    // Corner order is (x0, y0), (x0+1, y0), (x0, y0+1), (x0+1, y0+1); the blend below relies on
    // it. A width of 4 and u = 0.375 give px = 1.5, an even mix of columns 1 and 2.
    const int xs[4] = {x0, x0 + 1, x0, x0 + 1};
    const int ys[4] = {y0, y0, y0 + 1, y0 + 1};
    const bool clampMode = clamp != 0;

    uint8_t corners[4][4];
    if (IsDXT(format))
    {
        for (int i = 0; i < 4; ++i)
            ReadDXTPixel(data, width, format, WrapCoordinate(xs[i], width, clampMode),
                         WrapCoordinate(ys[i], height, clampMode), corners[i]);
    }
    else
    {
        for (int i = 0; i < 4; ++i)
        {
            // Support depends only on the format, so an unsupported one fails at the first corner
            // and is logged once per call.
            if (IsCompressedTextureFormat(format) ||
                !ReadPixelBytes(data, width, format, WrapCoordinate(xs[i], width, clampMode),
                                WrapCoordinate(ys[i], height, clampMode), corners[i]))
            {
                ZZ_LOG_ERROR("%s", kSampleFormatMessage);
                *color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
                return;
            }
        }
    }
    float out[4];
    for (int c = 0; c < 4; ++c)
    {
        const float s0 = corners[0][c] / 255.0F, s1 = corners[1][c] / 255.0F;
        const float s2 = corners[2][c] / 255.0F, s3 = corners[3][c] / 255.0F;
        // Blends along x within each of the two rows, then along y between them.
        out[c] = (s0 * (1.0F - wx) + s1 * wx) * (1.0F - wy) + (s2 * (1.0F - wx) + s3 * wx) * wy;
    }
    *color = ColorRGBAf(out[0], out[1], out[2], out[3]);
}

bool SetImagePixelBlock(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight,
                        int colorCount, const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ZZ_LOG_ERROR("%s", kWriteFormatMessage);
        return false;
    }
    if (blockWidth < 1 || blockHeight < 1)
    {
        ZZ_LOG_ERROR("Width and height must be positive");
        return false;
    }
    // The product is taken in 64 bits so that large block sizes cannot wrap and slip under
    // colorCount. Surplus colours are ignored.
    if (int64_t(blockWidth) * blockHeight > colorCount)
    {
        ZZ_LOG_ERROR("Array size must be at least width*height");
        return false;
    }
    // The far edges are also formed in 64 bits, since x + blockWidth could overflow int before the
    // bounds test.
    const int64_t right = int64_t(x) + blockWidth;
    const int64_t top = int64_t(y) + blockHeight;
    if (x < 0 || y < 0 || right < 0 || top < 0 || right > width || top > height)
    {
        ZZ_LOG_ERROR("Texture rectangle is out of bounds");
        return false;
    }
    if (format != Alpha8 && format != RGB24 && format != RGBA32 && format != ARGB32 && format != RGB565)
    {
        ZZ_LOG_ERROR("%s", kWriteFormatMessage);
        return false;
    }
    const int bytes = GetTextureFormatPixelBytes(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        uint8_t* row = data + (ptrdiff_t(y + j) * width + x) * bytes;
        for (int i = 0; i < blockWidth; ++i, row += bytes)
        {
            const ColorRGBAf& c = colors[ptrdiff_t(j) * blockWidth + i];
            switch (format)
            {
            case Alpha8:
                row[0] = ChannelToByte(c.a);
                break;
            case RGB24:
                row[0] = ChannelToByte(c.r);
                row[1] = ChannelToByte(c.g);
                row[2] = ChannelToByte(c.b);
                break;
            case RGBA32:
                row[0] = ChannelToByte(c.r);
                row[1] = ChannelToByte(c.g);
                row[2] = ChannelToByte(c.b);
                row[3] = ChannelToByte(c.a);
                break;
            case ARGB32:
                row[0] = ChannelToByte(c.a);
                row[1] = ChannelToByte(c.r);
                row[2] = ChannelToByte(c.g);
                row[3] = ChannelToByte(c.b);
                break;
            // Only RGB565 gets here, as the format check above refused the others. The word is
            // stored low byte first: pure red is 31 << 11 = 0xF800, written as 0x00, 0xF8.
            default:
            {
                const uint32_t word =
                    (ChannelToBits(c.r, 31) << 11) | (ChannelToBits(c.g, 63) << 5) | ChannelToBits(c.b, 31);
                row[0] = uint8_t(word);
                row[1] = uint8_t(word >> 8);
                break;
            }
            }
        }
    }
    return true;
}
