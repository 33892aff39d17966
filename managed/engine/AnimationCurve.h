#pragma once
// ZozezEngine.AnimationCurve: a script's keyframed float curve. Its first field holds the
// engine's native curve, made by the constructor (no keys) and freed by the finaliser;
// script fields of this type serialize as that native value. Main thread.

#include "managed/engine/ManagedBase.h"

template <class T> class AnimationCurveTpl;

namespace ZozezEngine
{
class AnimationCurve : public System::Object
{
    ZZ_CLASS_EX(AnimationCurve, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    AnimationCurveTpl<float>* GetNative() const { return static_cast<AnimationCurveTpl<float>*>(m_Ptr); }
    float Evaluate(float time) const;
    ZZ_METHOD(Evaluate);
    static void ZzFinalize(System::Object* object);
};
} // namespace ZozezEngine
