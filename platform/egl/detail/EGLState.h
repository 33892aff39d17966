#pragma once
// The EGL objects shared by the files of this library. Internal.

#include "platform/egl/GLESDisplay.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

namespace GLES
{
namespace detail
{

struct EGLState
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    DisplayKind kind = DisplayKind::kSurfaceless;
    bool initialized = false;
    bool surfaceless = false;
    bool createContextAttribs = false; // major/minor context attributes (EGL 1.5 or KHR_create_context)
    int contextCount = 0;
    std::string error;
};

EGLState& GetEGLState();
// Initialize with the default kind when nothing is open yet.
bool EnsureEGL();
bool HasExtensionToken(const char* list, const char* name);

} // namespace detail
} // namespace GLES
