// Internal calls of ZozezEngine.Behaviour (the enabled flag) and ZozezEngine.MonoBehaviour
// (starting and stopping coroutines). Argument null checks come before the check of the
// behaviour itself. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <string>

namespace
{
constexpr const char* kCoroutineStartRefusal = "Coroutines can only be started from a MonoBehaviour";
constexpr const char* kCoroutineStopRefusal = "Coroutines can only be stopped on a MonoBehaviour";

bool Behaviour_Get_Custom_PropEnabled(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Behaviour>(self).GetEnabled();
}

void Behaviour_Set_Custom_PropEnabled(ScriptingObjectPtr self, int32_t value)
{
    ScriptingObjectToNativeChecked<Behaviour>(self).SetEnabled(value != 0);
}

bool Behaviour_Get_Custom_PropIsActiveAndEnabled(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Behaviour>(self).IsAddedToManager();
}

// The script's behaviour: a live object with an identifier whose class is a script component.
MonoBehaviour& ScriptBehaviour(ScriptingObjectPtr self, const char* refusal)
{
    Behaviour& behaviour = ScriptingObjectToNativeChecked<Behaviour>(self);
    if (behaviour.GetInstanceID() == 0 || !behaviour.IsDerivedFromClass(kClassIDMonoBehaviour))
        RaiseArgumentException("%s", refusal);
    return static_cast<MonoBehaviour&>(behaviour);
}

void MonoBehaviour_CUSTOM_Ctor(ScriptingObjectPtr /*self*/)
{
}

ScriptingObjectPtr MonoBehaviour_CUSTOM_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    ScriptingNullCheck(routine);
    return StartCoroutineManaged(ScriptBehaviour(self, kCoroutineStartRefusal), routine);
}

ScriptingObjectPtr MonoBehaviour_CUSTOM_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                       ScriptingObjectPtr value)
{
    ScriptingNullCheck(methodName);
    MonoBehaviour& behaviour = ScriptBehaviour(self, kCoroutineStartRefusal);
    const std::string name = MonoStringToCpp(methodName);
    return StartCoroutineByName(behaviour, name.c_str(), value);
}

void MonoBehaviour_CUSTOM_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour& behaviour = ScriptingObjectToNativeChecked<MonoBehaviour>(self);
    StopCoroutineByName(behaviour, MonoStringToCpp(methodName).c_str());
}

void MonoBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    ScriptingNullCheck(routine);
    StopCoroutineByEnumerator(ScriptBehaviour(self, kCoroutineStopRefusal), routine);
}

void MonoBehaviour_CUSTOM_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    Coroutine* coroutine = ScriptingNullCheck(CoroutineFromWrapper(ScriptingNullCheck(routine)));
    StopCoroutineByRecord(ScriptBehaviour(self, kCoroutineStopRefusal), coroutine);
}

void MonoBehaviour_CUSTOM_StopAllCoroutines(ScriptingObjectPtr self)
{
    StopAllCoroutines(ScriptingObjectToNativeChecked<MonoBehaviour>(self));
}
} // namespace

#define ZZ_BEHAVIOUR_INTERNAL_CALLS(X)                                                                                 \
    X("ZozezEngine.Behaviour::get_enabled", Behaviour_Get_Custom_PropEnabled)                                          \
    X("ZozezEngine.Behaviour::set_enabled", Behaviour_Set_Custom_PropEnabled)                                          \
    X("ZozezEngine.Behaviour::get_isActiveAndEnabled", Behaviour_Get_Custom_PropIsActiveAndEnabled)                    \
    X("ZozezEngine.MonoBehaviour::.ctor", MonoBehaviour_CUSTOM_Ctor)                                                   \
    X("ZozezEngine.MonoBehaviour::StartCoroutine_Auto", MonoBehaviour_CUSTOM_StartCoroutine_Auto)                      \
    X("ZozezEngine.MonoBehaviour::StartCoroutine", MonoBehaviour_CUSTOM_StartCoroutine)                                \
    X("ZozezEngine.MonoBehaviour::StopCoroutine", MonoBehaviour_CUSTOM_StopCoroutine)                                  \
    X("ZozezEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",                                                   \
      MonoBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto)                                                            \
    X("ZozezEngine.MonoBehaviour::StopCoroutine_Auto", MonoBehaviour_CUSTOM_StopCoroutine_Auto)                        \
    X("ZozezEngine.MonoBehaviour::StopAllCoroutines", MonoBehaviour_CUSTOM_StopAllCoroutines)
ZZ_INTERNAL_CALL_AREA(Behaviour, ZZ_BEHAVIOUR_INTERNAL_CALLS)
