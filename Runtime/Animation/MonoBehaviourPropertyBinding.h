#pragma once
// The custom animation binding of a script behaviour's enabled state (binding type 24,
// class 114): a float curve on "m_Enabled" of the script the binding names turns the
// behaviour on while its value is away from zero. Nothing else of a script binds through
// it, and never as an object-reference curve. Main thread only.

#include "Runtime/Meshes/AnimationBinding.h"

class MonoBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
};

// Creates and registers the process's one binding; unregisters and destroys it.
void CreateMonoBehaviourPropertyBinding();
void DestroyMonoBehaviourPropertyBinding();
// Hands the two to the script behaviour's class set-up and clean-up (its hooks); called
// by the animation module's class registration, before the classes are set up.
void InstallMonoBehaviourPropertyBindingHooks();
