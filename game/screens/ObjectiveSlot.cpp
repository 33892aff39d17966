#include "game/screens/ObjectiveSlot.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace
{
void SlotShowRenderer(ZozezEngine::GameObject* object, bool shown)
{
    if (!ZozezEngine::IsAlive(object))
        Managed::RaiseNullReference("ObjectiveSlot: a look is missing");
    auto* renderer = static_cast<ZozezEngine::Renderer*>(object->get_renderer());
    if (!ZozezEngine::IsAlive(renderer))
        Managed::RaiseNullReference("ObjectiveSlot: a look has no renderer");
    renderer->set_enabled(shown);
}
} // namespace

void ObjectiveSlot::Awake()
{
    ZozezEngine::Transform* look = get_transform()->Find(Managed::NewString(kAlternateLookName));
    alternateLook = ZozezEngine::IsAlive(look) ? look->get_gameObject() : nullptr;
    SlotShowRenderer(alternateLook, false);
    pulsing = false;
    growing = false;
}

void ObjectiveSlot::ShowAlternate()
{
    SlotShowRenderer(get_gameObject(), false);
    SlotShowRenderer(alternateLook, true);
}

void ObjectiveSlot::StartPulse()
{
    growing = true;
    pulseTimer = kPulseSeconds;
}

void ObjectiveSlot::Update()
{
    const float dt = ZozezEngine::Time::get_deltaTime();
    ZozezEngine::Transform* transform = get_transform();
    const ZozezEngine::Vector3 one(1.0F, 1.0F, 1.0F);
    if (growing)
    {
        if (!(pulseTimer > 0.0F))
        {
            growing = false;
            pulsing = true;
            pulseTimer = kPulseSeconds;
            ShowAlternate();
            return;
        }
        transform->set_localScale(transform->get_localScale() + one * dt);
    }
    else if (pulsing)
    {
        if (!(pulseTimer > 0.0F))
        {
            pulsing = false;
            pulseTimer = 0.0F;
            return;
        }
        const ZozezEngine::Vector3 scale = transform->get_localScale();
        if (scale.x - dt >= 1.0F)
            transform->set_localScale(scale - one * dt);
    }
    else
    {
        return;
    }
    pulseTimer -= dt;
}
