#include "game/Startup/GameLog.h"

#include "managed/engine/Object.h"
#include "platform/runtime/InternalCalls.h"
#include "platform/runtime/Strings.h"

void GameLog(const std::string& text)
{
    // Level 0 is an ordinary log line; no context object.
    using Fn = void (*)(int32_t, System::String*, ZozezEngine::Object*);
    ZZ_INTERNAL_CALL(Fn, "ZozezEngine.Debug::Internal_Log(System.Int32,System.String,ZozezEngine.Object)")(
        0, Managed::NewString(text.c_str()), nullptr);
}
