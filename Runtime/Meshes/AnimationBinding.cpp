#include "Runtime/Meshes/AnimationBinding.h"

namespace
{
constexpr int32_t kBindingSlots = 32;

struct BindingSlot
{
    int32_t classID = 0;
    const IAnimationBinding* binding = nullptr;
};

BindingSlot s_Bindings[kBindingSlots];
} // namespace

std::string IAnimationBinding::PropertyPathToAttributeName(Object*, const std::string&) const
{
    return std::string();
}

std::string IAnimationBinding::BoundCurveToPropertyPath(const BoundCurve&) const
{
    return std::string();
}

void RegisterAnimationBinding(int32_t classID, int32_t bindingType, const IAnimationBinding* binding)
{
    if (bindingType < 0 || bindingType >= kBindingSlots)
        return;
    s_Bindings[bindingType] = BindingSlot{classID, binding};
}

void UnregisterAnimationBinding(int32_t bindingType)
{
    if (bindingType >= 0 && bindingType < kBindingSlots)
        s_Bindings[bindingType] = BindingSlot();
}

const IAnimationBinding* FindAnimationBinding(int32_t bindingType)
{
    return bindingType >= 0 && bindingType < kBindingSlots ? s_Bindings[bindingType].binding : nullptr;
}

int32_t GetAnimationBindingClass(int32_t bindingType)
{
    return bindingType >= 0 && bindingType < kBindingSlots ? s_Bindings[bindingType].classID : 0;
}
