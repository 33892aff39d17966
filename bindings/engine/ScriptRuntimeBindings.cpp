// Internal calls the script runtime's own managed classes need: releasing a coroutine's
// native side when its managed object goes away, and the native end of the catcher of
// unhandled script exceptions. Both implementations live with the script runtime.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingTermination.h"

#include "bindings/engine/ScriptRuntimeCalls.inc"
