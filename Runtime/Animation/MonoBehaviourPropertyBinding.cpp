/*
 * Lets a curve on "m_Enabled" switch a script component on and off as a custom binding.
 * GenerateBinding turns the property name into a hash, BindValue accepts only that hash, and the
 * value methods then work on the bound object, not on a field address. One shared instance is
 * registered by the create hook and deleted by the destroy hook.
 */
#include "Runtime/Animation/MonoBehaviourPropertyBinding.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/CRC32.h"

#include <cstring>

namespace
{
constexpr char kEnabledProperty[] = "m_Enabled";
// Values this close to zero disable the behaviour.
constexpr float kEnabledThreshold = 0.001F;

MonoBehaviourPropertyBinding* s_Binding = nullptr;

uint32_t EnabledAttribute()
{
    // Computed on the first call. GenerateBinding and BindValue both take it from here, so they
    // agree on the hash.
    static const uint32_t hash = ComputeCRC32(kEnabledProperty, std::strlen(kEnabledProperty));
    return hash;
}

MonoBehaviour* AsBehaviour(Object* object)
{
    // The class test makes the downcast valid. Null or another class gives null, which reads as 0
    // and ignores writes.
    return object != nullptr && object->IsDerivedFromClass(kClassIDMonoBehaviour) ? static_cast<MonoBehaviour*>(object)
                                                                                  : nullptr;
}
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    const MonoBehaviour* behaviour = AsBehaviour(bound.targetObject);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0F : 0.0F;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (MonoBehaviour* behaviour = AsBehaviour(bound.targetObject))
        behaviour->SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                                   GenericBinding& out) const
{
    if (isPPtrCurve || attribute != kEnabledProperty)
        return false;
    out.attribute = EnabledAttribute();
    return true;
}

int32_t MonoBehaviourPropertyBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const
{
    if (AsBehaviour(&target) == nullptr || binding.isPPtrCurve != 0 || binding.attribute != EnabledAttribute())
        return kBindingFailed;
    // No address is needed: the value methods use targetObject, which BindGenericFloat fills in
    // after this returns.
    out.target = 0;
    return kBoundValueBool;
}

void CreateMonoBehaviourPropertyBinding()
{
    if (s_Binding == nullptr)
        s_Binding = new MonoBehaviourPropertyBinding();
    // Has to come before the registration, which uses the cache without a null test.
    CreateAnimationBindingCache();
    GetAnimationBindingCache()->RegisterBinding(kClassIDMonoBehaviour, kAnimationBindingScriptProperty, s_Binding);
}

void DestroyMonoBehaviourPropertyBinding()
{
    // The cache must let go of the binding before it is deleted, or it would keep a dangling
    // pointer. It may also be gone already.
    if (AnimationBindingCache* cache = GetAnimationBindingCache())
        cache->UnregisterBinding(kAnimationBindingScriptProperty);
    delete s_Binding;
    s_Binding = nullptr;
}

void InstallMonoBehaviourPropertyBindingHooks()
{
    // Nothing is created here; the binding comes into being when the first of these hooks is
    // called.
    MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    hooks.registerAnimationBinding = &CreateMonoBehaviourPropertyBinding;
    hooks.unregisterAnimationBinding = &DestroyMonoBehaviourPropertyBinding;
}
