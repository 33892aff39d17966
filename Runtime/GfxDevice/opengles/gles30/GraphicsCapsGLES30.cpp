/*
 * Fills the capability records for an OpenGL ES 3 context, which must be current when
 * InitGLES3Caps runs. The common GLES probe comes first, then the core entry points, then limits,
 * formats and flags, so later steps overwrite earlier ones. Extension strings are first gathered
 * into a plain struct, and ApplyGLES3FormatSupport turns that struct into the format tables
 * without calling GL. General results go to the caller's GraphicsCaps, and the flags for this
 * device go to one file-level record that GetGraphicsCapsGLES30 hands out by reference.
 */
#include "Runtime/GfxDevice/opengles/gles30/GraphicsCapsGLES30.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>

namespace
{
GraphicsCapsGLES30 g_CapsGLES30;

int GetIntegerGLES30(GLenum name)
{
    // Starts at zero because a query that GL rejects leaves the variable untouched; callers then
    // see 0, and several of them clamp it.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

template <typename Slot, typename Function>
void SetEntryPoint(Slot& slot, Function function)
{
    // The cast takes whatever pointer type the slot declares, so the compiler does not check that
    // the signatures match. Each pair has to be compared by hand when a slot is added.
    slot = reinterpret_cast<Slot>(function);
}

// OpenGL ES 3 has these in core; they replace whatever extension variants were found.
void UseCoreGLES3EntryPoints()
{
    GLESEntryPoints& ep = GetGLESEntryPoints();
    SetEntryPoint(ep.glGenQueries, &glGenQueries);
    SetEntryPoint(ep.glDeleteQueries, &glDeleteQueries);
    SetEntryPoint(ep.glBeginQuery, &glBeginQuery);
    SetEntryPoint(ep.glEndQuery, &glEndQuery);
    SetEntryPoint(ep.glGetQueryObjectuiv, &glGetQueryObjectuiv);
    // The program binary slots keep their OES names but receive the core functions, so code
    // calling through the table needs no separate path.
    SetEntryPoint(ep.glGetProgramBinaryOES, &glGetProgramBinary);
    SetEntryPoint(ep.glProgramBinaryOES, &glProgramBinary);
    SetEntryPoint(ep.glMapBufferRange, &glMapBufferRange);
    SetEntryPoint(ep.glUnmapBuffer, &glUnmapBuffer);
    SetEntryPoint(ep.glFlushMappedBufferRange, &glFlushMappedBufferRange);
    SetEntryPoint(ep.glRenderbufferStorageMultisample, &glRenderbufferStorageMultisample);
}
} // namespace

GraphicsCapsGLES30& GetGraphicsCapsGLES30()
{
    return g_CapsGLES30;
}

void ApplyGLES3FormatSupport(GraphicsCaps& caps, const GLES3FormatExtensions& ext)
{
    // Texture entries not assigned below keep the value the caller put there, unlike the render
    // texture table, which is cleared as a whole.
    bool* tf = caps.supportsTextureFormat;
    tf[2] = false;
    // The combined S3TC extension switches on all three entries; otherwise each depends on its own
    // flag. With only dxt1 set, entry 10 is true while 11 and 12 are false.
    tf[10] = ext.s3tc || ext.dxt1;
    tf[11] = ext.s3tc || ext.dxt3;
    tf[12] = ext.s3tc || ext.dxt5;
    tf[14] = ext.bgra8888;
    for (int f = 30; f <= 33; ++f)
        tf[f] = ext.pvrtc;
    tf[35] = tf[36] = ext.atc;
    tf[34] = true;
    for (int f = 41; f <= 47; ++f)
        tf[f] = true;
    for (int f = 48; f <= 59; ++f)
        tf[f] = ext.astc;

    bool* rt = caps.supportsRenderTextureFormat;
    // Cleared first so that an index in none of the lists stays unsupported, such as 10.
    std::fill(rt, rt + kRTFormatCount, false);
    for (int f : {0, 1, 3, 4, 5, 6, 7, 8, 16})
        rt[f] = true;
    // The full float extension wins when both are present; its list already contains 2, 13 and 15
    // from the half-float branch.
    if (ext.colorBufferFloat)
    {
        for (int f : {2, 9, 11, 12, 13, 14, 15})
            rt[f] = true;
    }
    else if (ext.colorBufferHalfFloat)
    {
        for (int f : {2, 13, 15})
            rt[f] = true;
    }
}

void InitGLES3Caps(GraphicsCaps& caps)
{
    // Must stay first, so that the values assigned below win over whatever the common probe
    // stored.
    InitCommonGLESCaps(caps);
    UseCoreGLES3EntryPoints();
    GraphicsCapsGLES& gles = caps.gles;
    GraphicsCapsGLES30& gles3 = g_CapsGLES30;
    // Back to the member defaults, so a second initialization inherits no flag. The object is
    // assigned in place, and references handed out earlier stay valid.
    gles3 = GraphicsCapsGLES30();

    // Never more than 11 attributes are reported: a driver answering 16 gives 11.
    gles.maxVertexAttribs = std::min(GetIntegerGLES30(GL_MAX_VERTEX_ATTRIBS), 11);
    gles.halfFloatType = GL_HALF_FLOAT;
    gles.hasBinaryProgramCache = InitBinaryProgramCache();
    gles.useUniformBlocks = true;
    gles.useHighpDefaultFSPrec = true;
    gles.maxSamples = std::max(GetIntegerGLES30(GL_MAX_SAMPLES), 1);
    caps.hasMultiSample = true;
    caps.shaderCaps = 30;
    caps.maxLights = 4;

    caps.hasAnisoFilter = IsGLExtensionSupported("GL_EXT_texture_filter_anisotropic");
    // The anisotropy limit is a valid query only with the extension; without it the level is 1,
    // meaning no anisotropy.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetIntegerGLES30(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
    // Held between 1 and 32, so a driver reporting 96 units gives 32. The three unit counts share
    // the result.
    const int units = std::clamp(GetIntegerGLES30(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 1, 32);
    caps.maxTexUnits = caps.maxTexCoords = caps.maxTexImageUnits = units;
    // At most four, matching the four colour slots that the framebuffer code walks.
    caps.maxMRTs = std::clamp(GetIntegerGLES30(GL_MAX_COLOR_ATTACHMENTS), 1, 4);
    caps.maxTextureSize = GetIntegerGLES30(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = GetIntegerGLES30(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    gles.maxRenderBufferSize = GetIntegerGLES30(GL_MAX_RENDERBUFFER_SIZE);
    caps.maxRenderTextureSize = gles.maxRenderBufferSize;
    caps.hasMipLevelBias = caps.hasMipMaxLevel = true;
    gles.hasBlendMinMax = true;

    GLES3FormatExtensions ext;
    ext.bgra8888 = IsGLExtensionSupported("GL_APPLE_texture_format_BGRA8888") ||
                   IsGLExtensionSupported("GL_EXT_texture_format_BGRA8888") ||
                   IsGLExtensionSupported("GL_IMG_texture_format_BGRA8888");
    ext.s3tc = IsGLExtensionSupported("GL_EXT_texture_compression_s3tc");
    ext.dxt1 = IsGLExtensionSupported("GL_EXT_texture_compression_dxt1");
    ext.dxt3 = IsGLExtensionSupported("GL_CHROMIUM_texture_compression_dxt3") ||
               IsGLExtensionSupported("GL_ANGLE_texture_compression_dxt3");
    ext.dxt5 = IsGLExtensionSupported("GL_CHROMIUM_texture_compression_dxt5") ||
               IsGLExtensionSupported("GL_ANGLE_texture_compression_dxt5");
    ext.pvrtc = IsGLExtensionSupported("GL_IMG_texture_compression_pvrtc");
    ext.atc = IsGLExtensionSupported("GL_AMD_compressed_ATC_texture") ||
              IsGLExtensionSupported("GL_ATI_texture_compression_atitc");
    ext.astc = IsGLExtensionSupported("GL_KHR_texture_compression_astc_ldr");
    ext.colorBufferFloat = IsGLExtensionSupported("GL_EXT_color_buffer_float");
    ext.colorBufferHalfFloat = IsGLExtensionSupported("GL_EXT_color_buffer_half_float");
    ApplyGLES3FormatSupport(caps, ext);

    caps.npot = caps.npotRT = kNPOTFull;
    caps.hasSRGBReadWrite = false;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.has3DTexture = true;
    caps.hasAutoMipMapGeneration = true;
    caps.hasNativeDepthTexture = caps.hasNativeShadowMap = true;
    caps.hasShadowCascades = true;
    caps.hasStencil = caps.hasStencilInDepthTexture = caps.hasTwoSidedStencil = true;
    gles.hasPackedDepthStencilTextures = gles.hasTwoSidedStencil = gles.hasHalfFloatVertices = true;
    gles.hasDrawBuffers = true;
    gles.hasDiscardFramebuffer = true;
    gles.hasMapbufferRange = true;
    gles.needsColorMaskWorkaround = false;
    gles.dropTrivialAlphaTest = false;
    gles.noGLBuffersForDynamicGeometry = false;

    gles3.maxUniformBlockSize = GetIntegerGLES30(GL_MAX_UNIFORM_BLOCK_SIZE);
    gles3.maxVertexUniformComponents = GetIntegerGLES30(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    gles3.orphanBuffersOnUpdate = false;
    // Adreno copies the orphan flag set just above, so it ends up false there and true on other
    // GPUs. The order of these two lines matters.
    gles3.mapBuffersForWriting = gles.isAdrenoGpu ? gles3.orphanBuffersOnUpdate : true;
    gles3.gpuSkinning = true;
    gles3.uniformBuffersForSkinning = !gles.isAdrenoGpu;
    gles3.maliEmulator = caps.rendererString.find("Mali OpenGL ES Emulator") != std::string::npos;
    gles3.clearAtFrameStart = true;
}
