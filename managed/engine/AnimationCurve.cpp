#include "managed/engine/AnimationCurve.h"

#include "Runtime/Math/AnimationCurve.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(AnimationCurve, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native curve from the first field");
ZZ_OFFSETOF_END

void AnimationCurve::Ctor()
{
    if (m_Ptr == nullptr)
        m_Ptr = new ::AnimationCurve();
}

float AnimationCurve::Evaluate(float time) const
{
    return GetNative() != nullptr ? GetNative()->Evaluate(time) : 0.0F;
}

void AnimationCurve::ZzFinalize(System::Object* object)
{
    auto* self = static_cast<AnimationCurve*>(object);
    delete self->GetNative();
    self->m_Ptr = nullptr;
}
} // namespace ZozezEngine
