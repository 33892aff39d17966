#include "bindings/native/CallbackHandle.h"

namespace Swig
{
// The managed side's handle is never freed here: the delegate stays reachable for the rest of
// the process, and a hook may still be handed the handle's value after the last function
// object is gone.
CallbackHandle::~CallbackHandle() = default;

} // namespace Swig
