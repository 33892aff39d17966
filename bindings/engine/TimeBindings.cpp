// Internal calls of ZozezEngine.Time: the time manager's active clock (the fixed clock
// while a fixed step runs), the unscaled and real times, the frame count and the time
// scale. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Time/TimeManager.h"

#include "bindings/engine/TimeCalls.inc"
