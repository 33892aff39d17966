/*
 * Gives each video frame a texture name that the engine can sample. Initializing picks one of two
 * paths, a texture cache where that is supported or a pair of plain textures, and sampling later
 * tells them apart by whether the cache pointer is set. The plain textures go through a
 * replaceable table of operations shared by all samplings, so the table in force at the end must
 * be able to delete what an earlier one generated. The last frame is held in cvImageBuffer, so its
 * pixels can still be read after the upload.
 */
#include "Classes/Zozez/CMVideoSampling.h"

#include "Classes/Zozez/CVTextureCache.h"
#include "Classes/Zozez/DisplayManager.h"
#include "Classes/Zozez/GlesHelper.h"
#include "platform/egl/GLESApi.h"

#include <cstring>
#include <utility>
#include <vector>

namespace
{
void GLGenerate(uint32_t names[2])
{
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    ZZ_GLES_CHECK();
    names[0] = textures[0];
    names[1] = textures[1];
}

void GLUpload(uint32_t name, const CoreVideo::PixelBuffer& frame)
{
    // OpenGL ES 2 cannot skip row padding: pack the rows first when there is any.
    const size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    const uint8_t* pixels = frame.bytes.data();
    std::vector<uint8_t> packed;
    // A frame 638 pixels wide with 2560 bytes per row holds 2552 bytes of pixels in each, so 8 are
    // dropped per row. The packed copy lives until the function returns, which is enough because
    // glTexImage2D reads the pixels before it returns.
    if (static_cast<size_t>(frame.bytesPerRow) != rowBytes)
    {
        packed.resize(rowBytes * static_cast<size_t>(frame.height));
        for (int32_t row = 0; row < frame.height; ++row)
            std::memcpy(packed.data() + rowBytes * row, frame.bytes.data() + static_cast<size_t>(frame.bytesPerRow) * row,
                        rowBytes);
        pixels = packed.data();
    }
    glBindTexture(GL_TEXTURE_2D, name);
    ZZ_GLES_CHECK();
    // The whole image is specified anew each time, so a frame of another size needs no separate
    // step.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width, frame.height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels);
    ZZ_GLES_CHECK();
}

// The default minifying filter expects mipmaps, and with only level 0 uploaded the texture would
// be incomplete without GL_LINEAR. OpenGL ES 2 also requires clamping for sizes that are not
// powers of two. Texture 0 is left bound afterwards.
void GLSetSampling(uint32_t name)
{
    glBindTexture(GL_TEXTURE_2D, name);
    ZZ_GLES_CHECK();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    ZZ_GLES_CHECK();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    ZZ_GLES_CHECK();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    ZZ_GLES_CHECK();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ZZ_GLES_CHECK();
    glBindTexture(GL_TEXTURE_2D, 0);
    ZZ_GLES_CHECK();
}

void GLDestroy(const uint32_t names[2])
{
    const GLuint textures[2] = {names[0], names[1]};
    glDeleteTextures(2, textures);
    ZZ_GLES_CHECK();
}

const VideoTextureOps kGLVideoTextureOps{&GLGenerate, &GLUpload, &GLSetSampling, &GLDestroy};
const VideoTextureOps* s_VideoTextureOps = &kGLVideoTextureOps;

bool RendersWithGLES()
{
    const int api = ZozezSelectedRenderingAPI();
    return api == apiOpenGLES2 || api == apiOpenGLES3;
}
} // namespace

// The pointer is kept, not the table's contents, so the caller's table must outlive its use here.
void SetVideoTextureOps(const VideoTextureOps* ops)
{
    s_VideoTextureOps = ops != nullptr ? ops : &kGLVideoTextureOps;
}

void CMVideoSamplingInitialize(CMVideoSampling* sampling)
{
    *sampling = CMVideoSampling{};
    if (CVTextureCacheSupported())
        sampling->cvTextureCache = MakeCVTextureCache();
    else
        s_VideoTextureOps->generate(sampling->glTex);
}

// The cache texture is let go before the cache it came from. Zeroing the names makes a second call
// skip the delete.
void CMVideoSamplingUninitialize(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    sampling->cvTextureCacheTexture.reset();
    sampling->cvTextureCache.reset();
    if (sampling->glTex[0] != 0 || sampling->glTex[1] != 0)
    {
        s_VideoTextureOps->destroy(sampling->glTex);
        sampling->glTex[0] = sampling->glTex[1] = 0;
    }
}

// With names {1, 2}, the first frame is uploaded into 2 and the pair becomes {2, 1}, so the next
// goes into 1 while the engine may still be drawing from 2. A null frame reports a size of 0x0 and
// uploads nothing.
intptr_t CMVideoSamplingSampleBuffer(CMVideoSampling* sampling, std::shared_ptr<const CoreVideo::PixelBuffer> frame,
                                     int32_t* width, int32_t* height)
{
    sampling->cvImageBuffer.reset();
    const int32_t w = frame ? frame->width : 0;
    const int32_t h = frame ? frame->height : 0;
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    intptr_t texture = 0;
    if (sampling->cvTextureCache)
    {
        // The previous cache texture is dropped first, so this sampling no longer holds it when
        // the cache is cleared and asked for a new one.
        sampling->cvTextureCacheTexture.reset();
        ClearCVTextureCache(sampling->cvTextureCache.get());
        sampling->cvTextureCacheTexture = MakeTextureFromCVImage(sampling->cvTextureCache.get(), frame.get(), w, h);
        texture = GetTextureFromCVTexture(sampling->cvTextureCacheTexture.get());
    }
    else
    {
        texture = sampling->glTex[1];
        if (frame)
            s_VideoTextureOps->upload(sampling->glTex[1], *frame);
        // The next frame goes into the other texture.
        std::swap(sampling->glTex[0], sampling->glTex[1]);
    }
    sampling->cvImageBuffer = std::move(frame);
    // These parameters are set through OpenGL ES calls by default, so the step is skipped under
    // Metal and when there is no texture name.
    if (RendersWithGLES() && texture != 0)
        s_VideoTextureOps->setSampling(static_cast<uint32_t>(texture));
    return texture;
}

intptr_t CMVideoSamplingLastSampledTexture(const CMVideoSampling* sampling)
{
    return GetTextureFromCVTexture(sampling->cvTextureCacheTexture.get());
}
