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
    if (name == nullptr)
        return 0;
    const std::string text = MonoStringToCpp(name);
    return int32_t(Animator::StringToHash(text.c_str()));
}

void SetTriggerByName(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    Animator& animator = ScriptingObjectToNativeChecked<Animator>(self);
    const std::string text = name != nullptr ? MonoStringToCpp(name) : std::string();
    const uint32_t id = Animator::StringToHash(text.c_str());
    const Animator::ParameterStatus status = value ? animator.SetTrigger(id) : animator.ResetTrigger(id);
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

ScriptingObjectPtr Animator_Get_Custom_PropRuntimeAnimatorController(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(ScriptingObjectToNativeChecked<Animator>(self).GetRuntimeAnimatorController());
}
void Animator_CUSTOM_INTERNAL_SetIKPosition(ScriptingObjectPtr self, int32_t goal, const Vector3f* position)
{
    ScriptingObjectToNativeChecked<Animator>(self).SetGoalPosition(goal, *position);
}

void Animator_CUSTOM_INTERNAL_GetIKPosition(ScriptingObjectPtr self, int32_t goal, Vector3f* position)
{
    *position = ScriptingObjectToNativeChecked<Animator>(self).GetGoalPosition(goal);
}

void Animator_CUSTOM_INTERNAL_SetIKRotation(ScriptingObjectPtr self, int32_t goal, const Quaternionf* rotation)
{
    ScriptingObjectToNativeChecked<Animator>(self).SetGoalRotation(goal, *rotation);
}

void Animator_CUSTOM_INTERNAL_GetIKRotation(ScriptingObjectPtr self, int32_t goal, Quaternionf* rotation)
{
    *rotation = ScriptingObjectToNativeChecked<Animator>(self).GetGoalRotation(goal);
}

void Animator_CUSTOM_SetIKPositionWeight(ScriptingObjectPtr self, int32_t goal, float weight)
{
    ScriptingObjectToNativeChecked<Animator>(self).SetGoalWeightPosition(goal, weight);
}

float Animator_CUSTOM_GetIKPositionWeight(ScriptingObjectPtr self, int32_t goal)
{
    return ScriptingObjectToNativeChecked<Animator>(self).GetGoalWeightPosition(goal);
}

void Animator_CUSTOM_SetIKRotationWeight(ScriptingObjectPtr self, int32_t goal, float weight)
{
    ScriptingObjectToNativeChecked<Animator>(self).SetGoalWeightRotation(goal, weight);
}

float Animator_CUSTOM_GetIKRotationWeight(ScriptingObjectPtr self, int32_t goal)
{
    return ScriptingObjectToNativeChecked<Animator>(self).GetGoalWeightRotation(goal);
}
} // namespace

#define ZZ_ANIMATOR_INTERNAL_CALLS(X)                                                                                  \
    X("ZozezEngine.Animator::StringToHash", Animator_CUSTOM_StringToHash)                                              \
    X("ZozezEngine.Animator::SetTriggerString", Animator_CUSTOM_SetTriggerString)                                      \
    X("ZozezEngine.Animator::ResetTriggerString", Animator_CUSTOM_ResetTriggerString)                                  \
    X("ZozezEngine.Animator::get_runtimeAnimatorController", Animator_Get_Custom_PropRuntimeAnimatorController)        \
    X("ZozezEngine.Animator::INTERNAL_SetIKPosition", Animator_CUSTOM_INTERNAL_SetIKPosition)                          \
    X("ZozezEngine.Animator::INTERNAL_GetIKPosition", Animator_CUSTOM_INTERNAL_GetIKPosition)                          \
    X("ZozezEngine.Animator::INTERNAL_SetIKRotation", Animator_CUSTOM_INTERNAL_SetIKRotation)                          \
    X("ZozezEngine.Animator::INTERNAL_GetIKRotation", Animator_CUSTOM_INTERNAL_GetIKRotation)                          \
    X("ZozezEngine.Animator::SetIKPositionWeight", Animator_CUSTOM_SetIKPositionWeight)                                \
    X("ZozezEngine.Animator::GetIKPositionWeight", Animator_CUSTOM_GetIKPositionWeight)                                \
    X("ZozezEngine.Animator::SetIKRotationWeight", Animator_CUSTOM_SetIKRotationWeight)                                \
    X("ZozezEngine.Animator::GetIKRotationWeight", Animator_CUSTOM_GetIKRotationWeight)
ZZ_INTERNAL_CALL_AREA(Animator, ZZ_ANIMATOR_INTERNAL_CALLS)
