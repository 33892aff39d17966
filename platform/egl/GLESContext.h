#pragma once
// An OpenGL ES 2 or 3 rendering context over EGL. A context is current on at most one
// thread at a time; GL calls go to the calling thread's current context. Contexts made
// with a share context share its objects (textures, buffers, renderbuffers). The
// creator owns a context; destroying it releases it from the calling thread first.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GLES
{

class DrawableLayer;
struct ShareGroup;

enum ContextApi : int
{
    kContextApiGLES2 = 2,
    kContextApiGLES3 = 3,
};

class Context
{
public:
    // A new context of api 2 or 3 (sharing objects with share when given), or null when
    // the platform cannot make one (logged). Opens the default display when none is open.
    static std::unique_ptr<Context> Create(int api, Context* share = nullptr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Makes the context current on the calling thread (null releases the current one).
    // False when the platform refuses, e.g. the context is current on another thread.
    static bool SetCurrent(Context* context);
    static Context* GetCurrent();

    // The API asked for at creation.
    int GetApi() const { return m_Api; }
    // The OpenGL ES version the driver gives (often above the API asked for).
    int GetMajorVersion() const { return m_MajorVersion; }
    int GetMinorVersion() const { return m_MinorVersion; }
    const std::string& GetVersionString() const { return m_VersionString; }
    const std::string& GetRenderer() const { return m_Renderer; }
    const std::string& GetExtensions() const { return m_Extensions; }
    bool HasExtension(const char* name) const;
    bool SharesObjectsWith(const Context& other) const { return m_ShareGroup == other.m_ShareGroup; }

    // With this context current: gives the bound renderbuffer (target must be
    // GL_RENDERBUFFER) storage for the layer's drawable, at the layer's pixel size; a
    // null layer takes the storage away again. False on misuse or when GL refuses.
    bool RenderbufferStorageFromDrawable(uint32_t target, DrawableLayer* layer);
    // With this context current: shows the drawable whose storage is the bound
    // renderbuffer. False when the bound renderbuffer is not a drawable's.
    bool PresentRenderbuffer(uint32_t target);

    // Reads a rectangle of the current read framebuffer as RGBA bytes, bottom row first.
    static bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba);

private:
    Context() = default;
    bool MakeCurrentOnThisThread();
    void* m_Context = nullptr; // EGLContext
    void* m_Pbuffer = nullptr; // EGLSurface when the display needs one
    std::shared_ptr<ShareGroup> m_ShareGroup;
    std::string m_VersionString;
    std::string m_Renderer;
    std::string m_Extensions;
    int m_Api = 0;
    int m_MajorVersion = 0;
    int m_MinorVersion = 0;

    friend class DrawableLayer;
};

// Makes a context current for the scope and restores the previous one on exit, by any
// path. Nothing is switched when the context is current already.
class ScopedCurrentContext
{
public:
    explicit ScopedCurrentContext(Context* context) : m_Previous(Context::GetCurrent()), m_Requested(context)
    {
        if (m_Requested != m_Previous)
            Context::SetCurrent(m_Requested);
    }
    ~ScopedCurrentContext()
    {
        if (m_Requested != m_Previous)
            Context::SetCurrent(m_Previous);
    }
    ScopedCurrentContext(const ScopedCurrentContext&) = delete;
    ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;

private:
    Context* m_Previous;
    Context* m_Requested;
};

} // namespace GLES
