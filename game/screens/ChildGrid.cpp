/*
 * Counts the visible children, derives columns and rows from that count, and places each visible
 * child by its running index among them, so hidden ones leave no gap. The getters store nothing
 * and recount the hierarchy on each call: they follow a change of visibility at once, while
 * positions wait for the next Layout.
 */
#include "game/screens/ChildGrid.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"

#include <algorithm>
#include <cmath>

void ChildGrid::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    columns = 4;
}

bool ChildGrid::HasVisibleRenderer(ZozezEngine::GameObject* object)
{
    // Inactive objects are not searched.
    if (!ZozezEngine::IsAlive(object) || !object->get_activeSelf())
        return false;
    auto* renderer = static_cast<ZozezEngine::Renderer*>(object->get_renderer());
    if (ZozezEngine::IsAlive(renderer) && renderer->get_enabled())
        return true;
    // A disabled or absent renderer on the object itself does not settle it: the children are
    // searched in depth, and the first hit ends the search.
    ZozezEngine::Transform* transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        if (HasVisibleRenderer(transform->GetChild(i)->get_gameObject()))
            return true;
    }
    return false;
}

int32_t ChildGrid::CountVisible()
{
    ZozezEngine::Transform* transform = get_transform();
    int32_t count = 0;
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        if (HasVisibleRenderer(transform->GetChild(i)->get_gameObject()))
            ++count;
    }
    return count;
}

int32_t ChildGrid::get_Columns()
{
    if (!balanceRows)
        return columns;
    const int32_t n = CountVisible();
    // With 4 columns the limit is 6: 5 visible children give ceil(2.5) = 3 per row, so rows of 3
    // and 2, while 6 keep the 4 columns. No visible children give 0, which callers test before
    // dividing.
    return n < 2 * columns - 2 ? int32_t(std::ceil(float(n) * 0.5F)) : columns;
}

int32_t ChildGrid::get_Rows()
{
    const int32_t perRow = get_Columns();
    return perRow > 0 ? int32_t(std::ceil(float(CountVisible()) / float(perRow))) : 0;
}

int32_t ChildGrid::ItemsInRow(int32_t row)
{
    const int32_t perRow = get_Columns();
    // With 5 children and 4 per row, row 1 gives 1, and row 2 gives -3, clamped to 0. The std::max
    // keeps the upper bound from falling below the lower one, which std::clamp requires.
    return std::clamp(CountVisible() - row * perRow, 0, std::max(perRow, 0));
}

int32_t ChildGrid::ColumnOf(int32_t index)
{
    const int32_t perRow = get_Columns();
    return perRow > 0 ? index % perRow : 0;
}

void ChildGrid::Layout()
{
    const int32_t perRow = get_Columns();
    const int32_t rows = get_Rows();
    ZozezEngine::Transform* transform = get_transform();
    int32_t k = 0;
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        ZozezEngine::Transform* child = transform->GetChild(i);
        if (!HasVisibleRenderer(child->get_gameObject()))
            continue;
        const int32_t row = perRow > 0 ? k / perRow : 0;
        ZozezEngine::Vector3 position(cellWidth, cellHeight, 0.0F);
        switch (arrangement)
        {
        case kRightwards:
            position = ZozezEngine::Vector3(float(k) * cellWidth, float(row) * cellHeight, 0.0F);
            break;
        case kLeftwards:
            position = ZozezEngine::Vector3(-(float(k) * cellWidth), float(row) * cellHeight, 0.0F);
            break;
        // The half cell turns cell edges into centres. With 5 children at 4 per row, row 1 holds
        // one child, at x = cellWidth * (0 - 0.5) + cellWidth * 0.5 = 0; the two rows stand at y =
        // +0.5 and -0.5 cellHeight.
        case kCentred:
            position = ZozezEngine::Vector3(
                cellWidth * (float(ColumnOf(k)) - float(ItemsInRow(row)) * 0.5F) + cellWidth * 0.5F,
                -(cellHeight * (float(row) - float(rows) * 0.5F)) - cellHeight * 0.5F, 0.0F);
            break;
        default:
            break;
        }
        child->set_localPosition(position);
        ++k;
    }
}
