/*
 * Opens, configures and closes the one EGL display that the GL ES contexts share. Initialize takes
 * over a display that PrepareDisplay opened ahead on a worker thread if the kind matches, or opens
 * one itself, then records its capabilities, binds the API and picks a config. EGLState holds the
 * outcome, and its initialized flag is set last, so a failed attempt can be repeated. Shutdown
 * refuses while contexts are alive and otherwise resets the state, after which a display of
 * another kind can be opened.
 */
#include "platform/egl/GLESDisplay.h"

#include "platform/egl/detail/EGLState.h"
#include "platform/uikit/Application.h"

#include "foundation/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace GLES
{

namespace detail
{

EGLState& GetEGLState()
{
    static EGLState state;
    return state;
}

// Matches whole space-separated tokens, since one extension name can be the start of another.
// Looking for EGL_KHR_create_context, a hit inside EGL_KHR_create_context_no_error is rejected
// because an underscore follows it, and the search resumes one character on. A null list, as EGL
// returns when a query fails, counts as having no extensions.
bool HasExtensionToken(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || name[0] == '\0')
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name))
    {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[length] == ' ' || p[length] == '\0';
        if (startOk && endOk)
            return true;
    }
    return false;
}

// Opens the default kind on first use. A display already open is accepted whatever its kind, and
// after a failure the next call tries again.
bool EnsureEGL()
{
    return GetEGLState().initialized || Initialize(DefaultDisplayKind());
}

} // namespace detail

namespace
{
std::string FormatEGLError(const char* what, EGLint code)
{
    char text[160];
    std::snprintf(text, sizeof(text), "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(code));
    return text;
}

// Reads the calling thread's last EGL error, so it must run before another EGL call replaces that
// error.
std::string FormatEGLError(const char* what)
{
    return FormatEGLError(what, eglGetError());
}

// The entry point belongs to an extension and is looked up at run time. A non-null pointer does
// not prove support, so OpenDisplayOfKind checks the client extensions before calling this.
EGLDisplay OpenPlatformDisplay(EGLenum platform)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(platform, EGL_DEFAULT_DISPLAY, nullptr);
}

bool ChooseConfig(detail::EGLState& state)
{
    const EGLint surfaceType =
        state.kind == DisplayKind::kWindowSystem ? (EGL_WINDOW_BIT | EGL_PBUFFER_BIT) : EGL_PBUFFER_BIT;
    // Best first: colour, depth and stencil for window surfaces; then colour only; then anything renderable.
    const EGLint withDepth[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    // Alpha is dropped along with depth and stencil, so a config chosen here may lack all three.
    const EGLint colourOnly[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    const EGLint anything[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    // Each list is tried only when the one before it matched nothing. One config is requested,
    // which is the first in EGL's own sort order.
    for (const EGLint* attribs : {withDepth, colourOnly, anything})
    {
        EGLint count = 0;
        EGLConfig config = nullptr;
        if (eglChooseConfig(state.display, attribs, &config, 1, &count) && count > 0)
        {
            state.config = config;
            return true;
        }
    }
    // Mesa's surfaceless platform may list no configs; contexts then need none.
    const char* extensions = eglQueryString(state.display, EGL_EXTENSIONS);
    if (detail::HasExtensionToken(extensions, "EGL_KHR_no_config_context") ||
        detail::HasExtensionToken(extensions, "EGL_MESA_configless_context"))
    {
        // This value stands for "no config" and is passed to eglCreateContext in place of a real
        // one, which the extensions checked above permit.
        state.config = EGL_NO_CONFIG_KHR;
        return true;
    }
    return false;
}

// An initialised display of the kind, or EGL_NO_DISPLAY with the EGL error in code.
EGLDisplay OpenDisplayOfKind(DisplayKind kind, EGLint& major, EGLint& minor, EGLint& code)
{
    // Turns a display that is missing or fails to initialise into EGL_NO_DISPLAY, so the attempts
    // below need a single test.
    const auto open = [&](EGLDisplay display)
    {
        return display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) ? display : EGL_NO_DISPLAY;
    };
    // Asking with EGL_NO_DISPLAY lists client extensions, which describe the platforms available
    // before a display exists. EGL without this feature returns null, and the default display
    // below is then used.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    EGLDisplay opened = EGL_NO_DISPLAY;
    if (kind == DisplayKind::kSurfaceless)
    {
        if (detail::HasExtensionToken(clientExtensions, "EGL_MESA_platform_surfaceless"))
            opened = open(OpenPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA));
    }
    else if (detail::HasExtensionToken(clientExtensions, "EGL_KHR_platform_x11") ||
             detail::HasExtensionToken(clientExtensions, "EGL_EXT_platform_x11"))
    {
        opened = open(OpenPlatformDisplay(EGL_PLATFORM_X11_KHR));
    }
    if (opened == EGL_NO_DISPLAY)
        opened = open(eglGetDisplay(EGL_DEFAULT_DISPLAY));
    // EGL keeps errors per thread. The code is captured here because this may run on the
    // preparation thread, where Initialize could not read it afterwards.
    code = opened == EGL_NO_DISPLAY ? eglGetError() : EGL_SUCCESS;
    return opened;
}

void TakeDisplay(detail::EGLState& state, EGLDisplay display, EGLint major, EGLint minor)
{
    state.display = display;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    state.surfaceless = detail::HasExtensionToken(extensions, "EGL_KHR_surfaceless_context");
    // Decides which attribute list Context::Create passes: version 1.5 qualifies by itself, while
    // 1.4 needs the extension.
    state.createContextAttribs =
        (major > 1 || (major == 1 && minor >= 5)) || detail::HasExtensionToken(extensions, "EGL_KHR_create_context");
}

// A display opened ahead by PrepareDisplay. Loading the driver is most of the cost of
// opening, and it needs nothing from the caller's thread.
struct Preparation
{
    // Being joinable marks a preparation as pending. The worker writes the display, version and
    // code, so other threads read those only after joining.
    std::thread thread;
    DisplayKind kind = DisplayKind::kSurfaceless;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLint major = 0;
    EGLint minor = 0;
    EGLint code = EGL_SUCCESS;

    // A process that ends during start-up lets the driver finish loading first.
    ~Preparation()
    {
        // Destroying a std::thread that is still joinable would terminate the process.
        if (thread.joinable())
            thread.join();
    }
};

Preparation& GetPreparation()
{
    static Preparation preparation;
    return preparation;
}

// Waits for a preparation still under way; true when one of the kind was made, which
// then belongs to the caller (display and version in the preparation).
bool FinishPreparation(DisplayKind kind)
{
    Preparation& preparation = GetPreparation();
    if (!preparation.thread.joinable())
        return false;
    // Joining makes the worker's results visible here and also clears the pending mark, so a
    // preparation can be taken only once.
    preparation.thread.join();
    // True even if opening failed: the caller then finds EGL_NO_DISPLAY together with the error
    // code, and does not try a second time.
    if (preparation.kind == kind)
        return true;
    // A display of the wrong kind is closed here, because no one else will take it.
    if (preparation.display != EGL_NO_DISPLAY)
        eglTerminate(preparation.display);
    return false;
}
} // namespace

void PrepareDisplay(DisplayKind kind)
{
    Preparation& preparation = GetPreparation();
    // A second request while one is pending is ignored, whatever its kind. Assigning over a
    // joinable std::thread would terminate the process.
    if (detail::GetEGLState().initialized || preparation.thread.joinable())
        return;
    preparation.kind = kind;
    preparation.display = EGL_NO_DISPLAY;
    preparation.major = preparation.minor = 0;
    preparation.code = EGL_SUCCESS;
    preparation.thread = std::thread(
        [&preparation]
        {
            preparation.display =
                OpenDisplayOfKind(preparation.kind, preparation.major, preparation.minor, preparation.code);
            // Frees EGL's per-thread state for this worker; the opened display belongs to the
            // process and stays initialised.
            eglReleaseThread();
        });
}

// Without an application object, or with a host that is not windowed, the answer is surfaceless.
DisplayKind DefaultDisplayKind()
{
    UIKit::Application* app = UIKit::Application::Shared();
    return app != nullptr && app->GetHostKind() == UIKit::HostKind::kWindowed ? DisplayKind::kWindowSystem
                                                                              : DisplayKind::kSurfaceless;
}

bool Initialize(DisplayKind kind)
{
    detail::EGLState& state = detail::GetEGLState();
    if (state.initialized)
    {
        if (state.kind == kind)
            return true;
        state.error = "the GL ES display is open for another kind; shut it down first";
        ZZ_LOG_ERROR("%s", state.error.c_str());
        return false;
    }
    // Clears what an earlier failed attempt left behind, including its error text.
    state = detail::EGLState{};
    state.kind = kind;

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0, code = EGL_SUCCESS;
    if (FinishPreparation(kind))
    {
        Preparation& preparation = GetPreparation();
        display = preparation.display;
        major = preparation.major;
        minor = preparation.minor;
        code = preparation.code;
    }
    else
    {
        display = OpenDisplayOfKind(kind, major, minor, code);
    }
    if (display == EGL_NO_DISPLAY)
    {
        state.error = FormatEGLError("opening an EGL display", code);
        return false;
    }
    TakeDisplay(state, display, major, minor);
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        // The message is built before eglTerminate, which would overwrite the error code it
        // reports.
        state.error = FormatEGLError("binding the OpenGL ES API");
        eglTerminate(state.display);
        state.display = EGL_NO_DISPLAY;
        return false;
    }
    if (!ChooseConfig(state))
    {
        state.error = "no EGL configuration renders OpenGL ES 2";
        eglTerminate(state.display);
        state.display = EGL_NO_DISPLAY;
        return false;
    }
    state.initialized = true;
    state.error.clear();
    return true;
}

void Shutdown()
{
    detail::EGLState& state = detail::GetEGLState();
    if (!state.initialized)
    {
        // A prepared display nobody took.
        if (FinishPreparation(GetPreparation().kind) && GetPreparation().display != EGL_NO_DISPLAY)
            eglTerminate(GetPreparation().display);
        return;
    }
    // Terminating now would invalidate handles that living contexts still hold, so the display
    // stays open and Shutdown can be called again once they are gone.
    if (state.contextCount > 0)
    {
        ZZ_LOG_ERROR("The GL ES display was shut down with %d contexts alive; destroy them first.", state.contextCount);
        return;
    }
    // EGL keeps a current context alive past termination, so this thread's binding is released
    // first.
    eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(state.display);
    eglReleaseThread();
    state = detail::EGLState{};
}

bool IsInitialized()
{
    return detail::GetEGLState().initialized;
}

DisplayKind GetDisplayKind()
{
    return detail::GetEGLState().kind;
}

// Empty after a successful Initialize. The reference points into the shared state, so its text
// changes with later attempts.
const std::string& GetInitializationError()
{
    return detail::GetEGLState().error;
}

bool SupportsSurfacelessContexts()
{
    return detail::GetEGLState().surfaceless;
}

ProcAddress GetProcAddress(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return reinterpret_cast<ProcAddress>(eglGetProcAddress(name));
}

} // namespace GLES
