#include "managed/engine/Gradient.h"

#include "managed/engine/InternalCall.h"
#include "managed/engine/calls/GradientCalls.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(Gradient, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native gradient from the first field");
ZZ_OFFSETOF_END

namespace
{
} // namespace

void Gradient::Init()
{
    Calls::Gradient_Init(this);
}

void Gradient::Cleanup()
{
    Calls::Gradient_Cleanup(this);
}

void Gradient::ZzFinalize(System::Object* object)
{
    // Finalisers must not raise: an unregistered call leaves the native gradient behind.
    auto* gradient = static_cast<Gradient*>(object);
    if (gradient->m_Ptr != nullptr)
        Calls::Gradient_Cleanup_IfRegistered(gradient);
}
} // namespace ZozezEngine
