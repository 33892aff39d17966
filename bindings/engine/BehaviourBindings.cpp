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

// The script's behaviour: a live script component with an instance identifier.
MonoBehaviour& ScriptBehaviour(ScriptingObjectPtr self, const char* refusal)
{
    MonoBehaviour& behaviour = ScriptingObjectToNativeChecked<MonoBehaviour>(self);
    if (behaviour.GetInstanceID() == 0 || !behaviour.IsDerivedFromClass(kClassIDMonoBehaviour))
        RaiseArgumentException("%s", refusal);
    return behaviour;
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
} // namespace

#include "bindings/engine/BehaviourCalls.inc"
