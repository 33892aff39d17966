/*
 * Scrolls layers by recomputing each object's x from a fixed base and the accumulated camera
 * movement, not by adding small steps to its position. Start gathers the tagged groups and the
 * extra objects into placed, which Update walks whenever the camera's x has changed; the ground
 * group gets a separate vertical pass. DriftAnimation joins through AddObject and afterwards
 * shifts both its position and its anchor's baseX. Anything else that moves a scrolled object
 * sideways must do the same, or the next scroll overwrites the move.
 */
#include "game/levels/ParallaxScroller.h"

#include "game/levels/LevelNames.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <utility>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

ParallaxAnchor* ParallaxAnchor::Attach(ZozezEngine::GameObject* object)
{
    auto* anchor = object->AddComponent<ParallaxAnchor>();
    // Reads the position as it is now, so the anchor has to be attached before Update first moves
    // the object.
    anchor->baseX = object->get_transform()->get_position().x;
    return anchor;
}

void ParallaxScroller::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    // Both lists exist from construction, so AddObject works before Start has run.
    extraObjects = EntryList::New();
    placed = EntryList::New();
}

// Adds to placed alone; extraObjects is left for objects that came from outside the tagged groups.
void ParallaxScroller::Track(ZozezEngine::GameObject* object, float factor, ParallaxAnchor* anchor)
{
    auto* entry = Managed::New<ParallaxEntry>();
    entry->target = object;
    entry->factor = factor;
    entry->anchor = anchor;
    entry->transform = object->get_transform();
    placed->Add(entry);
}

void ParallaxScroller::AddObject(ZozezEngine::GameObject* object, float factor)
{
    auto* entry = Managed::New<ParallaxEntry>();
    entry->target = object;
    entry->factor = factor;
    // Recorded even for a dead object, and needed besides placed: Start rebuilds placed from
    // nothing and takes early additions back from this list.
    extraObjects->Add(entry);
    if (!IsAlive(object))
        return;
    entry->anchor = ParallaxAnchor::Attach(object);
    entry->transform = object->get_transform();
    placed->Add(entry);
}

void ParallaxScroller::Start()
{
    // The sequence must match kParallaxTags index by index. It differs from the placing order
    // below.
    ObjectArray** groups[6] = {&layerGroup07, &layerGroup06, &layerGroup04, &layerGroup08, &layerGroup10, &groundGroup};
    for (int i = 0; i < 6; ++i)
        *groups[i] = ZozezEngine::GameObject::FindGameObjectsWithTag(Managed::NewString(LevelNames::kParallaxTags[i]));
    // Placed in this order: the ground, then the groups by factor 0.7, 0.6, 0.4, 0.8, 1.0.
    const std::pair<ObjectArray*, float> order[6] = {{groundGroup, kGroundFactor}, {layerGroup07, 0.7F},
                                                     {layerGroup06, 0.6F},         {layerGroup04, 0.4F},
                                                     {layerGroup08, 0.8F},         {layerGroup10, 1.0F}};
    // Replaces the list that early AddObject calls filled, so those objects are not entered twice
    // when extraObjects is walked.
    placed = EntryList::New();
    for (const auto& [group, factor] : order)
        for (int32_t j = 0; group != nullptr && j < group->Length(); ++j)
            if (ZozezEngine::GameObject* object = (*group)[j]; IsAlive(object))
                Track(object, factor, ParallaxAnchor::Attach(object));
    // The extra objects scroll after the groups: those added before the start keep the anchor
    // they got then, those the scene listed with the scroller get theirs now.
    for (int32_t i = 0; extraObjects != nullptr && i < extraObjects->Count(); ++i)
    {
        ParallaxEntry* entry = extraObjects->Get(i);
        if (entry == nullptr || !IsAlive(entry->target))
            continue;
        // An anchor on a different object would supply the wrong base x, so it is replaced too.
        if (!IsAlive(entry->anchor) || entry->anchor->get_gameObject() != entry->target)
            entry->anchor = ParallaxAnchor::Attach(entry->target);
        entry->transform = entry->target->get_transform();
        placed->Add(entry);
    }
    // The first ground object's starting height becomes the limit for the whole ground group.
    if (groundGroup != nullptr && groundGroup->Length() > 0 && IsAlive((*groundGroup)[0]))
        groundTop = (*groundGroup)[0]->get_transform()->get_position().y;
    // Taken last, so the first Update measures movement from here and not from a stale position.
    lastPosition = get_transform()->get_position();
}

void ParallaxScroller::Update()
{
    const Vector3 own = get_transform()->get_position();
    const float dx = own.x - lastPosition.x;
    // With scrollX 5 and baseX 10, a factor of 0.7 puts the object at 13.5, and the ground's -0.4
    // puts it at 8.
    scrollX += dx;
    if (dx != 0.0F)
        for (int32_t i = 0; i < placed->Count(); ++i)
        {
            ParallaxEntry* entry = placed->Get(i);
            if (!IsAlive(entry->transform) || !IsAlive(entry->anchor))
                continue;
            const Vector3 at = entry->transform->get_position();
            entry->transform->set_position(Vector3(entry->anchor->baseX + entry->factor * scrollX, at.y, at.z));
        }
    const float dy = own.y - lastPosition.y;
    if (dy != 0.0F)
        for (int32_t i = 0; groundGroup != nullptr && i < groundGroup->Length(); ++i)
        {
            if (!IsAlive((*groundGroup)[i]))
                continue;
            ZozezEngine::Transform* t = (*groundGroup)[i]->get_transform();
            const Vector3 at = t->get_position();
            // The camera rising by 2 lowers the ground by 0.4, and falling by 2 raises it by 0.4.
            // An object already above groundTop at this point is set to groundTop instead.
            t->set_position(Vector3(at.x, at.y > groundTop ? groundTop : at.y + kGroundSink * dy, at.z));
        }
    lastPosition = own;
}

ParallaxScroller* DriftAnimation::FindScroller()
{
    ZozezEngine::Camera* camera = ZozezEngine::Camera::get_main();
    auto* scroller = IsAlive(camera) ? camera->GetComponent<ParallaxScroller>() : nullptr;
    if (IsAlive(scroller))
        return scroller;
    return static_cast<ParallaxScroller*>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<ParallaxScroller>()));
}

void DriftAnimation::Start()
{
    ParallaxScroller* scroller = FindScroller();
    if (scroller == nullptr)
        return;
    scroller->AddObject(get_gameObject(), factor);
    // AddObject attaches the anchor before it returns, so it can be fetched straight away.
    anchor = GetComponent<ParallaxAnchor>();
}

void DriftAnimation::Update()
{
    const float step = speed * ZozezEngine::Time::get_deltaTime();
    if (step == 0.0F)
        return;
    ZozezEngine::Transform* transform = get_transform();
    const Vector3 at = transform->get_position();
    // Moved directly as well as through baseX, because the scroller rewrites x only while the
    // camera moves sideways. At speed 2 and a 0.02 s frame both shift by 0.04.
    transform->set_position(Vector3(at.x + step, at.y, at.z));
    if (IsAlive(anchor))
        anchor->baseX += step;
}
