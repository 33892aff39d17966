#include "bindings/native/CallbackHandle.h"

#include "platform/runtime/GCHandle.h"

namespace Swig
{
CallbackHandle::~CallbackHandle()
{
    Managed::FreeGCHandle(static_cast<Managed::GCHandle>(m_Handle));
}

} // namespace Swig
