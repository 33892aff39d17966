/*
 * Shifts a set of transforms by one shared offset, each limited to its own reach around its rest
 * position. The offset comes from SetTarget or from a touch that began within dragRadius; while
 * that touch is held, SetTarget is ignored. Update reads the input first and then places the
 * elements, so a drag shows in the same frame.
 */
#include "game/core/parts/TouchDragProp.h"

#include "game/core/GameBehaviour.h"
#include "game/hud/InputLock.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

DragElement* DragElement::New(ZozezEngine::Transform* target, float reach)
{
    auto* element = Managed::New<DragElement>();
    element->target = target;
    element->reach = reach;
    element->rest = target != nullptr ? target->get_localPosition() : Vector3::get_zero();
    return element;
}

void TouchDragProp::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    elements = ElementList::New();
}

void TouchDragProp::SetTarget(Vector3 offset)
{
    if (held)
        return;
    targetOffset = offset;
    hasTarget = true;
}

void TouchDragProp::ScaleElements(float factor)
{
    for (DragElement* element : *elements)
        if (element != nullptr)
            element->reach *= factor;
}

void TouchDragProp::Drag(Vector3 worldPoint, bool down, bool stillHeld)
{
    const Vector3 at = get_transform()->get_position();
    const Vector3 offset(worldPoint.x - at.x, worldPoint.y - at.y, 0.0F);
    // Only the press has to land inside the radius; once held, the finger may leave it.
    if (down && offset.get_magnitude() <= dragRadius)
        held = true;
    if (!held)
        return;
    if (down || stillHeld)
    {
        targetOffset = offset;
    }
    else
    {
        held = false;
        targetOffset = Vector3::get_zero();
    }
    hasTarget = true;
}

void TouchDragProp::Update()
{
    if (dragRadius > 0.0F)
    {
        const InputRecord input = InputLock::GetInput();
        // A press elsewhere reaches Drag too, but is rejected there. On release the call with both
        // flags false clears the hold and sends the elements back to rest.
        if (input.down || (held && input.held))
            Drag(GameBehaviour::ScreenToWorldPoint(ZozezEngine::Vector2(input.position.x, input.position.y)),
                 input.down, input.held);
        else if (held)
            Drag(get_transform()->get_position(), false, false);
    }
    PlaceElements();
}

void TouchDragProp::PlaceElements()
{
    if (!hasTarget)
        return;
    for (DragElement* element : *elements)
    {
        if (element == nullptr || !IsAlive(element->target))
            continue;
        Vector3 offset = targetOffset;
        // Shortens the offset but keeps its direction: (3, 4) with reach 0.2 becomes (0.12, 0.16).
        if (offset.get_magnitude() > element->reach)
            offset = offset.get_normalized() * element->reach;
        element->target->set_localPosition(element->rest + offset);
    }
}
