/*
 * Collects game objects in a list and, when asked, sets their world positions cell by cell, left
 * to right and downwards. Adding or clearing does not lay out by itself, so a caller runs
 * Layout(false) after its changes. The same loop draws the preview, so drawn cells and placed
 * items follow one formula.
 */
#include "game/meshes/widgets/ItemGrid.h"

#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"

void ItemGrid::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    columns = 5;
    spacing = ZozezEngine::Vector2(10.0F, 10.0F);
    previewCount = 20;
    items = ItemList::New();
}

ItemGrid::ItemList* ItemGrid::get_Items()
{
    if (items == nullptr)
        items = ItemList::New();
    return items;
}

void ItemGrid::AddItem(ZozezEngine::Component* component)
{
    if (component == nullptr)
        Managed::RaiseNullReference();
    get_Items()->Add(component->get_gameObject());
}

void ItemGrid::Clear()
{
    ItemList* list = get_Items();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        ZozezEngine::Object::Destroy(list->get_Item(i));
    list->Clear();
}

void ItemGrid::Layout(bool preview)
{
    if (!ZozezEngine::IsAlive(itemTemplate))
        Managed::RaiseNullReference("ItemGrid: itemTemplate is not set");
    SpriteQuad* quad = itemTemplate->GetComponent<SpriteQuad>();
    if (!ZozezEngine::IsAlive(quad))
        Managed::RaiseNullReference("ItemGrid: itemTemplate has no SpriteQuad");
    const ZozezEngine::Vector3 p = get_transform()->get_position();
    const ZozezEngine::Vector2 size = quad->GetWorldSize();
    // spacing is the distance between centres, not a gap: 5 columns at 10 apart start at p.x - 20
    // and end at p.x + 20. A short last row still starts at x0.
    const float x0 = p.x - spacing.x * float(columns - 1) * 0.5F;
    float x = x0;
    float y = p.y - size.y * 0.5F;
    ItemList* list = get_Items();
    const int32_t count = preview ? previewCount : list->get_Count();
    int32_t inRow = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const ZozezEngine::Vector3 point(x, y, p.z);
        // A destroyed item still in the list uses up its cell, because the step below runs either
        // way.
        if (preview)
            ZozezEngine::Gizmos::DrawWireCube(point, ZozezEngine::Vector3(size.x, size.y, 0.0F));
        else if (ZozezEngine::GameObject* item = list->get_Item(i); ZozezEngine::IsAlive(item))
            item->get_transform()->set_position(point);
        if (++inRow < columns)
        {
            x += spacing.x;
        }
        else
        {
            inRow = 0;
            x = x0;
            y -= spacing.y;
        }
    }
}

// Layout raises without a template, so the check lets an unset one draw nothing.
void ItemGrid::OnDrawGizmos()
{
    if (ZozezEngine::IsAlive(itemTemplate))
        Layout(true);
}
