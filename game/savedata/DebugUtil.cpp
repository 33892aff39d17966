/*
 * Carries out the debugging operations by forwarding them to the engine's Debug class. LogNow and
 * LogWarningNow first ask IsDebugBuild, while errors, breaks, lines and formatted logs go straight
 * through. The two CheckNotNull forms share IsPresent and differ in whether they log.
 */
#include "game/savedata/DebugUtil.h"

#include "managed/engine/Debug.h"
#include "platform/runtime/NumberText.h"

using ZozezEngine::Debug;

bool DebugUtil::IsDebugBuild()
{
    return Debug::get_isDebugBuild();
}

void DebugUtil::LogErrorNow(System::Object* message)
{
    Debug::LogError(message);
}

namespace
{
bool IsPresent(System::Object* object)
{
    // An engine object can be destroyed while its pointer is still not null, so a plain null test
    // would call it present.
    if (Managed::IsInstance<ZozezEngine::Object>(object))
        return ZozezEngine::IsAlive(static_cast<ZozezEngine::Object*>(object));
    return object != nullptr;
}
} // namespace

bool DebugUtil::CheckNotNull(System::Object* object, System::String* message)
{
    if (IsPresent(object))
        return true;
    Debug::LogError(message);
    // Break is an empty call where the conditional helpers are compiled out; the error above is
    // logged regardless.
    Break();
    return false;
}

bool DebugUtil::CheckNotNull(System::Object* object)
{
    if (IsPresent(object))
        return true;
    Break();
    return false;
}

void DebugUtil::BreakNow()
{
    Debug::Break();
}

void DebugUtil::DrawLineNow(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    Debug::DrawLine(start, end, color, duration, depthTest);
}

void DebugUtil::LogNow(System::Object* message)
{
    if (IsDebugBuild())
        Debug::Log(message);
}

void DebugUtil::LogWarningNow(System::Object* message)
{
    if (IsDebugBuild())
        Debug::LogWarning(message);
}

void DebugUtil::LogFormatted(System::String* format, System::ObjectArray* args)
{
    if (args == nullptr)
        Managed::RaiseNullReference();
    if (args->Length() == 1 && Managed::IsInstance<ZozezEngine::Object>((*args)[0]))
    {
        Debug::Log(format, static_cast<ZozezEngine::Object*>((*args)[0]));
        return;
    }
    Debug::Log(Managed::FormatString(format, args));
}
