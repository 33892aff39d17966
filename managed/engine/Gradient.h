#pragma once
// ZozezEngine.Gradient: a script's colour ramp. Its first field holds the engine's native
// Gradient, made by the constructor (two opaque white keys) and freed by the finaliser,
// both through the engine's internal calls; script fields of this type serialize as that
// native value. Main thread.

#include "managed/engine/ManagedBase.h"

class Gradient;

namespace ZozezEngine
{
class Gradient : public System::Object
{
    ZZ_CLASS_EX(Gradient, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);

    void Ctor() { Init(); }
    ZZ_CONSTRUCTOR(Ctor);
    void Init();
    ZZ_METHOD(Init);
    void Cleanup();
    ZZ_METHOD(Cleanup);
    ::Gradient* GetNative() const { return static_cast<::Gradient*>(m_Ptr); }
    static void ZzFinalize(System::Object* object);
};
} // namespace ZozezEngine
