#pragma once
// ZozezEngine.UI.GraphicRaycaster: finds the graphics of its canvas under a pointer, front
// first, dropping graphics that face away and, off overlay canvases, those behind 2D or 3D
// colliders. Main thread; the sorted list is shared by every graphic raycaster.

#include "managed/ui/BaseRaycaster.h"
#include "managed/ui/Graphic.h"

#include "managed/engine/Attributes.h"
#include "managed/engine/Canvas.h"

namespace ZozezEngine::UI
{
// Bit 1 selects 2D colliders, bit 2 3D colliders.
enum class BlockingObjects : int32_t
{
    None = 0,
    Physics2D = 1,
    Physics3D = 2,
    Both = 3,
};
ZZ_ENUM(BlockingObjects);

class GraphicRaycaster : public ZozezEngine::EventSystems::BaseRaycaster
{
    ZZ_CLASS(GraphicRaycaster, ZozezEngine::EventSystems::BaseRaycaster);
    ZZ_ADD_COMPONENT_MENU("Event/Graphic Raycaster", 0);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::Canvas>));

public:
    using GraphicList = System::Collections::Generic::List<Graphic*>;

    ZZ_FIELD(bool, m_IgnoreReversedGraphics);

    ZZ_FORMERLY_SERIALIZED_AS("ignoreReversedGraphics");
    ZZ_FIELD(BlockingObjects, m_BlockingObjects);
    ZZ_FORMERLY_SERIALIZED_AS("blockingObjects");
    ZZ_FIELD(int32_t, m_BlockingMask);
    ZZ_PRIVATE_FIELD(ZozezEngine::Canvas*, m_Canvas);
    ZZ_PRIVATE_FIELD(GraphicList*, m_RaycastResults);
    ZZ_STATIC_FIELD(GraphicList*, s_SortedGraphics);

    void Ctor()
    {
        m_IgnoreReversedGraphics = true;
        m_BlockingMask = -1;
        m_RaycastResults = GraphicList::New();
    }
    ZZ_CONSTRUCTOR(Ctor);

    bool get_ignoreReversedGraphics() const { return m_IgnoreReversedGraphics; }
    ZZ_METHOD(get_ignoreReversedGraphics);
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    ZZ_METHOD(set_ignoreReversedGraphics);
    BlockingObjects get_blockingObjects() const { return m_BlockingObjects; }
    ZZ_METHOD(get_blockingObjects);
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }
    ZZ_METHOD(set_blockingObjects);

    ZozezEngine::Canvas* get_canvas();
    ZZ_METHOD(get_canvas);
    ZozezEngine::Camera* get_eventCamera();
    ZZ_METHOD(get_eventCamera);
    int32_t get_sortOrderPriority();
    ZZ_METHOD(get_sortOrderPriority);
    int32_t get_renderOrderPriority();
    ZZ_METHOD(get_renderOrderPriority);

    void Raycast(ZozezEngine::EventSystems::PointerEventData* eventData, ResultList* resultAppendList);
    ZZ_METHOD_SIG(Raycast, void(ZozezEngine::EventSystems::PointerEventData*, ResultList*));
    // The drawn graphics of the canvas under the point that their filters accept, front first.
    static void Raycast(ZozezEngine::Canvas* canvas, ZozezEngine::Camera* eventCamera,
                        ZozezEngine::Vector2 pointerPosition, GraphicList* results);
    ZZ_METHOD_SIG(Raycast, void(ZozezEngine::Canvas*, ZozezEngine::Camera*, ZozezEngine::Vector2, GraphicList*));
};
} // namespace ZozezEngine::UI
