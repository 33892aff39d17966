/*
 * Turns pixel data in memory into levels of a GL texture. Whole 2D and cube uploads check the byte
 * count, choose one path for the format, bind the texture and then walk the mip chain from largest
 * to smallest, moving the source pointer on by each level's size in the source format. The level
 * uploaders name no texture: they write to whatever is bound on the target and expect byte-aligned
 * rows, so PrepareTexture has to run first. The bytes they report replace the texture's record in
 * the memory tracker; a sub-rectangle leaves that record alone, as it fills storage that already
 * exists.
 */
#include "Runtime/GfxDevice/opengles/gles30/detail/TextureUploadGLES30.h"

#include "Runtime/GfxDevice/opengles/TextureIdMapGLES.h"
#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/gles30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/TextureFormatTableGLES30.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/SoftwareDecompression.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// How the levels of one upload reach GL. The choice depends on the format and the device caps, not
// on the level, so a chain never mixes paths.
enum class UploadPath
{
    kPlain,
    kConverted,
    kCompressed,
    kDecompressed,
};

// Edge of a mip level, halved per level and never below 1: an edge of 5 gives 5, 2, 1, 1. The
// shift is capped at 31 because shifting a 32-bit int by its full width or more is undefined.
int LevelEdge(int size, int level)
{
    return std::max(size >> std::min(level, 31), 1);
}

// Next multiple of four, the edge of a 4x4 block grid: 5 gives 8 and 4 stays 4. The mask trick
// works only because four is a power of two.
int RoundUp4(int value)
{
    return (value + 3) & ~3;
}

// Colour spaces 1 and 2 both select the sRGB internal format; any other value uploads as linear.
bool IsSRGB(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

void PrintConversionWarning(int format)
{
    ConsolePrintf("WARNING: no native support for texture format %d, converting to %d!\n", format,
                  GetTextureFormatRowGLES30(format).fallback);
}

void PrintDecompressionWarning(int format)
{
    ConsolePrintf("WARNING: %s compressed texture format not supported, decompressing!\n",
                  CompressedFormatFamilyName(format));
}

// The range test comes first, since format indexes the caps table directly.
bool IsCompressedSupported(int format)
{
    return format >= 0 && format < kTexFormatCount && GetGraphicsCaps().supportsTextureFormat[format];
}

// Picks the path of a 2D or cube upload and prints its warning once.
UploadPath ChooseUploadPath(int format)
{
    const TextureFormatRowGLES30& row = GetTextureFormatRowGLES30(format);
    // Only a compressed format asks the caps table. Converted formats take their fallback whatever
    // the device reports, and all others go to GL as they are.
    if (row.kind == TextureFormatKind::kCompressed && !IsCompressedSupported(format))
    {
        PrintDecompressionWarning(format);
        return UploadPath::kDecompressed;
    }
    if (row.kind == TextureFormatKind::kConverted)
    {
        PrintConversionWarning(format);
        return UploadPath::kConverted;
    }
    return row.kind == TextureFormatKind::kCompressed ? UploadPath::kCompressed : UploadPath::kPlain;
}

// Both the 2D upload and each cube face come through here; target is the 2D target or a single
// face. The result is the sum of bytes sent, as counted by the chosen uploader.
int RunLevelUploader(UploadPath path, GLenum target, int format, bool srgb, int width, int height, int levels,
                     const uint8_t* data)
{
    switch (path)
    {
    case UploadPath::kConverted:
        return UploadConvertedLevels(target, format, srgb, width, height, levels, data,
                                     GetTextureFormatRowGLES30(format).fallback);
    case UploadPath::kCompressed: return UploadCompressedLevels(target, format, srgb, width, height, levels, data);
    case UploadPath::kDecompressed: return UploadDecompressedLevels(target, format, srgb, width, height, levels, data);
    case UploadPath::kPlain: break;
    }
    return UploadPlainLevels(target, format, srgb, width, height, levels, data);
}

// Looks the texture up (creating its GL name), binds it on unit 0 and sets byte unpacking.
void PrepareTexture(GfxDeviceGLES30& device, TextureID texture, int dimension)
{
    GetOrCreateGLTextureForID(texture);
    device.SetTexture(kShaderTypeFragment, 0, 0, texture, dimension, std::numeric_limits<float>::infinity());
    // Rows in the source data follow each other without padding. With GL's default alignment of 4,
    // a row of five 3-byte pixels would be read as 16 bytes instead of 15 and each later row would
    // shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// The needed size is 64-bit so that large dimensions do not wrap before the comparison. Surplus
// data is accepted; a shortfall is logged and the caller gives up the upload.
bool CheckDataSize(int64_t needed, int dataSize)
{
    if (needed <= int64_t(dataSize))
        return true;
    ZZ_LOG_ERROR("Texture data is %d bytes, %lld needed", dataSize, static_cast<long long>(needed));
    return false;
}

void TrackTextureMemory(TextureID texture, int bytes)
{
    // A repeated upload to the same id uses the same key, so the old record is dropped first and
    // the new size replaces it instead of adding to it.
    UnregisterExternalAllocation(TextureMemoryKeyGLES30(texture));
    // A negative count would become a huge size_t, hence the clamp to zero.
    RegisterExternalAllocation(TextureMemoryKeyGLES30(texture), size_t(std::max(bytes, 0)), nullptr, __FILE__,
                               __LINE__);
}

// Decodes one compressed block-aligned rectangle into rgba (rounded width x rounded height);
// a failure leaves zeros, never stale or uninitialised bytes.
bool DecompressInto(int format, int width, int height, const uint8_t* source, std::vector<uint8_t>& rgba)
{
    // The caller must have sized rgba for the rounded rectangle: 5x3 pixels decode to 8x4, which
    // is 128 bytes. The vector may be larger, and on failure only this leading part is cleared.
    const int roundedWidth = RoundUp4(width);
    const int roundedHeight = RoundUp4(height);
    const bool ok = DecompressTextureImage(format, width, height, source, roundedWidth, roundedHeight, rgba.data());
    if (!ok)
        std::fill(rgba.begin(), rgba.begin() + ptrdiff_t(roundedWidth) * roundedHeight * 4, uint8_t(0));
    return ok;
}

// Converts width x height pixels of format into the fallback format at scratch.
void ConvertPixels(const uint8_t* source, int format, int width, int height, int fallback, uint8_t* scratch)
{
    // The cast only satisfies the constructor's parameter type: this image serves as the source of
    // the blit. Both images use the row size of their own format, so scratch needs height rows of
    // the fallback format.
    ImageReference from(width, height, GetTextureFormatRowBytes(width, format), format, const_cast<uint8_t*>(source));
    ImageReference to(width, height, GetTextureFormatRowBytes(width, fallback), fallback, scratch);
    to.BlitImage(from);
}
} // namespace

// Bit 40 is set on top of the id, so id 5 gives 0x10000000005 and even id 0 gives a non-null key.
// The pointer is a label, not an address to read.
const void* TextureMemoryKeyGLES30(TextureID texture)
{
    return reinterpret_cast<const void*>((uintptr_t(1) << 40) | uintptr_t(texture));
}

// Also serves as the offset of level levelCount within a chain, which is how the 2D upload skips
// levels; zero levels give 0. At four bytes per pixel, three levels from 4x4 take 64 + 16 + 4 = 84
// bytes.
int64_t GetMipChainBytesGLES30(int format, int width, int height, int levelCount)
{
    int64_t total = 0;
    for (int level = 0; level < levelCount; ++level)
        total += CalculateImageSize64(LevelEdge(width, level), LevelEdge(height, level), format);
    return total;
}

// --- Level uploaders ---------------------------------------------------------------------------------

int UploadPlainLevels(uint32_t target, int format, bool srgb, int width, int height, int levelCount,
                      const uint8_t* data)
{
    const TextureFormatRowGLES30& row = GetTextureFormatRowGLES30(format);
    const GLint internal = GLint(SelectInternalFormatGLES30(row, srgb));
    int sent = 0;
    for (int level = 0; level < levelCount; ++level)
    {
        const int w = LevelEdge(width, level);
        const int h = LevelEdge(height, level);
        // GL copies the pixels during the call, so data can move on to the next level straight
        // away.
        glTexImage2D(target, level, internal, w, h, 0, row.pixelFormat, row.pixelType, data);
        const int bytes = CalculateImageSize(w, h, format);
        data += bytes;
        sent += bytes;
    }
    return sent;
}

int UploadCompressedLevels(uint32_t target, int format, bool srgb, int width, int height, int levelCount,
                           const uint8_t* data)
{
    const GLenum internal = SelectInternalFormatGLES30(GetTextureFormatRowGLES30(format), srgb);
    int sent = 0;
    for (int level = 0; level < levelCount; ++level)
    {
        const int w = LevelEdge(width, level);
        const int h = LevelEdge(height, level);
        // GL rejects a compressed level whose byte count does not fit its format and dimensions.
        // The same number therefore goes to GL and steps the source pointer.
        const int bytes = CalculateImageSize(w, h, format);
        glCompressedTexImage2D(target, level, internal, w, h, 0, bytes, data);
        data += bytes;
        sent += bytes;
    }
    return sent;
}

int UploadConvertedLevels(uint32_t target, int format, bool srgb, int width, int height, int levelCount,
                          const uint8_t* data, int fallbackFormat)
{
    const TextureFormatRowGLES30& row = GetTextureFormatRowGLES30(fallbackFormat);
    const GLint internal = GLint(SelectInternalFormatGLES30(row, srgb));
    // Sized for level 0 and reused down the chain, as no later level is larger.
    std::vector<uint8_t> scratch(size_t(GetTextureFormatRowBytes(width, fallbackFormat)) * size_t(height), 0);
    int sent = 0;
    for (int level = 0; level < levelCount; ++level)
    {
        const int w = LevelEdge(width, level);
        const int h = LevelEdge(height, level);
        ConvertPixels(data, format, w, h, fallbackFormat, scratch.data());
        glTexImage2D(target, level, internal, w, h, 0, row.pixelFormat, row.pixelType, scratch.data());
        // The source advances by its own format's size while sent counts fallback bytes. An 8x8
        // level going from 2 to 4 bytes per pixel steps data by 128 and adds 256.
        data += CalculateImageSize(w, h, format);
        sent += GetTextureFormatRowBytes(w, fallbackFormat) * h;
    }
    return sent;
}

int UploadDecompressedLevels(uint32_t target, int format, bool srgb, int width, int height, int levelCount,
                             const uint8_t* data)
{
    // The decoder's output is RGBA with 8 bits per channel whatever the source format, so the
    // format table is not consulted for the GL side.
    const GLint internal = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    std::vector<uint8_t> scratch(size_t(RoundUp4(width)) * size_t(RoundUp4(height)) * 4, 0);
    int sent = 0;
    for (int level = 0; level < levelCount; ++level)
    {
        const int w = LevelEdge(width, level);
        const int h = LevelEdge(height, level);
        // A level that fails to decode is still sent, as zeros, and the loop goes on. The chain
        // keeps all its levels, which GL needs to treat a mipmapped texture as complete.
        if (!DecompressInto(format, w, h, data, scratch))
            ZZ_LOG_ERROR("Decompressing level %d failed!", level);
        // The decoder writes whole 4x4 blocks: rows of the scratch are the rounded width.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, RoundUp4(w));
        // GL gets the true level size, not the rounded one. For a 5x3 level it reads five pixels
        // of each 8-pixel row, skips three and ignores the fourth row.
        glTexImage2D(target, level, internal, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
        // Row length is context state that outlives this call; left set, it would skew the next
        // upload that expects tightly packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        data += CalculateImageSize(w, h, format);
        // Counts the decoded block area, so a 5x3 level adds 8 * 4 * 4 = 128 bytes.
        sent += RoundUp4(w) * RoundUp4(h) * 4;
    }
    return sent;
}

// --- Uploads ----------------------------------------------------------------------------------------------

void UploadTexture2DGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, int dataSize, int width,
                           int height, int format, int mipCount, int skipMipLevels, int colorSpace)
{
    // Empty or null input returns before any GL call, leaving the texture as it was. The mipCount
    // test also keeps the clamp range below valid.
    if (width <= 0 || height <= 0 || mipCount < 1 || data == nullptr)
        return;
    // The whole chain must be present, including levels that will be skipped, because the pointer
    // steps over them.
    if (!CheckDataSize(GetMipChainBytesGLES30(format, width, height, mipCount), dataSize))
        return;
    const UploadPath path = ChooseUploadPath(format);
    PrepareTexture(device, texture, kTexDim2D);
    // At least one level remains: with four mips, a request to skip nine skips three, and a
    // negative request skips none.
    const int skipped = std::clamp(skipMipLevels, 0, mipCount - 1);
    data += GetMipChainBytesGLES30(format, width, height, skipped);
    const int levels = mipCount - skipped;
    // The first kept level becomes GL level 0. A 64x32 chain of seven levels with two skipped
    // starts at 16x8 and sends five, so the maximum level set below is 4.
    const int sent = RunLevelUploader(path, GL_TEXTURE_2D, format, IsSRGB(colorSpace), LevelEdge(width, skipped),
                                      LevelEdge(height, skipped), levels, data);
    // GL's default maximum level is far above any real chain. Without this limit, a chain that
    // stops before 1x1 would be incomplete under mipmapped filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    TrackTextureMemory(texture, sent);
}

// Overwrites a rectangle of one existing level, so the level must have been allocated by an
// earlier upload. The path is decided by the same tests as for a whole texture, which keeps the
// data compatible with the storage that upload created. mipLevel counts GL levels, after any
// skipped ones.
void UploadTextureSubData2DGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, int dataSize,
                                  int mipLevel, int x, int y, int width, int height, int format)
{
    if (width <= 0 || height <= 0 || data == nullptr)
        return;
    if (!CheckDataSize(CalculateImageSize64(width, height, format), dataSize))
        return;
    PrepareTexture(device, texture, kTexDim2D);
    const TextureFormatRowGLES30& row = GetTextureFormatRowGLES30(format);
    if (row.kind == TextureFormatKind::kCompressed && IsCompressedSupported(format))
    {
        // x and y go to GL unchanged. Block formats such as ETC2 accept offsets only at multiples
        // of four, so the caller has to supply block-aligned rectangles.
        glCompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.internalFormat,
                                  CalculateImageSize(width, height, format), data);
        return;
    }
    if (row.kind == TextureFormatKind::kCompressed)
    {
        PrintDecompressionWarning(format);
        std::vector<uint8_t> rgba(size_t(RoundUp4(width)) * size_t(RoundUp4(height)) * 4, 0);
        if (!DecompressInto(format, width, height, data, rgba))
            ZZ_LOG_ERROR("Decompressing texture data failed!");
        // Same row rule as for whole levels: the decoded rows are as wide as the rounded
        // rectangle, while GL takes only width pixels from each.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, RoundUp4(width));
        glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return;
    }
    if (row.kind == TextureFormatKind::kConverted)
    {
        PrintConversionWarning(format);
        // The pixels now have the fallback's layout, so its row, not the source format's,
        // describes them to GL.
        const TextureFormatRowGLES30& fallback = GetTextureFormatRowGLES30(row.fallback);
        std::vector<uint8_t> scratch(size_t(GetTextureFormatRowBytes(width, row.fallback)) * size_t(height), 0);
        ConvertPixels(data, format, width, height, row.fallback, scratch.data());
        glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, fallback.pixelFormat, fallback.pixelType,
                        scratch.data());
        return;
    }
    glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.pixelFormat, row.pixelType, data);
}

void UploadTextureCubeGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, int dataSize,
                             int faceDataSize, int edge, int format, int mipCount, int colorSpace)
{
    if (edge <= 0 || mipCount < 1 || data == nullptr || faceDataSize < 0)
        return;
    // Faces start faceDataSize bytes apart, but the last one needs only its own chain. With a
    // 64-byte chain and faces 80 bytes apart, 5 * 80 + 64 = 464 bytes are enough.
    const int64_t chain = GetMipChainBytesGLES30(format, edge, edge, mipCount);
    if (!CheckDataSize(std::max<int64_t>(int64_t(faceDataSize) * 5 + chain, chain), dataSize))
        return;
    // Faces closer together than one chain would overlap, and the small mips of one face would be
    // read from the start of the next.
    if (chain > faceDataSize)
    {
        ZZ_LOG_ERROR("Cubemap faces are %d bytes apart, %lld needed", faceDataSize, static_cast<long long>(chain));
        return;
    }
    const UploadPath path = ChooseUploadPath(format);
    PrepareTexture(device, texture, kTexDimCUBE);
    int sent = 0;
    // The six face targets are consecutive GL constants in the order +X, -X, +Y, -Y, +Z, -Z, and
    // the data must hold the faces in that order.
    for (int face = 0; face < 6; ++face)
        sent += RunLevelUploader(path, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), format, IsSRGB(colorSpace), edge,
                                 edge, mipCount, data + ptrdiff_t(face) * faceDataSize);
    // A parameter of the whole cube map, not of a face, so it is set once after the loop.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    TrackTextureMemory(texture, sent);
}

void UploadTexture3DGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, int dataSize, int width,
                           int height, int depth, int format, int mipCount)
{
    if (width <= 0 || height <= 0 || depth <= 0 || mipCount < 1 || data == nullptr)
        return;
    const TextureFormatRowGLES30& row = GetTextureFormatRowGLES30(format);
    const bool converted = row.kind == TextureFormatKind::kConverted;
    if (converted)
        PrintConversionWarning(format);
    PrepareTexture(device, texture, kTexDim3D);
    int sent = 0;
    // Compressed data is refused with a log line and no level is sent, so sent stays 0 and the
    // memory record becomes zero bytes.
    if (row.kind == TextureFormatKind::kCompressed)
    {
        ZZ_LOG_ERROR("Compressed 3D textures are not supported!");
    }
    else
    {
        // Depth halves along with width and height. At four bytes per pixel, 8x8x4 with three
        // levels needs 1024 + 128 + 16 = 1168 bytes.
        int64_t needed = 0;
        for (int level = 0; level < mipCount; ++level)
            needed += int64_t(GetTextureFormatRowBytes(LevelEdge(width, level), format)) * LevelEdge(height, level) *
                      LevelEdge(depth, level);
        if (!CheckDataSize(needed, dataSize))
            return;
        // Describes what GL receives: the fallback's row when converting, otherwise the format's
        // own.
        const TextureFormatRowGLES30& target = converted ? GetTextureFormatRowGLES30(row.fallback) : row;
        std::vector<uint8_t> scratch;
        // Allocated only when converting, and large enough for every slice of level 0, so it also
        // fits the smaller levels.
        if (converted)
            scratch.assign(size_t(GetTextureFormatRowBytes(width, row.fallback)) * size_t(height) * size_t(depth), 0);
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = LevelEdge(width, level);
            const int h = LevelEdge(height, level);
            const int d = LevelEdge(depth, level);
            const int sourceSlice = GetTextureFormatRowBytes(w, format) * h;
            const uint8_t* pixels = data;
            int bytes = sourceSlice * d;
            if (converted)
            {
                const int slice = GetTextureFormatRowBytes(w, row.fallback) * h;
                // The conversion works on 2D images, so a volume goes through slice by slice.
                // Source and scratch each step by their own slice size, which leaves the converted
                // slices packed as glTexImage3D reads them.
                for (int z = 0; z < d; ++z)
                    ConvertPixels(data + ptrdiff_t(z) * sourceSlice, format, w, h, row.fallback,
                                  scratch.data() + ptrdiff_t(z) * slice);
                pixels = scratch.data();
                bytes = slice * d;
            }
            glTexImage3D(GL_TEXTURE_3D, level, GLint(target.internalFormat), w, h, d, 0, target.pixelFormat,
                         target.pixelType, pixels);
            // Steps by the source size, not by bytes, which holds the fallback's size after a
            // conversion.
            data += ptrdiff_t(sourceSlice) * d;
            sent += bytes;
        }
    }
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    TrackTextureMemory(texture, sent);
}
