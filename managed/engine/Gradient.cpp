#include "managed/engine/Gradient.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(Gradient, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native gradient from the first field");
ZZ_OFFSETOF_END

void Gradient::Ctor()
{
    using Fn = void (*)(Gradient*);
    if (m_Ptr == nullptr)
        ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gradient::Init()")(this);
}

// Finalisers run on the main thread (Managed::RunPendingFinalizers), where the engine's
// gradient may be freed.
void Gradient::ZzFinalize(System::Object* object)
{
    using Fn = void (*)(Gradient*);
    auto* self = static_cast<Gradient*>(object);
    if (self->m_Ptr != nullptr)
        ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gradient::Cleanup()")(self);
    self->m_Ptr = nullptr;
}
} // namespace ZozezEngine
