#pragma once
// Probing the OpenGL ES context a device runs on: optional entry points looked up by
// name, strings and limits, extensions, renderable colour formats, GPU vendor and the
// quirk flags the rest of the GLES code consults. Results go to GetGraphicsCaps() and
// GetGLESEntryPoints(). Runs on the context's thread before the device is constructed.

#include <string>

struct GraphicsCaps;

// Optional entry points, null when the platform has none.
struct GLESEntryPoints
{
    void (*glPushGroupMarkerEXT)(int length, const char* marker) = nullptr;
    void (*glPopGroupMarkerEXT)() = nullptr;
    void (*glAlphaFuncQCOM)(unsigned func, float ref) = nullptr;
    void (*glQueryCounter)(unsigned id, unsigned target) = nullptr;
    void (*glGetQueryObjectui64v)(unsigned id, unsigned pname, unsigned long long* params) = nullptr;
    void (*glDebugMessageControl)(unsigned, unsigned, unsigned, int, const unsigned*, unsigned char) = nullptr;
    void (*glDebugMessageCallback)(void*, const void*) = nullptr;
    void (*glGenQueries)(int n, unsigned* ids) = nullptr;
    void (*glDeleteQueries)(int n, const unsigned* ids) = nullptr;
    void (*glBeginQuery)(unsigned target, unsigned id) = nullptr;
    void (*glEndQuery)(unsigned target) = nullptr;
    void (*glGetQueryObjectuiv)(unsigned id, unsigned pname, unsigned* params) = nullptr;
    void (*glGetProgramBinaryOES)(unsigned program, int bufSize, int* length, unsigned* format, void* binary) = nullptr;
    void (*glProgramBinaryOES)(unsigned program, unsigned format, const void* binary, int length) = nullptr;
    void* (*glMapBufferRange)(unsigned target, long offset, long length, unsigned access) = nullptr;
    void (*glFlushMappedBufferRange)(unsigned target, long offset, long length) = nullptr;
    unsigned char (*glUnmapBuffer)(unsigned target) = nullptr;
    void (*glDiscardFramebufferEXT)(unsigned target, int count, const unsigned* attachments) = nullptr;
    void* (*glMapBufferOES)(unsigned target, unsigned access) = nullptr;
    void (*glDrawBuffersNV)(int n, const unsigned* buffers) = nullptr;
    void (*glRenderbufferStorageMultisample)(unsigned, int, unsigned, int, int) = nullptr;
    void (*glResolveMultisampleFramebufferAPPLE)() = nullptr;
    void (*glFramebufferTexture2DMultisample)(unsigned, unsigned, unsigned, unsigned, int, int) = nullptr;
};

GLESEntryPoints& GetGLESEntryPoints();

// The address of a GL entry point in the running process, or null.
void* LookupGLEntryPoint(const char* name);

// Whether the current context's extension string names the extension.
bool IsGLExtensionSupported(const char* name);

// Fills the capability record for the OpenGL ES 2 device (the common part first).
void InitGLES2Caps(GraphicsCaps& caps);
void InitCommonGLESCaps(GraphicsCaps& caps);
void DetectMultisampleExtensions(GraphicsCaps& caps);

// The driver text of a version string "OpenGL ES <n> <driver...>", or "n/a".
std::string ParseGLESDriverVersion(const std::string& version);
// Vendor flags and the quirks derived from a renderer string and extensions (split out
// so the rules can be checked without a context).
void ApplyGLESVendorQuirks(GraphicsCaps& caps, const std::string& renderer);
