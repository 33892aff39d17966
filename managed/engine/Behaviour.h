#pragma once
// ZozezEngine.Behaviour: a component that can be enabled and disabled. Main thread.

#include "managed/engine/Component.h"

namespace ZozezEngine
{
class Behaviour : public Component
{
    ZZ_CLASS(Behaviour, Component);

public:
    bool get_enabled();
    ZZ_METHOD(get_enabled);
    void set_enabled(bool value);
    ZZ_METHOD(set_enabled);
    // Enabled, and its game object active in the hierarchy.
    bool get_isActiveAndEnabled();
    ZZ_METHOD(get_isActiveAndEnabled);
};
} // namespace ZozezEngine
