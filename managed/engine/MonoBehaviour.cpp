/*
 * Passes coroutine control and construction of script components straight to the engine, which
 * holds the running coroutines; the overloads in the header funnel into these methods.
 */
#include "managed/engine/MonoBehaviour.h"

#include "managed/engine/Debug.h"
#include "managed/engine/calls/BehaviourCalls.h"

namespace ZozezEngine
{
void MonoBehaviour::Ctor()
{
    Calls::MonoBehaviour_ctor(this);
}

Coroutine* MonoBehaviour::StartCoroutine_Auto(System::Object* routine)
{
    return Calls::MonoBehaviour_StartCoroutine_Auto(this, routine);
}

Coroutine* MonoBehaviour::StartCoroutine(System::String* methodName, System::Object* value)
{
    return Calls::MonoBehaviour_StartCoroutine(this, methodName, value);
}

void MonoBehaviour::StopCoroutine(System::String* methodName)
{
    Calls::MonoBehaviour_StopCoroutine(this, methodName);
}

void MonoBehaviour::StopCoroutineViaEnumerator_Auto(System::Object* routine)
{
    // Identifies the coroutine by its enumerator object, whereas StopCoroutine_Auto takes the
    // handle returned when it was started.
    Calls::MonoBehaviour_StopCoroutineViaEnumerator_Auto(this, routine);
}

void MonoBehaviour::StopCoroutine_Auto(Coroutine* routine)
{
    Calls::MonoBehaviour_StopCoroutine_Auto(this, routine);
}

void MonoBehaviour::StopAllCoroutines()
{
    Calls::MonoBehaviour_StopAllCoroutines(this);
}

// Static, so the logged message carries no reference to a component.
void MonoBehaviour::print(System::Object* message)
{
    Debug::Log(message);
}
} // namespace ZozezEngine
