#pragma once
// Render surfaces of the OpenGL ES 3 device (textures, renderbuffers, their cube forms
// and storage-less dummies), the cache that keeps one GL framebuffer per combination of
// surfaces, the format tables they use, and the entry points through which the
// platform layer wraps the screen's GL objects. A surface handle (RenderSurfaceHandle)
// points at the RenderSurfaceBase part of a RenderSurfaceGLES30. GL-context thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>
#include <tuple>

enum class RenderSurfaceKind : int32_t
{
    kTexture2D = 0,
    kTextureCube = 1,
    kRenderBuffer = 2,
    kRenderBufferCube = 3,
    kDummy = 4,
};

class RenderSurfaceGLES30 : public RenderSurfaceBase
{
public:
    enum Flags : uint32_t
    {
        kDiscardAtNextBind = 1,
    };

    virtual ~RenderSurfaceGLES30() = default;
    RenderSurfaceGLES30(const RenderSurfaceGLES30&) = delete;
    RenderSurfaceGLES30& operator=(const RenderSurfaceGLES30&) = delete;

    // Attach to the framebuffer bound to GL_FRAMEBUFFER; face is used by cube surfaces.
    virtual void AttachColor(int index, int face) = 0;
    virtual void AttachDepth(int face) = 0;

    RenderSurfaceKind GetKind() const { return m_Kind; }
    uint32_t GetInternalFormat() const { return m_InternalFormat; }
    bool IsDummy() const { return m_Kind == RenderSurfaceKind::kDummy; }
    bool ShouldDiscard() const { return (m_SurfaceFlags & kDiscardAtNextBind) != 0; }
    void SetDiscard(bool discard)
    {
        m_SurfaceFlags = discard ? (m_SurfaceFlags | kDiscardAtNextBind) : (m_SurfaceFlags & ~kDiscardAtNextBind);
    }

    static RenderSurfaceGLES30* FromHandle(RenderSurfaceHandle handle) { return static_cast<RenderSurfaceGLES30*>(handle); }

protected:
    RenderSurfaceGLES30(RenderSurfaceKind kind, uint32_t internalFormat, int width, int height, int samples);

private:
    RenderSurfaceKind m_Kind;
    uint32_t m_InternalFormat;
    uint32_t m_SurfaceFlags = 0;
};

class RenderTexture2DGLES30 final : public RenderSurfaceGLES30
{
public:
    // Creates the texture's storage; adopt: wrap the identifier's texture as it is.
    RenderTexture2DGLES30(TextureID texture, uint32_t internalFormat, int width, int height, bool adopt);
    ~RenderTexture2DGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;
};

class RenderTextureCubeGLES30 final : public RenderSurfaceGLES30
{
public:
    RenderTextureCubeGLES30(TextureID texture, uint32_t internalFormat, int width, int height);
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;
};

class RenderBufferGLES30 final : public RenderSurfaceGLES30
{
public:
    // With an existing name the renderbuffer is adopted (and deleted with the surface).
    RenderBufferGLES30(uint32_t internalFormat, int width, int height, int samples, uint32_t existingName);
    ~RenderBufferGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;
    uint32_t GetRenderBuffer() const { return m_RenderBuffer; }
    void ForgetName() { m_RenderBuffer = 0; }

private:
    uint32_t m_RenderBuffer = 0;
};

class RenderBufferCubeGLES30 final : public RenderSurfaceGLES30
{
public:
    RenderBufferCubeGLES30(uint32_t internalFormat, int width, int height, int samples);
    ~RenderBufferCubeGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;

private:
    RenderBufferGLES30* m_Faces[6] = {};
};

class DummyRenderSurfaceGLES30 final : public RenderSurfaceGLES30
{
public:
    DummyRenderSurfaceGLES30(int width, int height, bool colorSurface, bool backBuffer);
    void AttachColor(int, int) override {}
    void AttachDepth(int) override {}
};

// The cache key: which surfaces are attached where.
struct FramebufferSetupGLES30
{
    int32_t colorCount = 0;
    RenderSurfaceGLES30* color[4] = {};
    RenderSurfaceGLES30* depth = nullptr;
    int32_t face = -1;
};
bool CompareFramebufferSetups(const FramebufferSetupGLES30& a, const FramebufferSetupGLES30& b);
struct FramebufferSetupLessGLES30
{
    bool operator()(const FramebufferSetupGLES30& a, const FramebufferSetupGLES30& b) const
    {
        return CompareFramebufferSetups(a, b);
    }
};

struct FramebufferGLES30
{
    uint32_t name = 0; // 0: the system framebuffer
    FramebufferSetupGLES30 setup;
    // Made by the cache (else adopted from the platform, which deletes it itself).
    bool owned = false;
};

// Index of the first colour surface among the first colourCount entries, or -1.
int FirstColorAttachmentIndex(const FramebufferGLES30& framebuffer);

class FramebufferCacheGLES30
{
public:
    FramebufferCacheGLES30() = default;
    ~FramebufferCacheGLES30();
    FramebufferCacheGLES30(const FramebufferCacheGLES30&) = delete;
    FramebufferCacheGLES30& operator=(const FramebufferCacheGLES30&) = delete;

    // The record of the setup, created (and for existingName -1 built and checked) on a miss.
    FramebufferGLES30* GetFramebuffer(const FramebufferSetupGLES30& setup, int64_t existingName = -1);
    // A cached single-sample renderbuffer of that format and size.
    RenderBufferGLES30* GetRenderBuffer(uint32_t format, int width, int height);
    // The framebuffer over cached renderbuffers of those formats (0: none) and size.
    FramebufferGLES30* GetTemporaryFramebuffer(uint32_t colorFormat, uint32_t depthFormat, int width, int height);
    // Deletes every framebuffer whose setup names the surface.
    void RemoveFramebuffersUsing(const RenderSurfaceGLES30* surface);
    // Deletes every framebuffer and cached renderbuffer.
    void Clear();
    // After a context loss: drops everything without deleting GL objects.
    void ForgetAll();

    int GetFramebufferCount() const { return int(m_Framebuffers.size()); }
    int GetRenderBufferCount() const { return int(m_RenderBuffers.size()); }

private:
    std::map<FramebufferSetupGLES30, FramebufferGLES30*, FramebufferSetupLessGLES30> m_Framebuffers;
    std::map<std::tuple<int32_t, int32_t, int32_t>, RenderBufferGLES30*> m_RenderBuffers;
};

// Binds the record, sets its draw buffers and invalidates the contents its surfaces
// were marked to discard (clearing those marks).
void BindFramebufferAndDiscard(const FramebufferGLES30& framebuffer);
// Binds the default record (or framebuffer 0 when none is set) with draw buffer 0.
void BindDefaultFramebuffer();
void SetDefaultFramebufferForBinding(const FramebufferGLES30* framebuffer);

// --- Format tables ---------------------------------------------------------------------------
uint32_t ColorRenderTextureFormatToGL(int format);
uint32_t DepthFormatToGLTexture(int depthFormat);
uint32_t DepthFormatToGLRenderbuffer(int depthFormat);
// The unsized format and component type OpenGL ES 3 pairs with a sized internal format
// for glTexImage2D; 0 and 0 for formats it does not know.
void GetTransferFormatAndType(uint32_t internalFormat, uint32_t& outFormat, uint32_t& outType);
// The sized colour format of the bound framebuffer from its channel depths, or 0.
uint32_t GetBackBufferColorFormat();
uint32_t BackBufferColorFormatFromBits(int r, int g, int b, int a);
bool IsIntegerColorFormatGLES30(uint32_t internalFormat);

// --- Platform entry points (the screen's GL objects as surfaces) --------------------------------
RenderSurfaceHandle CreateExternalColorSurfaceGLES30(RenderSurfaceHandle previous, uint32_t glTexture,
                                                     uint32_t glRenderbuffer, int width, int height, bool is32Bit,
                                                     int samples, bool backBuffer);
RenderSurfaceHandle CreateExternalDepthSurfaceGLES30(RenderSurfaceHandle previous, uint32_t glTexture,
                                                     uint32_t glRenderbuffer, int width, int height, bool is24Bit,
                                                     int samples, bool backBuffer);
void DestroyExternalSurfaceGLES30(RenderSurfaceHandle surface);
// The two storage-less surfaces that stand for the back buffer at device creation (one
// sample, back-buffer flag; the first a colour surface).
void CreateBackBufferDummySurfaces(RenderSurfaceGLES30*& color, RenderSurfaceGLES30*& depth);
// Makes the platform's framebuffer the cached record of (color, depth).
void RegisterExternalFramebufferGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth, uint32_t framebuffer);
// Makes the record of (color, depth) the device's default framebuffer.
void SetDefaultFramebufferSurfacesGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth);
// The same, then binds it with draw buffer 0.
void BindDefaultFramebufferSurfacesGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth);
