#include "game/core/parts/TouchDragProp.h"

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

void TouchDragProp::Update()
{
    if (!hasTarget)
        return;
    for (DragElement* element : *elements)
    {
        if (element == nullptr || !IsAlive(element->target))
            continue;
        Vector3 offset = targetOffset;
        if (offset.get_magnitude() > element->reach)
            offset = offset.get_normalized() * element->reach;
        element->target->set_localPosition(element->rest + offset);
    }
}
