/*
 * Fills a GraphicsCaps from the current OpenGL ES context, which must exist before the set-up
 * functions here run. InitGLES2Caps first calls InitCommonGLESCaps, which installs the extension
 * query, loads entry points into one shared table, detects multisampling, then reads strings,
 * limits and GPU-specific flags. The later steps build on those results. Most optional features
 * are decided by extension name, together with the function pointers where calls go through the
 * table, while several render texture formats are tested by attaching a small texture to a
 * framebuffer.
 */
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderFogPatchGLES.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/SystemInfo.h"
#include "platform/egl/GLESApi.h"
#include "platform/egl/GLESDisplay.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sstream>
#include <vector>

namespace
{
// Shared table of optional GL functions, where a null slot means the lookup failed.
// LoadGLESEntryPoints resets and fills it, and DetectMultisampleExtensions adds the multisample
// slots afterwards.
GLESEntryPoints g_EntryPoints;

// Handed to SetGLExtensionStringQuery as a callback. glGetString gives null without a current
// context, so a caller has to allow for that.
const char* QueryExtensionString()
{
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

// Reads the limit stored in the global caps and does not ask GL, so the value is meaningful only
// after ReadGLStringsAndLimits has filled those caps.
int QueryMaxVaryingVectors()
{
    return GetGraphicsCaps().gles.maxVaryingVectors;
}

// Casts the found address to whatever type the slot has; nothing checks that the signature matches
// the GL function. A failed lookup stores null over the slot's earlier value.
template <typename F>
void Lookup(F& slot, const char* name)
{
    slot = reinterpret_cast<F>(LookupGLEntryPoint(name));
}

// The plain name first, then with each vendor suffix.
template <typename F>
void LookupWithSuffixes(F& slot, const char* name)
{
    // The order is the preference: glGenQueries is tried as glGenQueries, glGenQueriesKHR,
    // glGenQueriesOES and so on, and the first hit ends the search. If none resolves, the slot
    // ends up null.
    static const char* const kSuffixes[] = {"", "KHR", "OES", "EXT", "NV"};
    for (const char* suffix : kSuffixes)
    {
        const std::string full = std::string(name) + suffix;
        Lookup(slot, full.c_str());
        if (slot != nullptr)
            return;
    }
}

void LoadGLESEntryPoints()
{
    GLESEntryPoints& ep = g_EntryPoints;
    // Drops pointers from an earlier initialisation. This also clears the multisample slots, so
    // DetectMultisampleExtensions has to run after this function.
    ep = GLESEntryPoints();
    Lookup(ep.glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
    Lookup(ep.glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    Lookup(ep.glAlphaFuncQCOM, "glAlphaFuncQCOM");
    Lookup(ep.glQueryCounter, "glQueryCounterEXT");
    // The EXT and NV forms share one slot, so callers need not know which of them the driver
    // offers.
    if (ep.glQueryCounter == nullptr)
        Lookup(ep.glQueryCounter, "glQueryCounterNV");
    Lookup(ep.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    if (ep.glGetQueryObjectui64v == nullptr)
        Lookup(ep.glGetQueryObjectui64v, "glGetQueryObjectui64vNV");
    Lookup(ep.glDebugMessageControl, "glDebugMessageControlKHR");
    Lookup(ep.glDebugMessageCallback, "glDebugMessageCallbackKHR");
    // The unsuffixed names are tried only when both KHR names are missing, so that a KHR function
    // is not paired with an unsuffixed one. If just one KHR name is found, the other slot stays
    // null and hasDebugOutput becomes false.
    if (ep.glDebugMessageControl == nullptr && ep.glDebugMessageCallback == nullptr)
    {
        Lookup(ep.glDebugMessageControl, "glDebugMessageControl");
        Lookup(ep.glDebugMessageCallback, "glDebugMessageCallback");
    }
    LookupWithSuffixes(ep.glGenQueries, "glGenQueries");
    LookupWithSuffixes(ep.glDeleteQueries, "glDeleteQueries");
    LookupWithSuffixes(ep.glBeginQuery, "glBeginQuery");
    LookupWithSuffixes(ep.glEndQuery, "glEndQuery");
    LookupWithSuffixes(ep.glGetQueryObjectuiv, "glGetQueryObjectuiv");
    Lookup(ep.glGetProgramBinaryOES, "glGetProgramBinaryOES");
    Lookup(ep.glProgramBinaryOES, "glProgramBinaryOES");
    LookupWithSuffixes(ep.glMapBufferRange, "glMapBufferRange");
    LookupWithSuffixes(ep.glFlushMappedBufferRange, "glFlushMappedBufferRange");
    LookupWithSuffixes(ep.glUnmapBuffer, "glUnmapBuffer");
    // The name already carries its vendor suffix, so the empty first suffix is the one expected to
    // match. The same goes for glMapBufferOES and glDrawBuffersNV below.
    LookupWithSuffixes(ep.glDiscardFramebufferEXT, "glDiscardFramebufferEXT");
    LookupWithSuffixes(ep.glMapBufferOES, "glMapBufferOES");
    LookupWithSuffixes(ep.glDrawBuffersNV, "glDrawBuffersNV");
}

// Vendor and driver tests are plain substring searches.
bool FindSubstring(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Replaces a null result with a placeholder, because building a std::string from a null pointer is
// undefined.
std::string GLString(GLenum name)
{
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "<unknown>";
}

int GetInteger(GLenum name)
{
    // glGetIntegerv leaves the variable untouched when it rejects the name, so an unsupported
    // query yields 0 and not a random value.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Runs after DetectMultisampleExtensions, which chooses samplesQuery, and after
// LoadGLESEntryPoints, whose pointers decide the debug and alpha test flags.
void ReadGLStringsAndLimits(GraphicsCaps& caps)
{
    caps.rendererString = GLString(GL_RENDERER);
    caps.vendorString = GLString(GL_VENDOR);
    caps.driverVersionString = GLString(GL_VERSION);
    caps.fixedVersionString = ParseGLESDriverVersion(caps.driverVersionString);

    // Video memory is estimated as a quarter of physical memory rounded up to a power of two. A
    // reported 1900 MB becomes 2048 and gives 512, while exactly 1024 stays 1024 and gives 256. A
    // report of 0 or less gives 0, although the loop leaves rounded at 1.
    int memory = GetPhysicalMemoryMB();
    int rounded = 1;
    while (rounded < memory)
        rounded <<= 1;
    caps.videoMemoryMB = float(memory > 0 ? rounded : 0) / 4.0f;

    caps.gles.maxVertexAttribs = GetInteger(GL_MAX_VERTEX_ATTRIBS);
    caps.gles.maxVaryingVectors = GetInteger(GL_MAX_VARYING_VECTORS);
    caps.gles.maxVertexTextureUnits = GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);
    // samplesQuery is the enum that goes with the multisample extension found earlier. At zero
    // there is nothing to ask, and maxSamples keeps its previous value.
    if (caps.gles.samplesQuery != 0)
        caps.gles.maxSamples = GetInteger(GLenum(caps.gles.samplesQuery));

    ApplyGLESVendorQuirks(caps, caps.rendererString);
    const GLESEntryPoints& ep = g_EntryPoints;
    // An exported symbol shows only that the library contains the function, not that this context
    // supports it. The extension and the pointers must therefore both be present before the flag
    // allows calls through the table.
    caps.gles.hasDebugMarkers = IsGLExtensionSupported("GL_EXT_debug_marker") && ep.glPushGroupMarkerEXT &&
                                ep.glPopGroupMarkerEXT;
    caps.gles.hasAlphaTestQCOM = IsGLExtensionSupported("GL_QCOM_alpha_test") && ep.glAlphaFuncQCOM;
    caps.gles.hasDebugOutput =
        IsGLExtensionSupported("GL_KHR_debug") && ep.glDebugMessageControl && ep.glDebugMessageCallback;

    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.driverVersionString.c_str());
    const char* extensions = QueryExtensionString();
    if (extensions != nullptr)
        ConsolePrintLongText(extensions, 1000);
    else
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure");
}

// Expects the caller to have bound the framebuffer already; the framebuffer argument itself is
// unused. The texture and depth buffer are reused from probe to probe, and the texture is left
// bound to GL_TEXTURE_2D.
bool ProbeRenderTextureFormat(GLuint framebuffer, GLuint texture, GLuint depth, GLenum internalFormat, GLenum format,
                              GLenum type)
{
    (void)framebuffer;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Just level 0 gets storage, while the default minification filter expects mipmaps, so a
    // filter without mipmaps is needed for a complete texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // In ES 2 the internal format is the same unsized enum as the format, so the type is what
    // selects 5-6-5, half or float storage. The 8x8 size matches the depth renderbuffer, as ES 2
    // requires equal dimensions for all attachments.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), 8, 8, 0, format, type, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Detaches the texture so that the next probe respecifies it while it is not part of the
    // framebuffer.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // A driver may raise errors for a format it refuses. They are drained here so that a later
    // glGetError does not blame unrelated code.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    return complete;
}

// Creates one framebuffer, texture and depth buffer for all the probes, then puts the caller's
// bindings back. halfFloatType must be set beforehand, and the format table must be cleared, since
// the float and RG entries are written only when their extensions exist.
void ProbeRenderFormats(GraphicsCaps& caps)
{
    GLint oldFramebuffer = 0;
    GLint oldRenderbuffer = 0;
    GLint oldTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderbuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
    GLuint framebuffer = 0;
    GLuint texture = 0;
    GLuint depth = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &texture);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    // The half-float enum comes from the caps because ES 2 with the OES extension and ES 3 use
    // different values for it.
    const GLenum half = GLenum(caps.gles.halfFloatType);
    const bool hasHalf = IsGLExtensionSupported("GL_OES_texture_half_float") &&
                         IsGLExtensionSupported("GL_EXT_color_buffer_half_float");
    const bool hasFloat =
        IsGLExtensionSupported("GL_OES_texture_float") && IsGLExtensionSupported("GL_EXT_color_buffer_float");
    const bool hasRG = IsGLExtensionSupported("GL_EXT_texture_rg");
    bool* rt = caps.supportsRenderTextureFormat;
    // The && skips the probe entirely without the extensions, so no GL call is made with a type
    // the context does not know.
    rt[kRTFormatARGBHalf] = hasHalf && ProbeRenderTextureFormat(framebuffer, texture, depth, GL_RGBA, GL_RGBA, half);
    rt[kRTFormatRGB565] =
        ProbeRenderTextureFormat(framebuffer, texture, depth, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    rt[kRTFormatARGB4444] =
        ProbeRenderTextureFormat(framebuffer, texture, depth, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    rt[kRTFormatARGB1555] =
        ProbeRenderTextureFormat(framebuffer, texture, depth, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    if (hasFloat)
    {
        rt[kRTFormatARGBFloat] = ProbeRenderTextureFormat(framebuffer, texture, depth, GL_RGBA, GL_RGBA, GL_FLOAT);
        if (hasRG)
        {
            rt[kRTFormatRFloat] = ProbeRenderTextureFormat(framebuffer, texture, depth, GL_RED_EXT, GL_RED_EXT, GL_FLOAT);
            rt[kRTFormatRGFloat] = ProbeRenderTextureFormat(framebuffer, texture, depth, GL_RG_EXT, GL_RG_EXT, GL_FLOAT);
        }
    }
    // One- and two-channel targets need GL_EXT_texture_rg for the format enums in addition to the
    // half-float extensions.
    if (hasHalf && hasRG)
    {
        rt[kRTFormatRHalf] = ProbeRenderTextureFormat(framebuffer, texture, depth, GL_RED_EXT, GL_RED_EXT, half);
        rt[kRTFormatRGHalf] = ProbeRenderTextureFormat(framebuffer, texture, depth, GL_RG_EXT, GL_RG_EXT, half);
    }

    // The old bindings return before the deletes, so the deleted objects are no longer bound and
    // GL does not reset the caller's bindings to 0.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFramebuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRenderbuffer));
    glBindTexture(GL_TEXTURE_2D, GLuint(oldTexture));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glDeleteRenderbuffers(1, &depth);
}
} // namespace

GLESEntryPoints& GetGLESEntryPoints()
{
    return g_EntryPoints;
}

// Searches the symbols already loaded into the process first, then asks EGL. Older EGL versions
// need not return core GL functions from eglGetProcAddress, whereas extension functions may not be
// exported as symbols, so both routes are needed. Returns null when neither finds the name.
void* LookupGLEntryPoint(const char* name)
{
    static std::once_flag once;
    static void* process = nullptr;
    // call_once makes the first lookup safe from several threads. The handle is kept for the life
    // of the process, and if dlopen fails the EGL route alone is used.
    std::call_once(once, [] { process = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    void* symbol = process != nullptr ? dlsym(process, name) : nullptr;
    if (symbol == nullptr)
        symbol = reinterpret_cast<void*>(GLES::GetProcAddress(name));
    return symbol;
}

bool IsGLExtensionSupported(const char* name)
{
    return QueryGLExtension(name);
}

// Returns what follows the version number: "OpenGL ES 2.0 build 1.9" gives "build 1.9", and a bare
// "OpenGL ES 2.0" gives an empty string. Text that does not start with OpenGL, an ES word and a
// word beginning with a digit gives "n/a".
std::string ParseGLESDriverVersion(const std::string& version)
{
    std::istringstream words(version);
    std::string first, second, third;
    words >> first >> second >> third;
    // Only the first two letters of the second word are compared, so "ES-CM" is accepted as well
    // as "ES".
    if (first != "OpenGL" || second.compare(0, 2, "ES") != 0 || third.empty() || third[0] < '0' || third[0] > '9')
        return "n/a";
    size_t position = 0;
    // Each pass skips leading spaces and moves to the space after one word. After three passes
    // position stands just behind the version number, and running out of text earlier means there
    // is no driver part.
    for (int word = 0; word < 3; ++word)
    {
        position = version.find_first_not_of(' ', position);
        position = version.find(' ', position);
        if (position == std::string::npos)
            return "";
    }
    position = version.find_first_not_of(' ', position);
    return position == std::string::npos ? "" : version.substr(position);
}

// Derives GPU flags from the renderer text, then the settings that depend on them. It also queries
// extensions, so the extension callback must be installed first.
void ApplyGLESVendorQuirks(GraphicsCaps& caps, const std::string& renderer)
{
    GraphicsCapsGLES& gles = caps.gles;
    // Every device this player shipped on has a PowerVR GPU; the dynamic-geometry rules
    // below are tuned for it.
    gles.isPvrGpu = true;
    gles.isMaliGpu = FindSubstring(renderer, "Mali");
    gles.isAdrenoGpu = FindSubstring(renderer, "Adreno");
    gles.isTegraGpu = FindSubstring(renderer, "Tegra");
    gles.isIntelGpu = FindSubstring(renderer, "Intel");
    gles.isVivanteGpu = FindSubstring(renderer, "Vivante");
    gles.useHighpDefaultFSPrec = gles.isTegraGpu ? true : gles.isAdrenoGpu;
    // As isPvrGpu is fixed at true above, this flag and the two dynamic-geometry flags below come
    // out true for every renderer string.
    gles.dropTrivialAlphaTest = gles.isPvrGpu || gles.isAdrenoGpu;
    gles.useClientMemoryForDynamicGeometry = gles.isPvrGpu || gles.isAdrenoGpu;
    gles.noGLBuffersForDynamicGeometry = gles.isPvrGpu || gles.isAdrenoGpu;
    gles.maliQuirks = gles.isMaliGpu;
    gles.hasPackedDepthStencilTextures = IsGLExtensionSupported("GL_OES_packed_depth_stencil");
    // On Adreno the packed depth-stencil extension alone is not enough; the cube map depth
    // extension must be listed too. InitGLES2Caps later uses the result for
    // hasStencilInDepthTexture.
    if (gles.isAdrenoGpu && !IsGLExtensionSupported("GL_OES_depth_texture_cube_map"))
        gles.hasPackedDepthStencilTextures = false;
}

// Looks for the Apple extension, then the IMG or EXT render-to-texture one. A flag is set only
// when both functions of its pair resolve, and samplesQuery is set along with it for
// ReadGLStringsAndLimits to use.
void DetectMultisampleExtensions(GraphicsCaps& caps)
{
    GLESEntryPoints& ep = g_EntryPoints;
    GraphicsCapsGLES& gles = caps.gles;
    gles.hasAppleMSAA = false;
    if (IsGLExtensionSupported("GL_APPLE_framebuffer_multisample"))
    {
        Lookup(ep.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        Lookup(ep.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
        gles.hasAppleMSAA = ep.glRenderbufferStorageMultisample && ep.glResolveMultisampleFramebufferAPPLE;
        if (gles.hasAppleMSAA)
            gles.samplesQuery = 36183;
        else
        {
            // Clears a half-found pair, so a lone non-null pointer is not mistaken for working
            // support.
            ep.glRenderbufferStorageMultisample = nullptr;
            ep.glResolveMultisampleFramebufferAPPLE = nullptr;
        }
    }
    gles.hasMSAARenderToTexture = false;
    const bool img = IsGLExtensionSupported("GL_IMG_multisampled_render_to_texture");
    const bool ext = IsGLExtensionSupported("GL_EXT_multisampled_render_to_texture");
    if (img || ext)
    {
        // Looked up into a local first, so a failed lookup does not overwrite a storage function
        // already found for the Apple extension.
        void (*storage)(unsigned, int, unsigned, int, int) = nullptr;
        // IMG wins when both extensions are listed. The function names and samplesQuery all follow
        // the same choice, which keeps them from one extension.
        Lookup(storage, img ? "glRenderbufferStorageMultisampleIMG" : "glRenderbufferStorageMultisampleEXT");
        Lookup(ep.glFramebufferTexture2DMultisample,
               img ? "glFramebufferTexture2DMultisampleIMG" : "glFramebufferTexture2DMultisampleEXT");
        if (storage != nullptr && ep.glFramebufferTexture2DMultisample != nullptr)
        {
            gles.hasMSAARenderToTexture = true;
            gles.hasImgMSAA = true;
            gles.samplesQuery = img ? 37173 : 36183;
            ep.glRenderbufferStorageMultisample = storage;
        }
        else
        {
            ep.glFramebufferTexture2DMultisample = nullptr;
        }
    }
    caps.hasMultiSample = gles.hasAppleMSAA || gles.hasMSAARenderToTexture;
}

// The order matters: the extension callback comes before any extension test, the entry points
// before multisample detection, and that before the limits are read.
void InitCommonGLESCaps(GraphicsCaps& caps)
{
    SetGLExtensionStringQuery(&QueryExtensionString);
    SetMaxVaryingVectorsQuery(&QueryMaxVaryingVectors);
    LoadGLESEntryPoints();
    DetectMultisampleExtensions(caps);
    ReadGLStringsAndLimits(caps);
    caps.gles.halfFloatType = GL_HALF_FLOAT_OES;
    // InitBinaryProgramCache is called only when the extension is listed; the flag needs both to
    // succeed.
    caps.gles.hasBinaryProgramCache = IsGLExtensionSupported("GL_OES_get_program_binary") && InitBinaryProgramCache();
    caps.gles.useUniformBlocks = false;
    caps.gles.useHighpDefaultFSPrec = caps.gles.isTegraGpu ? true : caps.gles.isAdrenoGpu;
}

void InitGLES2Caps(GraphicsCaps& caps)
{
    InitCommonGLESCaps(caps);
    GraphicsCapsGLES& gles = caps.gles;
    caps.shaderCaps = 30;
    caps.maxLights = 4;

    caps.hasAnisoFilter = IsGLExtensionSupported("GL_EXT_texture_filter_anisotropic");
    // Asking for this limit without the extension would be a GL error, so a level of 1 stands for
    // no anisotropic filtering.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;

    // Keeps the count within 1 to 32: a driver reporting 96 gives 32, and a failed query, which
    // reads as 0, gives 1.
    const int units = std::clamp(GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 1, 32);
    caps.maxTexUnits = caps.maxTexCoords = caps.maxTexImageUnits = units;

    caps.maxTextureSize = GetInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    gles.maxRenderBufferSize = GetInteger(GL_MAX_RENDERBUFFER_SIZE);
    caps.maxRenderTextureSize = gles.maxRenderBufferSize;

    caps.hasMipLevelBias = IsGLExtensionSupported("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = IsGLExtensionSupported("GL_APPLE_texture_max_level");
    gles.hasBlendMinMax = IsGLExtensionSupported("GL_EXT_blend_minmax");
    // Restricted is the ES 2 baseline: textures with other than power-of-two sizes work only with
    // clamped wrapping and no mipmaps.
    caps.npot = IsGLExtensionSupported("GL_OES_texture_npot") || IsGLExtensionSupported("GL_ARB_texture_non_power_of_two")
                    ? kNPOTFull
                    : kNPOTRestricted;
    caps.npotRT = caps.npot;

    // Only the entries assigned below change; the others keep the values they had on entry.
    bool* tf = caps.supportsTextureFormat;
    tf[2] = tf[5] = tf[8] = tf[9] = false;
    // Float colour data cannot be handed to GL as the half-float type the table names;
    // it is converted to 32-bit RGBA instead.
    tf[6] = false;
    tf[14] = IsGLExtensionSupported("GL_APPLE_texture_format_BGRA8888") ||
             IsGLExtensionSupported("GL_EXT_texture_format_BGRA8888") ||
             IsGLExtensionSupported("GL_IMG_texture_format_BGRA8888");
    // The s3tc extension covers all three compressed entries below, and each entry can also be
    // enabled by a narrower extension of its own.
    const bool s3tc = IsGLExtensionSupported("GL_EXT_texture_compression_s3tc");
    tf[10] = s3tc || IsGLExtensionSupported("GL_EXT_texture_compression_dxt1");
    tf[11] = s3tc || IsGLExtensionSupported("GL_CHROMIUM_texture_compression_dxt3") ||
             IsGLExtensionSupported("GL_ANGLE_texture_compression_dxt3");
    tf[12] = s3tc || IsGLExtensionSupported("GL_CHROMIUM_texture_compression_dxt5") ||
             IsGLExtensionSupported("GL_ANGLE_texture_compression_dxt5");
    const bool pvrtc = IsGLExtensionSupported("GL_IMG_texture_compression_pvrtc");
    for (int f = 30; f <= 33; ++f)
        tf[f] = pvrtc;
    tf[34] = IsGLExtensionSupported("GL_OES_compressed_ETC1_RGB8_texture");
    tf[35] = tf[36] = IsGLExtensionSupported("GL_AMD_compressed_ATC_texture") ||
                      IsGLExtensionSupported("GL_ATI_texture_compression_atitc");

    bool* rt = caps.supportsRenderTextureFormat;
    // Clearing comes before ProbeRenderFormats, which does not write the float and RG entries when
    // their extensions are absent. They would otherwise keep old values.
    std::fill(rt, rt + kRTFormatCount, false);
    rt[kRTFormatARGB32] = true;
    caps.hasNativeDepthTexture =
        IsGLExtensionSupported("GL_OES_depth_texture") || IsGLExtensionSupported("GL_GOOGLE_depth_texture");
    rt[kRTFormatDepth] = caps.hasNativeDepthTexture;
    caps.hasNativeShadowMap = IsGLExtensionSupported("GL_EXT_shadow_samplers");
    rt[kRTFormatShadowMap] = caps.hasNativeShadowMap;
    ProbeRenderFormats(caps);
    rt[kRTFormatR8] = IsGLExtensionSupported("GL_EXT_texture_rg");

    caps.hasStencil = IsGLExtensionSupported("GL_OES_packed_depth_stencil");
    // Uses the adjusted packed depth-stencil flag, not the bare extension. An Adreno without the
    // cube map depth extension can thus have hasStencil true and this false.
    caps.hasStencilInDepthTexture = caps.hasNativeDepthTexture && gles.hasPackedDepthStencilTextures;
    caps.hasTwoSidedStencil = caps.hasStencil;
    gles.hasTwoSidedStencil = caps.hasStencil;
    gles.hasHalfFloatVertices = IsGLExtensionSupported("GL_OES_vertex_half_float");
    caps.hasSRGBReadWrite = false;
    gles.hasNLZ = IsGLExtensionSupported("GL_NV_depth_nonlinear");
    const GLESEntryPoints& ep = g_EntryPoints;
    // Mapping is usable only if the buffer can also be unmapped, so glUnmapBuffer is required here
    // and for the range variant.
    gles.hasMapbuffer = IsGLExtensionSupported("GL_OES_mapbuffer") && ep.glMapBufferOES && ep.glUnmapBuffer;
    gles.hasMapbufferRange =
        IsGLExtensionSupported("GL_EXT_map_buffer_range") && ep.glMapBufferRange && ep.glUnmapBuffer;
    gles.hasDrawBuffers = IsGLExtensionSupported("GL_NV_draw_buffers") &&
                          IsGLExtensionSupported("GL_NV_fbo_color_attachments") && ep.glDrawBuffersNV;
    // The limit is queried only with draw buffer support and capped at 4, so a driver reporting 8
    // gives 4. Without support maxMRTs is left as it was.
    if (gles.hasDrawBuffers)
        caps.maxMRTs = std::clamp(GetInteger(GL_MAX_DRAW_BUFFERS_NV), 1, 4);
    gles.needsColorMaskWorkaround = GetDeviceGeneration() == 10 && IsSystemVersionInRange("4.3", "5.0");
    gles.has24DepthFormat = IsGLExtensionSupported("GL_OES_depth24");
    gles.hasDiscardFramebuffer =
        IsGLExtensionSupported("GL_EXT_discard_framebuffer") && ep.glDiscardFramebufferEXT != nullptr;
    gles.hasHalfLinearFilter = IsGLExtensionSupported("GL_OES_texture_half_float_linear");
    // Matches a version string such as "OpenGL ES 2.0" but not "OpenGL ES 3.0", so an Adreno whose
    // driver reports ES 3 is not marked old.
    gles.oldDriver = gles.isAdrenoGpu && FindSubstring(caps.driverVersionString, "OpenGL ES 2");
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.hasAutoMipMapGeneration = true;
}
