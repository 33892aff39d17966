/*
 * Spaces a row's active children evenly along local x, centred on the row's origin, leaving y and
 * z alone.
 */
#include "game/screens/AutoLayoutRow.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"

void AutoLayoutRow::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    spacing = 3.0F;
}

void AutoLayoutRow::Relayout()
{
    ZozezEngine::Transform* row = get_transform();
    const int32_t count = row->get_childCount();
    int32_t shown = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (row->GetChild(i)->get_gameObject()->get_activeSelf())
            ++shown;
    }
    // Three shown children at spacing 3 start at -3 and land on -3, 0 and 3. With none shown the
    // count stays at 0.
    const float first = -0.5F * spacing * static_cast<float>(shown > 0 ? shown - 1 : 0);
    int32_t placed = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        ZozezEngine::Transform* child = row->GetChild(i);
        // An inactive child takes no slot and keeps its old position.
        if (!child->get_gameObject()->get_activeSelf())
            continue;
        ZozezEngine::Vector3 position = child->get_localPosition();
        position.x = first + spacing * static_cast<float>(placed++);
        child->set_localPosition(position);
    }
}
