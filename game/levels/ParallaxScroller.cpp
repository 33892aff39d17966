#include "game/levels/ParallaxScroller.h"

#include "game/levels/LevelNames.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

ParallaxAnchor* ParallaxAnchor::Attach(ZozezEngine::GameObject* object)
{
    auto* anchor = object->AddComponent<ParallaxAnchor>();
    anchor->baseX = object->get_transform()->get_position().x;
    return anchor;
}

void ParallaxScroller::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    extraObjects = EntryList::New();
}

void ParallaxScroller::AddObject(ZozezEngine::GameObject* object, float factor)
{
    auto* entry = Managed::New<ParallaxEntry>();
    entry->target = object;
    entry->factor = factor;
    extraObjects->Add(entry);
    if (IsAlive(object))
        ParallaxAnchor::Attach(object);
}

void ParallaxScroller::Start()
{
    ObjectArray** groups[6] = {&layerGroup07, &layerGroup06, &layerGroup04, &layerGroup08, &layerGroup10, &groundGroup};
    for (int i = 0; i < 6; ++i)
    {
        *groups[i] = ZozezEngine::GameObject::FindGameObjectsWithTag(Managed::NewString(LevelNames::kParallaxTags[i]));
        for (int32_t j = 0; *groups[i] != nullptr && j < (*groups[i])->Length(); ++j)
            if (IsAlive((**groups[i])[j]))
                ParallaxAnchor::Attach((**groups[i])[j]);
    }
    // Objects added before the start already have their anchor.
    if (groundGroup != nullptr && groundGroup->Length() > 0 && IsAlive((*groundGroup)[0]))
        groundTop = (*groundGroup)[0]->get_transform()->get_position().y;
    lastPosition = get_transform()->get_position();
}

void ParallaxScroller::Place(ObjectArray* group, float factor)
{
    for (int32_t i = 0; group != nullptr && i < group->Length(); ++i)
    {
        ZozezEngine::GameObject* object = (*group)[i];
        ParallaxAnchor* anchor = IsAlive(object) ? object->GetComponent<ParallaxAnchor>() : nullptr;
        if (!IsAlive(anchor))
            continue;
        ZozezEngine::Transform* t = object->get_transform();
        const Vector3 at = t->get_position();
        t->set_position(Vector3(anchor->baseX + factor * scrollX, at.y, at.z));
    }
}

void ParallaxScroller::Update()
{
    const Vector3 own = get_transform()->get_position();
    const float dx = own.x - lastPosition.x;
    scrollX += dx;
    if (dx != 0.0F)
    {
        Place(groundGroup, kGroundFactor);
        Place(layerGroup07, 0.7F);
        Place(layerGroup06, 0.6F);
        Place(layerGroup04, 0.4F);
        Place(layerGroup08, 0.8F);
        Place(layerGroup10, 1.0F);
        for (int32_t i = 0; i < extraObjects->Count(); ++i)
        {
            ParallaxEntry* entry = extraObjects->Get(i);
            ParallaxAnchor* anchor =
                entry != nullptr && IsAlive(entry->target) ? entry->target->GetComponent<ParallaxAnchor>() : nullptr;
            if (!IsAlive(anchor))
                continue;
            ZozezEngine::Transform* t = entry->target->get_transform();
            const Vector3 at = t->get_position();
            t->set_position(Vector3(anchor->baseX + entry->factor * scrollX, at.y, at.z));
        }
    }
    const float dy = own.y - lastPosition.y;
    if (dy != 0.0F)
        for (int32_t i = 0; groundGroup != nullptr && i < groundGroup->Length(); ++i)
        {
            if (!IsAlive((*groundGroup)[i]))
                continue;
            ZozezEngine::Transform* t = (*groundGroup)[i]->get_transform();
            const Vector3 at = t->get_position();
            t->set_position(Vector3(at.x, at.y > groundTop ? groundTop : at.y + kGroundSink * dy, at.z));
        }
    lastPosition = own;
}
