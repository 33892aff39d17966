/*
 * Expands S3TC blocks into RGBA pixels. The three image functions only choose a format for the
 * shared DecodeImage, which walks the blocks, has DecodeDXTBlock fill a 4 x 4 scratch block and
 * copies the part that lies inside the destination. Colour is decoded before alpha in each block,
 * because the colour step writes all four channels and the alpha step then replaces the fourth.
 */
#include "Runtime/Image/DXTDecoder.h"

#include "Runtime/Image/TextureFormat.h"

#include <cstddef>

namespace
{
// Building the value from single bytes makes the result independent of the host's byte order and
// of the block's alignment.
uint32_t ReadLE16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

uint32_t ReadLE32(const uint8_t* p)
{
    return ReadLE16(p) | (ReadLE16(p + 2) << 16);
}

// The top bits are repeated at the bottom so that the full range is reached: 31 becomes 248 + 7 =
// 255 and 0 stays 0.
void Expand565(uint32_t c, int out[3])
{
    const int r = int((c >> 11) & 31), g = int((c >> 5) & 63), b = int(c & 31);
    out[0] = (r << 3) | (r >> 2);
    out[1] = (g << 2) | (g >> 4);
    out[2] = (b << 3) | (b >> 2);
}

// The colour half of a block; DXT1 alone has the three-colour mode with transparent black.
void DecodeColorBlock(const uint8_t* block, bool allowThreeColor, uint8_t pixels[16][4])
{
    const uint32_t c0 = ReadLE16(block), c1 = ReadLE16(block + 2);
    int palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    // The order of the two stored colours is itself the mode switch; equal colours select the
    // three-colour mode.
    const bool fourColor = !allowThreeColor || c0 > c1;
    for (int c = 0; c < 3; ++c)
    {
        if (fourColor)
        {
            // Endpoints 255 and 0 give 170 and 85 here; the divisions round down.
            palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
            palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
        }
        else
        {
            palette[2][c] = (palette[0][c] + palette[1][c]) / 2;
            palette[3][c] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = fourColor ? 255 : 0;
    const uint32_t indices = ReadLE32(block + 4);
    for (int i = 0; i < 16; ++i)
    {
        // Pixel 0 uses the lowest two bits of the index word and pixel 15 the highest.
        const int* color = palette[(indices >> (2 * i)) & 3];
        for (int c = 0; c < 4; ++c)
            pixels[i][c] = uint8_t(color[c]);
    }
}

// Each byte holds two pixels, the even one in the low half. Multiplying by 17 spreads 0..15 over
// 0..255, so 8 becomes 136.
void DecodeExplicitAlpha(const uint8_t* block, uint8_t pixels[16][4])
{
    for (int i = 0; i < 16; ++i)
        pixels[i][3] = uint8_t(((block[i / 2] >> (4 * (i & 1))) & 15) * 17);
}

// The order of the endpoints picks the ramp. With 100 and 30 the six values between them are 90,
// 80, 70, 60, 50 and 40. With 0 and 50 there are only four, 10 to 40, and the last two entries are
// fixed at 0 and 255.
void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t pixels[16][4])
{
    const int a0 = block[0], a1 = block[1];
    int values[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
    if (a0 > a1)
    {
        for (int i = 1; i < 7; ++i)
            values[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (int i = 1; i < 5; ++i)
            values[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    // The 3-bit indices cross byte boundaries, so all 48 bits are gathered before any is read.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        pixels[i][3] = uint8_t(values[(bits >> (3 * i)) & 7]);
}

// width and height fix how many source blocks are read, partial ones included: width 5 means two
// blocks per row. dstWidth is both the clipping limit and the row pitch, so destination rows carry
// no padding. The source advances even for blocks that are clipped away entirely, which keeps
// later block rows in step.
void DecodeImage(int format, uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    const int blockBytes = format == DXT1 ? 8 : 16;
    const int blocksX = (width + 3) / 4;
    const int blocksY = (height + 3) / 4;
    uint8_t pixels[16][4];
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx, src += blockBytes)
        {
            DecodeDXTBlock(format, src, pixels);
            for (int y = 0; y < 4 && by * 4 + y < dstHeight; ++y)
                for (int x = 0; x < 4 && bx * 4 + x < dstWidth; ++x)
                {
                    uint8_t* out = dst + (ptrdiff_t(by * 4 + y) * dstWidth + bx * 4 + x) * 4;
                    for (int c = 0; c < 4; ++c)
                        out[c] = pixels[y * 4 + x][c];
                }
        }
    }
}
} // namespace

bool DecodeDXTBlock(int format, const uint8_t* block, uint8_t pixels[16][4])
{
    switch (format)
    {
    case DXT1:
        DecodeColorBlock(block, true, pixels);
        return true;
    case DXT3:
        // The alpha half occupies the first 8 bytes and the colour half the last 8.
        DecodeColorBlock(block + 8, false, pixels);
        DecodeExplicitAlpha(block, pixels);
        return true;
    case DXT5:
        DecodeColorBlock(block + 8, false, pixels);
        DecodeInterpolatedAlpha(block, pixels);
        return true;
    default:
        return false;
    }
}

void DecodeDXT1Image(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(DXT1, dst, src, width, height, dstWidth, dstHeight);
}

void DecodeDXT3Image(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(DXT3, dst, src, width, height, dstWidth, dstHeight);
}

void DecodeDXT5Image(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(DXT5, dst, src, width, height, dstWidth, dstHeight);
}
