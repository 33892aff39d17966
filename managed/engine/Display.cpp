/*
 * Keeps the managed list of displays and forwards each display's queries and commands to the
 * engine by its native handle. The list, the main display and the subscriber delegate are shared
 * static state, set up by EnsureStatics on first use. RecreateDisplayList later swaps in a new
 * list, while FireDisplaysUpdated separately calls the subscribers, so rebuilding alone notifies
 * nobody. The Impl methods only pass their arguments to the engine calls.
 */
#include "managed/engine/Display.h"

#include "managed/engine/calls/ApplicationCalls.h"

namespace ZozezEngine
{
namespace
{
bool s_DisplayStaticsReady = false;

Display* NewDisplay(void* handle)
{
    Display* display = Managed::New<Display>();
    display->CtorNative(handle);
    return display;
}

// One side of a display's width and height as the engine reports them.
int32_t Extent(void (*get)(void*, int32_t&, int32_t&), void* nativeDisplay, bool wantHeight)
{
    // The getter fills both sides at once and one is dropped: for 1136 by 640, wantHeight picks
    // 640. Reading width and height therefore costs two engine calls. The zeros are the result if
    // the getter writes nothing.
    int32_t width = 0;
    int32_t height = 0;
    get(nativeDisplay, width, height);
    return wantHeight ? height : width;
}

RenderBuffer RenderingBuffer(void* nativeDisplay, bool wantDepth)
{
    RenderBuffer color{};
    RenderBuffer depth{};
    // Both buffers are fetched even though one is returned, since the engine call delivers them as
    // a pair.
    Display::GetRenderingBuffersImpl(nativeDisplay, color, depth);
    return wantDepth ? depth : color;
}
} // namespace

void Display::EnsureStatics()
{
    // Later calls must leave at once: running the setup again would discard a rebuilt list and
    // drop the subscribers. The Impl methods skip this call because they use no static state.
    if (s_DisplayStaticsReady)
        return;
    s_DisplayStaticsReady = true;
    displays = Managed::Array<Display*>::New(1);
    (*displays)[0] = NewDisplay(nullptr);
    // The main display is the same object as element 0, not a second wrapper, so changes through
    // either are seen by both.
    _mainDisplay = (*displays)[0];
    onDisplaysUpdated = nullptr;
}

int32_t Display::get_renderingWidth()
{
    EnsureStatics();
    return Extent(&GetRenderingExtImpl, nativeDisplay, false);
}

int32_t Display::get_renderingHeight()
{
    EnsureStatics();
    return Extent(&GetRenderingExtImpl, nativeDisplay, true);
}

int32_t Display::get_systemWidth()
{
    EnsureStatics();
    return Extent(&GetSystemExtImpl, nativeDisplay, false);
}

int32_t Display::get_systemHeight()
{
    EnsureStatics();
    return Extent(&GetSystemExtImpl, nativeDisplay, true);
}

RenderBuffer Display::get_colorBuffer()
{
    EnsureStatics();
    return RenderingBuffer(nativeDisplay, false);
}

RenderBuffer Display::get_depthBuffer()
{
    EnsureStatics();
    return RenderingBuffer(nativeDisplay, true);
}

void Display::Activate()
{
    EnsureStatics();
    ActivateDisplayImpl(nativeDisplay);
}

void Display::SetRenderingResolution(int32_t width, int32_t height)
{
    EnsureStatics();
    SetRenderingResolutionImpl(nativeDisplay, width, height);
}

Display* Display::get_main()
{
    EnsureStatics();
    return _mainDisplay;
}

Managed::Array<Display*>* Display::get_displays()
{
    EnsureStatics();
    return displays;
}

void Display::RecreateDisplayList(Managed::Array<void*>* nativeDisplays)
{
    // Has to come before the new list is stored. Otherwise the next accessor would run the
    // first-time setup and replace that list with the single default display.
    EnsureStatics();
    if (nativeDisplays == nullptr)
        Managed::RaiseNullReference();
    // Fresh Display objects are made for every handle, even one that was listed before. A caller
    // that kept an earlier Display still holds its old handle, so get_main and get_displays should
    // be read again after a rebuild.
    displays = Managed::Array<Display*>::New(nativeDisplays->Length());
    for (int32_t i = 0; i < nativeDisplays->Length(); ++i)
        (*displays)[i] = NewDisplay((*nativeDisplays)[i]);
    // An empty list raises IndexOutOfRangeException here, after the array was replaced.
    _mainDisplay = (*displays)[0];
}

void Display::FireDisplaysUpdated()
{
    EnsureStatics();
    // Null is the state with no subscribers, both after setup and whenever removal leaves nothing.
    if (onDisplaysUpdated != nullptr)
        Managed::InvokeDelegate(onDisplaysUpdated, nullptr);
}

void Display::add_onDisplaysUpdated(DisplaysUpdatedDelegate* value)
{
    EnsureStatics();
    // The combined delegate takes effect only by being stored back; the cast restores the field's
    // type.
    onDisplaysUpdated = Managed::Cast<DisplaysUpdatedDelegate>(Managed::CombineDelegates(onDisplaysUpdated, value));
}

void Display::remove_onDisplaysUpdated(DisplaysUpdatedDelegate* value)
{
    EnsureStatics();
    onDisplaysUpdated = Managed::Cast<DisplaysUpdatedDelegate>(Managed::RemoveDelegate(onDisplaysUpdated, value));
}

void Display::GetSystemExtImpl(void* nativeDisplay, int32_t& width, int32_t& height)
{
    Calls::Display_GetSystemExtImpl(nativeDisplay, &width, &height);
}

void Display::GetRenderingExtImpl(void* nativeDisplay, int32_t& width, int32_t& height)
{
    Calls::Display_GetRenderingExtImpl(nativeDisplay, &width, &height);
}

void Display::GetRenderingBuffersImpl(void* nativeDisplay, RenderBuffer& color, RenderBuffer& depth)
{
    Calls::Display_GetRenderingBuffersImpl(nativeDisplay, &color, &depth);
}

void Display::SetRenderingResolutionImpl(void* nativeDisplay, int32_t width, int32_t height)
{
    Calls::Display_SetRenderingResolutionImpl(nativeDisplay, width, height);
}

void Display::ActivateDisplayImpl(void* nativeDisplay)
{
    Calls::Display_ActivateDisplayImpl(nativeDisplay);
}
} // namespace ZozezEngine
