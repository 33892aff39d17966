#pragma once
// ZozezEngine.MonoBehaviour: the base of script components. Script classes derive from it
// and answer engine messages by name; coroutines are enumerators the engine advances
// step by step, resumed as the yielded value says. Main thread.

#include "managed/engine/Behaviour.h"
#include "managed/engine/YieldInstruction.h"

namespace ZozezEngine
{
class MonoBehaviour : public Behaviour
{
    ZZ_CLASS(MonoBehaviour, Behaviour);

public:
    // The engine binds the script component being created; no base constructor runs.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Starts a coroutine from an enumerator and runs its first step.
    Coroutine* StartCoroutine(System::Object* routine) { return StartCoroutine_Auto(routine); }
    ZZ_METHOD_SIG(StartCoroutine, Coroutine*(System::Object*));
    Coroutine* StartCoroutine(Managed::Enumerator routine) { return StartCoroutine_Auto(routine.ZzObject()); }
    Coroutine* StartCoroutine_Auto(System::Object* routine);
    ZZ_METHOD(StartCoroutine_Auto);
    // Starts the script's method of that name with the value as its argument.
    Coroutine* StartCoroutine(System::String* methodName, System::Object* value);
    ZZ_METHOD_SIG(StartCoroutine, Coroutine*(System::String*, System::Object*));
    Coroutine* StartCoroutine(System::String* methodName) { return StartCoroutine(methodName, nullptr); }
    ZZ_METHOD_SIG(StartCoroutine, Coroutine*(System::String*));

    void StopCoroutine(System::String* methodName);
    ZZ_METHOD_SIG(StopCoroutine, void(System::String*));
    void StopCoroutine(Managed::Enumerator routine) { StopCoroutineViaEnumerator_Auto(routine.ZzObject()); }
    void StopCoroutineViaEnumerator_Auto(System::Object* routine);
    ZZ_METHOD(StopCoroutineViaEnumerator_Auto);
    void StopCoroutine(Coroutine* routine) { StopCoroutine_Auto(routine); }
    ZZ_METHOD_SIG(StopCoroutine, void(Coroutine*));
    void StopCoroutine_Auto(Coroutine* routine);
    ZZ_METHOD(StopCoroutine_Auto);
    void StopAllCoroutines();
    ZZ_METHOD(StopAllCoroutines);

    // Logs the value as Debug.Log does.
    static void print(System::Object* message);
    ZZ_METHOD(print);
};
} // namespace ZozezEngine
