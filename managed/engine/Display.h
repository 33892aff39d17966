#pragma once
// ZozezEngine.Display: the displays the engine renders to, each holding its native display
// handle, and the render buffers of one. The engine rebuilds the list and announces
// changes through RecreateDisplayList and FireDisplaysUpdated. Main thread.

#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
// A native colour or depth buffer of a display or render texture.
struct RenderBuffer
{
    ZZ_STRUCT(RenderBuffer);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_RenderTextureInstanceID);
    ZZ_PRIVATE_FIELD(void*, m_BufferPtr);

    void* GetNativeRenderBufferPtr() const { return m_BufferPtr; }
    ZZ_METHOD(GetNativeRenderBufferPtr);
};

// void ()
class DisplaysUpdatedDelegate : public System::MulticastDelegate
{
    ZZ_CLASS_EX(DisplaysUpdatedDelegate, System::MulticastDelegate,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class Display : public System::Object
{
    ZZ_CLASS_EX(Display, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, nativeDisplay);
    ZZ_STATIC_FIELD(Managed::Array<Display*>*, displays);
    ZZ_STATIC_FIELD(Display*, _mainDisplay);
    ZZ_STATIC_FIELD(DisplaysUpdatedDelegate*, onDisplaysUpdated);

    void Ctor() { nativeDisplay = nullptr; }
    ZZ_CONSTRUCTOR(Ctor);
    void CtorNative(void* display) { nativeDisplay = display; }
    ZZ_METHOD_NAMED(".ctor", CtorNative);

    int32_t get_renderingWidth();
    ZZ_METHOD(get_renderingWidth);
    int32_t get_renderingHeight();
    ZZ_METHOD(get_renderingHeight);
    int32_t get_systemWidth();
    ZZ_METHOD(get_systemWidth);
    int32_t get_systemHeight();
    ZZ_METHOD(get_systemHeight);
    RenderBuffer get_colorBuffer();
    ZZ_METHOD(get_colorBuffer);
    RenderBuffer get_depthBuffer();
    ZZ_METHOD(get_depthBuffer);
    void Activate();
    ZZ_METHOD(Activate);
    void SetRenderingResolution(int32_t width, int32_t height);
    ZZ_METHOD(SetRenderingResolution);

    static Display* get_main();
    ZZ_METHOD(get_main);
    static Managed::Array<Display*>* get_displays();
    ZZ_METHOD(get_displays);
    // Called by the engine: one display per native handle, the first the main one.
    static void RecreateDisplayList(Managed::Array<void*>* nativeDisplays);
    ZZ_METHOD(RecreateDisplayList);
    static void FireDisplaysUpdated();
    ZZ_METHOD(FireDisplaysUpdated);
    static void add_onDisplaysUpdated(DisplaysUpdatedDelegate* value);
    ZZ_METHOD(add_onDisplaysUpdated);
    static void remove_onDisplaysUpdated(DisplaysUpdatedDelegate* value);
    ZZ_METHOD(remove_onDisplaysUpdated);

    static void GetSystemExtImpl(void* nativeDisplay, int32_t& width, int32_t& height);
    ZZ_METHOD(GetSystemExtImpl);
    static void GetRenderingExtImpl(void* nativeDisplay, int32_t& width, int32_t& height);
    ZZ_METHOD(GetRenderingExtImpl);
    static void GetRenderingBuffersImpl(void* nativeDisplay, RenderBuffer& color, RenderBuffer& depth);
    ZZ_METHOD(GetRenderingBuffersImpl);
    static void SetRenderingResolutionImpl(void* nativeDisplay, int32_t width, int32_t height);
    ZZ_METHOD(SetRenderingResolutionImpl);
    static void ActivateDisplayImpl(void* nativeDisplay);
    ZZ_METHOD(ActivateDisplayImpl);

private:
    // The class's static initialiser: one display with handle 0, which is the main one.
    static void EnsureStatics();
};
} // namespace ZozezEngine
