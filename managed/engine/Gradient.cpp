#include "managed/engine/Gradient.h"

#include "Runtime/Math/Gradient.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(Gradient, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native gradient from the first field");
ZZ_OFFSETOF_END

void Gradient::Ctor()
{
    if (m_Ptr == nullptr)
        m_Ptr = new ::Gradient();
}

void Gradient::ZzFinalize(System::Object* object)
{
    auto* self = static_cast<Gradient*>(object);
    delete self->GetNative();
    self->m_Ptr = nullptr;
}
} // namespace ZozezEngine
