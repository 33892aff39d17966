/*
 * Routes one compressed level to the decoder for its format and reports whether the format and
 * size were accepted. DecompressTextureImage handles DXT itself and hands everything else to
 * DecompressPVRTCImage, which covers PVRTC and ETC2 and refuses the rest. A new format has to be
 * added both to CanDecompressTextureFormat and to the switch that calls its decoder, because the
 * first acts as a gate for the second.
 */
#include "Runtime/Image/SoftwareDecompression.h"

#include "Runtime/Image/DXTDecoder.h"
#include "Runtime/Image/ETC2Decoder.h"
#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
bool IsPowerOfTwo(int v)
{
    // v & (v - 1) clears the lowest set bit, so only a power of two leaves zero: 8 & 7 is 0, while
    // 12 & 11 is 8.
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace

bool CanDecompressTextureFormat(int format)
{
    switch (format)
    {
    case PVRTC_RGB2:
    case PVRTC_RGBA2:
    case PVRTC_RGB4:
    case PVRTC_RGBA4:
    case ETC2_RGB:
    case ETC2_RGBA1:
    case ETC2_RGBA8:
    case DXT1:
    case DXT3:
    case DXT5:
        return true;
    default:
        return false;
    }
}

bool DecompressPVRTCImage(int format, int width, int height, const uint8_t* src, int dstWidth, int dstHeight,
                          uint8_t* dst)
{
    if (!CanDecompressTextureFormat(format) || format == DXT1 || format == DXT3 || format == DXT5)
        return false;
    // An empty level counts as decoded. This precedes the power-of-two test, so an empty PVRTC
    // level succeeds too, while an unsupported format has already failed.
    if (width <= 0 || height <= 0)
        return true;
    switch (format)
    {
    case PVRTC_RGB2:
    case PVRTC_RGBA2:
    case PVRTC_RGB4:
    case PVRTC_RGBA4:
        // The block wrap-around arithmetic only holds for power-of-two sides.
        if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
            return false;
        // The 2-bit formats are 30 and 31 and the 4-bit ones 32 and 33, so the comparison relies
        // on that numbering. Decoders take the destination first, unlike the functions here.
        DecodePVRTCImage(dst, src, width, height, dstWidth, dstHeight, format <= PVRTC_RGBA2);
        return true;
    case ETC2_RGB:
        DecodeETC2RGBImage(dst, src, width, height, dstWidth, dstHeight);
        return true;
    case ETC2_RGBA1:
        DecodeETC2RGBA1Image(dst, src, width, height, dstWidth, dstHeight);
        return true;
    case ETC2_RGBA8:
        DecodeETC2RGBA8Image(dst, src, width, height, dstWidth, dstHeight);
        return true;
    default:
        return false;
    }
}

bool DecompressTextureImage(int format, int width, int height, const uint8_t* src, int dstWidth, int dstHeight,
                            uint8_t* dst)
{
    if (format != DXT1 && format != DXT3 && format != DXT5)
        return DecompressPVRTCImage(format, width, height, src, dstWidth, dstHeight, dst);
    // DXT never reaches DecompressPVRTCImage, so the empty-level rule is repeated here.
    if (width <= 0 || height <= 0)
        return true;
    if (format == DXT1)
        DecodeDXT1Image(dst, src, width, height, dstWidth, dstHeight);
    else if (format == DXT3)
        DecodeDXT3Image(dst, src, width, height, dstWidth, dstHeight);
    else
        DecodeDXT5Image(dst, src, width, height, dstWidth, dstHeight);
    return true;
}

bool DecompressPVRTCImage(int format, int width, int height, int /*mipLevel*/, const uint8_t* src, int dstWidth,
                          int dstHeight, uint8_t* dst)
{
    return DecompressPVRTCImage(format, width, height, src, dstWidth, dstHeight, dst);
}
