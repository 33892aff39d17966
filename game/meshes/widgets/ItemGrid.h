#pragma once
// ItemGrid: the objects a selection screen puts into a grid, placed in rows of a fixed
// number of columns centred on the grid's x, the first row's centres half a cell below its
// y. The item template's sprite quad gives the cell size. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/List.h"

class ItemGrid : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ItemGrid, ZozezEngine::MonoBehaviour);

public:
    using ItemList = System::Collections::Generic::List<ZozezEngine::GameObject*>;

    ZZ_FIELD(ZozezEngine::GameObject*, itemTemplate);
    ZZ_FIELD(int32_t, columns);
    ZZ_FIELD(ZozezEngine::Vector2, spacing);
    ZZ_FIELD(int32_t, previewCount);
    ZZ_FIELD_FLAGS(ItemList*, items, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Appends the component's game object.
    void AddItem(ZozezEngine::Component* component);
    ZZ_METHOD(AddItem);
    // Destroys every item, then empties the list.
    void Clear();
    ZZ_METHOD(Clear);
    // Places the items (preview: draws previewCount wire cells instead).
    void Layout(bool preview);
    ZZ_METHOD(Layout);
    ItemList* get_Items();
    ZZ_METHOD(get_Items);
    // Editor only: the preview.
    void OnDrawGizmos();
    ZZ_METHOD(OnDrawGizmos);
};
