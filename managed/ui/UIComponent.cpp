#include "managed/ui/UIComponent.h"

#include "managed/engine/GameObject.h"

namespace ZozezEngine::EventSystems
{
bool UIComponent::IsActive()
{
    return get_enabled() && get_isActiveAndEnabled() && get_gameObject()->get_activeInHierarchy();
}

bool UIComponent::IsDestroyed()
{
    return ZozezEngine::Object::op_Equality(this, nullptr);
}
} // namespace ZozezEngine::EventSystems
