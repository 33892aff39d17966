#pragma once
// ZozezEngine.UI.CanvasUpdateRegistry: the queues of layout and graphic rebuilds, run once
// per frame from the canvases' will-render notification: the layout stages first, shallow
// elements before deep ones, then the graphic stages. Elements are managed objects that
// implement ICanvasElement (Rebuild(CanvasUpdate), get_transform, IsDestroyed). Main thread.

#include "managed/ui/IndexedElementSet.h"
#include "managed/ui/UINamespaces.h"

#include "managed/engine/Transform.h"

#include <cstdint>

namespace ZozezEngine::UI
{

enum class CanvasUpdate : int32_t
{
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
    MaxUpdateValue = 5,
};
ZZ_ENUM(CanvasUpdate);

struct ICanvasElement
{
    ZZ_INTERFACE(ICanvasElement);
    ZZ_ABSTRACT_METHOD(Rebuild, void(CanvasUpdate));
    ZZ_ABSTRACT_METHOD(get_transform, ZozezEngine::Transform*());
    ZZ_ABSTRACT_METHOD(IsDestroyed, bool());
};

class CanvasUpdateRegistry : public System::Object
{
    ZZ_CLASS_EX(CanvasUpdateRegistry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_STATIC_FIELD(CanvasUpdateRegistry*, s_Instance);
    ZZ_PRIVATE_FIELD(bool, m_PerformingLayoutUpdate);
    ZZ_PRIVATE_FIELD(bool, m_PerformingGraphicUpdate);
    ZZ_PRIVATE_FIELD(Collections::IndexedElementSet*, m_LayoutRebuildQueue);
    ZZ_PRIVATE_FIELD(Collections::IndexedElementSet*, m_GraphicRebuildQueue);

    // Made on first use; subscribes PerformUpdate to the canvases' will-render notification.
    static CanvasUpdateRegistry* get_instance();
    static void RegisterCanvasElementForLayoutRebuild(System::Object* element);
    // Refused with an error while the graphic stages run.
    static void RegisterCanvasElementForGraphicRebuild(System::Object* element);
    // Each queue refuses (with an error) while its own stages run.
    static void UnRegisterCanvasElementForRebuild(System::Object* element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();

    static void PerformUpdate();
    ZZ_METHOD(PerformUpdate);

private:
    void RunStages(Collections::IndexedElementSet* queue, CanvasUpdate first, CanvasUpdate last);
};
} // namespace ZozezEngine::UI
