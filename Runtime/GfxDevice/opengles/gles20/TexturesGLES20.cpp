// Texture uploads of the OpenGL ES 2 device: format mapping, software fallbacks,
// decompression, mip levels beyond the size limit, and memory reporting.
#include "Runtime/GfxDevice/opengles/gles20/GfxDeviceGLES20.h"

#include "Runtime/GfxDevice/opengles/TextureIdMapGLES.h"
#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/gles20/detail/TextureUploadGLES20.h"
#include "foundation/Logging/LogAssert.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Moves texture pixels from caller memory into GL textures and keeps the memory report in step.
// The full 2D and cube uploads check the data size, find or create the GL name for the id, bind it
// to unit 0 and pass each face's tightly packed mip chain to UploadLevels. That walks the chain
// largest level first and hands each level to GL unchanged, converted or decompressed, as
// GetUploadFormatGLES2 decides. Sub-rectangle updates make the same format choice but need a
// texture that already exists. Memory reports are keyed by texture id, so a re-upload or delete
// must drop the old entry.
const void* TextureMemoryKey(TextureID id)
{
    return reinterpret_cast<const void*>((uintptr_t(1) << 40) | uintptr_t(id));
}

// Total bytes of mipCount levels from width x height.
size_t GetMipChainSize(int format, int width, int height, int mipCount)
{
    // Sides halve per level and stop at 1. With 4-byte pixels, 8x4 and 4 levels gives 8x4, 4x2,
    // 2x1 and 1x1: 43 pixels, 172 bytes. The upload methods take a total of 0 as an unsupported
    // format.
    size_t total = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        total += size_t(GetLevelSizeGLES2(format, std::max(width >> level, 1), std::max(height >> level, 1)));
    }
    return total;
}

bool IsSRGB(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

// Uploads the levels of one face; false when the upload had to stop.
bool UploadLevels(GLenum target, int sourceFormat, const UploadFormatGLES2& upload, const uint8_t* data, int width,
                  int height, int mipCount, int skipLevels, bool applySizeLimit, int colorSpace,
                  std::vector<uint8_t>& scratch)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int maxSize = target == GL_TEXTURE_2D ? caps.maxTextureSize : caps.maxCubeMapSize;
    // Skipping alone can't use up the whole chain: with 5 levels and a request to skip 9, skip
    // becomes 4 and the smallest level remains.
    const int skip = std::min(skipLevels, std::max(mipCount - 1, 0));
    int dropped = 0;
    const uint8_t* source = data;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = std::max(width >> level, 1);
        const int h = std::max(height >> level, 1);
        const int levelSize = GetLevelSizeGLES2(sourceFormat, w, h);
        const uint8_t* levelData = source;
        // Advance before the checks that may leave a level out, since its bytes are still in the
        // source and the next level starts after them.
        source += levelSize;
        if (level < skip)
            continue;
        // Oversized levels are left out rather than scaled, so the next smaller one takes their
        // place.
        if (applySizeLimit && maxSize > 0 && (w > maxSize || h > maxSize))
        {
            ++dropped;
            continue;
        }
        // GL levels must start at 0, so both kinds of omitted level are subtracted. For a width of
        // 8192, a limit of 2048 and skip 1, level 0 is skipped, level 1 (4096) is dropped and
        // level 2 (2048) becomes GL level 0.
        const GLint glLevel = level - skip - dropped;
        const uint8_t* pixels = levelData;
        if (upload.decompress)
        {
            TextureDecompressorGLES2 decompress = GetTextureDecompressorGLES2();
            // A side shorter than 4 is decompressed at 4, so a 2x1 level is unpacked as 4x4 and
            // then cropped.
            const int dw = std::max(w, 4);
            const int dh = std::max(h, 4);
            if (decompress == nullptr)
            {
                ZZ_LOG_ERROR("Texture format %d cannot be decompressed on this device; texture not uploaded",
                             sourceFormat);
                return false;
            }
            scratch.assign(size_t(dw) * size_t(dh) * 4, 0);
            if (!decompress(sourceFormat, dw, dh, levelData, levelSize, scratch.data()))
            {
                ZZ_LOG_ERROR("Texture format %d could not be decompressed; texture not uploaded", sourceFormat);
                return false;
            }
            // Keep the top-left w x h pixels of the decompressed block-aligned level.
            if (dw != w)
                for (int y = 0; y < h; ++y)
                    std::memmove(scratch.data() + size_t(y) * size_t(w) * 4, scratch.data() + size_t(y) * size_t(dw) * 4,
                                 size_t(w) * 4);
            // Packing in place works because rows move towards the front, top row first: for w = 2
            // and dw = 4, row 1 moves from byte 16 to byte 8, clear of the rows still to be read.
            // If only the height was padded, the wanted rows are already contiguous.
            pixels = scratch.data();
        }
        else if (upload.format != sourceFormat)
        {
            scratch.assign(size_t(w) * size_t(h) * size_t(std::max(GetPixelBytesGLES2(upload.format), 1)), 0);
            if (!ConvertPixelsGLES2(levelData, sourceFormat, w, h, scratch.data(), upload.format))
            {
                ZZ_LOG_ERROR("Format not supported: %u!", unsigned(sourceFormat));
                return false;
            }
            pixels = scratch.data();
        }

        // Looked up by the upload format, not the source format, because pixels may now point at
        // converted data.
        const TextureFormatGLES2& row = GetTextureFormatGLES2(upload.format);
        if (row.glFormat == 0)
        {
            ZZ_LOG_ERROR("Format not supported: %u!", unsigned(upload.format));
            return false;
        }
        if (upload.compressed)
        {
            uint32_t internalFormat = 0;
            int size = 0;
            GetCompressedUploadInfoGLES2(upload.format, IsSRGB(colorSpace), w, h, internalFormat, size);
            glCompressedTexImage2D(target, glLevel, internalFormat, w, h, 0, size, pixels);
        }
        else
        {
            // ES 2 expects the internal format and the pixel format to match, so an sRGB choice
            // normally replaces both.
            const GLenum format = IsSRGB(colorSpace) && row.srgbFormat != 0 ? row.srgbFormat : row.glFormat;
            // Apple's BGRA extension takes an RGBA internal format; the EXT one (Mesa) wants
            // BGRA on both sides.
            const GLint internalFormat = upload.format == 14 && QueryGLExtension("GL_APPLE_texture_format_BGRA8888")
                                             ? GLint(GL_RGBA)
                                             : GLint(format);
            glTexImage2D(target, glLevel, internalFormat, w, h, 0, format, row.pixelType, pixels);
        }
    }
    return true;
}
} // namespace

void GfxDeviceGLES20::RegisterNativeTexture(TextureID texture, intptr_t native)
{
    GfxDevice::RegisterNativeTexture(texture, native);
    SetGLTextureForID(texture, uint32_t(native));
}

void* GfxDeviceGLES20::GetNativeTexturePointer(TextureID texture)
{
    // The pointer value is the GL name itself, not an address, and must not be dereferenced.
    return reinterpret_cast<void*>(uintptr_t(GetGLTextureForID(texture)));
}

void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    GLuint name = GetGLTextureForID(texture);
    if (name == 0)
        return;
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    glDeleteTextures(1, &name);
    // Deleting a bound texture resets its bindings in the context to 0, and GL may hand the name
    // out again. The cached units must follow, or a new texture with the same name could look
    // already bound.
    for (TextureUnitStateGLES& unit : m_FF.units)
        if (unit.texture == name)
        {
            unit.texture = 0;
            unit.dimension = 0;
        }
    RemoveGLTextureForID(texture);
}

void GfxDeviceGLES20::UploadTexture2DGLES2(TextureID texture, int32_t dimension, const uint8_t* data,
                                           int32_t dataSize, int32_t width, int32_t height, int32_t format,
                                           int32_t mipCount, int32_t skipMipLevels, int32_t colorSpace)
{
    if (dimension != kTexDim2D)
    {
        ZZ_LOG_ERROR("Incorrect texture dimension! (dimension = %d)", dimension);
        return;
    }
    if (width <= 0 || height <= 0 || mipCount < 1)
        return;
    // Covers the whole chain, including levels that will be skipped, because UploadLevels still
    // steps through their bytes.
    const size_t needed = GetMipChainSize(format, width, height, mipCount);
    if (needed == 0)
    {
        ZZ_LOG_ERROR("Format not supported: %u!", unsigned(format));
        return;
    }
    // Never hand GL bytes the caller did not provide: a missing image uploads zeros, a
    // short one is refused.
    std::vector<uint8_t> zeros;
    if (data == nullptr)
    {
        zeros.assign(needed, 0);
        data = zeros.data();
    }
    else if (size_t(std::max(dataSize, 0)) < needed)
    {
        // A negative dataSize was counted as 0 in the test; cast straight to size_t it would
        // become huge and pass.
        ZZ_LOG_ERROR("Texture data is %d bytes, %zu needed; texture not uploaded", dataSize, needed);
        return;
    }
    GLuint name = GetGLTextureForID(texture);
    // Replacing an existing image on these drivers first waits for all earlier GL commands, so
    // draws using the old image have finished. The flag spares later uploads the same wait while
    // it stays set.
    if (name != 0 && GetGraphicsCaps().gles.oldDriver && !ReuploadThisFrame())
    {
        glFinish();
        SetReuploadFlag();
    }
    const UploadFormatGLES2 upload = GetUploadFormatGLES2(format);
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    if (name == 0)
        name = GetOrCreateGLTextureForID(texture);
    // Must follow the creation of the name, since the texture is passed by id. The GL calls below
    // act on whatever is bound here.
    SetTexture(kShaderTypeFragment, 0, 0, texture, kTexDim2D, 0.0f);
    // Rows have no padding. Under GL's default alignment of 4, a row of three 3-byte pixels would
    // be read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (GetGraphicsCaps().hasMipMaxLevel)
        glTexParameteri(GL_TEXTURE_2D, 0x813D /* GL_TEXTURE_MAX_LEVEL_APPLE */, mipCount - 1);
    std::vector<uint8_t> scratch;
    UploadLevels(GL_TEXTURE_2D, format, upload, data, width, height, mipCount, skipMipLevels, true, colorSpace, scratch);
    // The reported size is that of the source chain in the caller's format, before any conversion
    // or skipping.
    RegisterExternalAllocation(TextureMemoryKey(texture), needed, nullptr, __FILE__, __LINE__);
}

void GfxDeviceGLES20::UploadTextureSubData2DGLES2(TextureID texture, const uint8_t* data, int32_t dataSize,
                                                  int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                                  int32_t height, int32_t format, int32_t colorSpace)
{
    const GLuint name = GetGLTextureForID(texture);
    if (name == 0 || data == nullptr || width <= 0 || height <= 0)
        return;
    const size_t needed = size_t(GetLevelSizeGLES2(format, width, height));
    // Compressed formats are refused here even when the size fits; only whole-level uploads accept
    // them.
    if (needed == 0 || size_t(std::max(dataSize, 0)) < needed || IsCompressedFormatGLES2(format))
    {
        ZZ_LOG_ERROR("Texture sub-rectangle data does not match its size or format; not uploaded");
        return;
    }
    BindTextureUnit0(name, kTexDim2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The same choice as in the full upload, so the rectangle is converted to the format the
    // texture was stored in.
    const UploadFormatGLES2 upload = GetUploadFormatGLES2(format);
    const uint8_t* pixels = data;
    std::vector<uint8_t> scratch;
    if (upload.format != format)
    {
        scratch.assign(size_t(width) * size_t(height) * size_t(std::max(GetPixelBytesGLES2(upload.format), 1)), 0);
        if (!ConvertPixelsGLES2(data, format, width, height, scratch.data(), upload.format))
        {
            ZZ_LOG_ERROR("Format not supported: %u!", unsigned(format));
            return;
        }
        pixels = scratch.data();
    }
    const TextureFormatGLES2& row = GetTextureFormatGLES2(upload.format);
    // colorSpace has to agree with the full upload, because ES 2 requires this format to match the
    // texture's.
    const GLenum glFormat = IsSRGB(colorSpace) && row.srgbFormat != 0 ? row.srgbFormat : row.glFormat;
    // mipLevel goes to GL as is, so it counts from the first level uploaded: if two levels were
    // left out, GL level 0 holds source level 2.
    glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, glFormat, row.pixelType, pixels);
}

void GfxDeviceGLES20::UploadTextureCubeGLES2(TextureID texture, const uint8_t* data, int32_t dataSize,
                                             int32_t faceDataSize, int32_t size, int32_t format, int32_t mipCount,
                                             int32_t colorSpace)
{
    // Unlike the 2D upload, missing data leaves the texture untouched instead of filling it with
    // zeros.
    if (data == nullptr || size <= 0 || mipCount < 1)
        return;
    const size_t faceNeeded = GetMipChainSize(format, size, size, mipCount);
    // faceDataSize is the distance between faces and may exceed the chain. A 4x4 face with 3
    // levels of 4-byte pixels needs 84 bytes; a stride of 96 is accepted if dataSize is at least
    // 576.
    if (faceNeeded == 0 || faceDataSize < 0 || size_t(faceDataSize) < faceNeeded ||
        size_t(std::max(dataSize, 0)) < size_t(faceDataSize) * 6)
    {
        ZZ_LOG_ERROR("Cube texture data does not match its size or format; not uploaded");
        return;
    }
    GLuint name = GetGLTextureForID(texture);
    if (name != 0 && GetGraphicsCaps().gles.oldDriver && !ReuploadThisFrame())
    {
        glFinish();
        SetReuploadFlag();
    }
    const UploadFormatGLES2 upload = GetUploadFormatGLES2(format);
    if (name == 0)
        name = GetOrCreateGLTextureForID(texture);
    SetTexture(kShaderTypeFragment, 0, 0, texture, kTexDimCUBE, 0.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> scratch;
    // The six face targets have consecutive values, so the face index selects both target and data
    // offset. The first failure ends the loop, and scratch is shared so its storage can be reused.
    for (int face = 0; face < 6; ++face)
        if (!UploadLevels(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), format, upload, data + size_t(face) * size_t(faceDataSize),
                          size, size, mipCount, 0, false, colorSpace, scratch))
            break;
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    RegisterExternalAllocation(TextureMemoryKey(texture), faceNeeded * 6, nullptr, __FILE__, __LINE__);
}

void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                      uint32_t)
{
    ZZ_LOG_ERROR("3D textures are not supported by OpenGLES!");
}
