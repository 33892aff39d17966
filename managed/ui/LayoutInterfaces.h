#pragma once
// The layout roles: size providers report per axis a minimum, preferred and flexible size
// (negative: not set) with a priority; drivers write the sizes and positions of rects, the
// child drivers (groups) those of their children, the self drivers (fitters) their own.
// Axis 0 is horizontal, 1 vertical. Main thread.

#include "managed/ui/UINamespaces.h"

#include "platform/runtime/Registration.h"

namespace ZozezEngine::UI
{
struct ILayoutSizeProvider
{
    ZZ_INTERFACE(ILayoutSizeProvider);
    ZZ_ABSTRACT_METHOD(ComputeHorizontalInput, void());
    ZZ_ABSTRACT_METHOD(ComputeVerticalInput, void());
    ZZ_ABSTRACT_METHOD(get_minimumWidth, float());
    ZZ_ABSTRACT_METHOD(get_preferredWidth, float());
    ZZ_ABSTRACT_METHOD(get_flexibleWidth, float());
    ZZ_ABSTRACT_METHOD(get_minimumHeight, float());
    ZZ_ABSTRACT_METHOD(get_preferredHeight, float());
    ZZ_ABSTRACT_METHOD(get_flexibleHeight, float());
    ZZ_ABSTRACT_METHOD(get_sizePriority, int32_t());
};

struct ILayoutDriver
{
    ZZ_INTERFACE(ILayoutDriver);
    ZZ_ABSTRACT_METHOD(ApplyHorizontalLayout, void());
    ZZ_ABSTRACT_METHOD(ApplyVerticalLayout, void());
};

// Found when components are looked up as drivers.
struct ILayoutChildDriver
{
    ZZ_INTERFACE(ILayoutChildDriver);
};

struct ILayoutSelfDriver
{
    ZZ_INTERFACE(ILayoutSelfDriver);
};

struct ILayoutExclusion
{
    ZZ_INTERFACE(ILayoutExclusion);
    ZZ_ABSTRACT_METHOD(get_excludeFromLayout, bool());
};
} // namespace ZozezEngine::UI
