// Internal calls of ZozezEngine.Animator: parameter name hashes, triggers by name, the
// controller and the IK goals of humanoids. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Motive/Animator/Animator.h"
#include "Runtime/Motive/Assets/RuntimeAnimatorController.h"

#include <string>

namespace
{
int32_t Animator_CUSTOM_StringToHash(ScriptingStringPtr name)
{
    // A null name gives 0 and does not raise.
    if (name == nullptr)
        return 0;
    const std::string text = MonoStringToCpp(name);
    // The unsigned hash keeps its bits in the signed result, so hashes from 0x80000000 up reach
    // scripts as negative numbers.
    return int32_t(Animator::StringToHash(text.c_str()));
}

void SetTriggerByName(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    Animator& animator = ScriptingObjectToNativeChecked<Animator>(self);
    // A null name is treated as empty text, so it goes through the same lookup and status report
    // as any other name.
    const std::string text = name != nullptr ? MonoStringToCpp(name) : std::string();
    const uint32_t id = Animator::StringToHash(text.c_str());
    const Animator::ParameterStatus status = value ? animator.SetTrigger(id) : animator.ResetTrigger(id);
    // The text is handed over with the status because the animator was given just the hash, from
    // which the name cannot be recovered for the message.
    if (status != Animator::kParameterOK)
        ScriptingObjectToNativeChecked<Animator>(self).ReportParameterStatus(status, text);
}

void Animator_CUSTOM_SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SetTriggerByName(self, name, true);
}

void Animator_CUSTOM_ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SetTriggerByName(self, name, false);
}
} // namespace

#include "bindings/engine/AnimatorCalls.inc"
