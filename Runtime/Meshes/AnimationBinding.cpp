#include "Runtime/Meshes/AnimationBinding.h"

std::string IAnimationBinding::PropertyPathToAttributeName(Object*, const std::string&) const
{
    return std::string();
}

std::string IAnimationBinding::BoundCurveToPropertyPath(const BoundCurve&) const
{
    return std::string();
}

void AnimationBindingCache::RegisterBinding(int32_t classID, int32_t bindingType, const IAnimationBinding* binding)
{
    if (bindingType < 0 || bindingType >= kSlotCount)
        return;
    m_Slots[bindingType] = Slot{classID, binding};
}

void AnimationBindingCache::UnregisterBinding(int32_t bindingType)
{
    if (bindingType >= 0 && bindingType < kSlotCount)
        m_Slots[bindingType] = Slot();
}

const IAnimationBinding* AnimationBindingCache::FindBinding(int32_t bindingType) const
{
    return bindingType >= 0 && bindingType < kSlotCount ? m_Slots[bindingType].binding : nullptr;
}

int32_t AnimationBindingCache::GetBindingClass(int32_t bindingType) const
{
    return bindingType >= 0 && bindingType < kSlotCount ? m_Slots[bindingType].classID : 0;
}

AnimationBindingCache& GetAnimationBindingCache()
{
    static AnimationBindingCache cache;
    return cache;
}
