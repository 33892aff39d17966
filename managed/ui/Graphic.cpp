#include "managed/ui/Graphic.h"

#include "managed/ui/LayoutRebuild.h"
#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Invoke.h"

#include <algorithm>

namespace ZozezEngine::UI
{
namespace
{
constexpr int32_t kVertexListCapacity = 300;

System::Object* NewVertexList()
{
    return VertexList::New();
}

// Handed out with room for at least 300 vertices.
void ReserveVertexList(System::Object* list)
{
    auto* vertices = static_cast<VertexList*>(list);
    if (vertices->get_Capacity() < kVertexListCapacity)
        vertices->set_Capacity(kVertexListCapacity);
}

void ClearVertexList(System::Object* list)
{
    static_cast<VertexList*>(list)->Clear();
}

void InvokeListeners(System::Delegate* listeners)
{
    if (listeners != nullptr)
        Managed::InvokeDelegate(listeners, nullptr);
}

using ComponentList = Collections::ComponentListRecycler::ComponentList;

// The components of the object that implement the interface, in the engine's order.
void ComponentsImplementing(ZozezEngine::Component* owner, Managed::Class* wanted, ComponentList* out)
{
    ComponentList* all = Collections::ComponentListRecycler::Get();
    owner->GetComponents(TypeOf<ZozezEngine::Component>(), all);
    for (int32_t i = 0; i < all->Count(); ++i)
        if (all->get_Item(i) != nullptr && Managed::IsInstanceOf(all->get_Item(i), wanted))
            out->Add(all->get_Item(i));
    Collections::ComponentListRecycler::Release(all);
}
} // namespace

void Graphic::Ctor()
{
    m_Color = ZozezEngine::Color(1.0F, 1.0F, 1.0F, 1.0F);
    if (m_ColorTweenRunner == nullptr)
        m_ColorTweenRunner = Managed::New<CoroutineTween::TweenRunner>();
    m_ColorTweenRunner->Init(this);
}

VertexList* Graphic::GetVertexList()
{
    if (s_VertexListPool == nullptr)
        s_VertexListPool = Collections::RecyclePool::New(&NewVertexList, &ReserveVertexList, &ClearVertexList);
    return static_cast<VertexList*>(s_VertexListPool->Get());
}

void Graphic::ReleaseVertexList(VertexList* list)
{
    s_VertexListPool->Release(list);
}

ZozezEngine::Material* Graphic::get_sharedDefaultMaterial()
{
    if (IsNull(s_SharedDefaultMaterial))
        s_SharedDefaultMaterial = ZozezEngine::Canvas::GetDefaultCanvasMaterial();
    return s_SharedDefaultMaterial;
}

void Graphic::set_color(ZozezEngine::Color value)
{
    if (m_Color.r == value.r && m_Color.g == value.g && m_Color.b == value.b && m_Color.a == value.a)
        return;
    m_Color = value;
    SetVerticesDirtyVirtual();
}

int32_t Graphic::get_depth()
{
    return get_canvasRenderer()->get_absoluteDepth();
}

ZozezEngine::RectTransform* Graphic::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<ZozezEngine::RectTransform>();
    return m_RectTransform;
}

ZozezEngine::Canvas* Graphic::get_canvas()
{
    if (IsNull(m_Canvas))
        FindCanvas();
    return m_Canvas;
}

ZozezEngine::CanvasRenderer* Graphic::get_canvasRenderer()
{
    if (IsNull(m_CanvasRenderer))
        m_CanvasRenderer = GetComponent<ZozezEngine::CanvasRenderer>();
    return m_CanvasRenderer;
}

void Graphic::SetAllDirty()
{
    SetLayoutDirtyVirtual();
    SetVerticesDirtyVirtual();
    SetMaterialDirtyVirtual();
}

void Graphic::SetLayoutDirty()
{
    if (!IsActive())
        return;
    LayoutRebuildEntry::MarkForRebuild(get_rectTransform());
    InvokeListeners(m_LayoutListeners);
}

void Graphic::SetVerticesDirty()
{
    if (!IsActive())
        return;
    m_VerticesDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    InvokeListeners(m_VerticesListeners);
}

void Graphic::SetMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    InvokeListeners(m_MaterialListeners);
}

ZozezEngine::Material* Graphic::get_material()
{
    return IsAlive(m_Material) ? m_Material : EventSystems::detail::CallVirtual<ZozezEngine::Material*>(this, "get_defaultMaterial");
}

void Graphic::set_material(ZozezEngine::Material* value)
{
    if (m_Material == value || (IsNull(m_Material) && IsNull(value)))
        return;
    m_Material = value;
    SetMaterialDirtyVirtual();
}

ZozezEngine::Material* Graphic::get_materialForRendering()
{
    ZozezEngine::Material* current = MaterialVirtual();
    ComponentList* modifiers = Collections::ComponentListRecycler::Get();
    ComponentsImplementing(this, Managed::ClassOf<IRenderMaterialModifier>(), modifiers);
    for (int32_t i = 0; i < modifiers->Count(); ++i)
    {
        void* args[] = {current};
        current = EventSystems::detail::CallVirtual<ZozezEngine::Material*>(modifiers->get_Item(i), "ModifyMaterial",
                                                                           args, 1);
    }
    Collections::ComponentListRecycler::Release(modifiers);
    return current;
}

void Graphic::Rebuild(CanvasUpdate update)
{
    if (update != CanvasUpdate::PreRender)
        return;
    if (m_VerticesDirty)
    {
        EventSystems::detail::CallVirtual<void>(this, "UpdateGeometry");
        m_VerticesDirty = false;
    }
    if (m_MaterialDirty)
    {
        EventSystems::detail::CallVirtual<void>(this, "UpdateMaterial");
        m_MaterialDirty = false;
    }
}

void Graphic::UpdateGeometry()
{
    VertexList* vbo = GetVertexList();
    ZozezEngine::RectTransform* rect = get_rectTransform();
    if (IsAlive(rect))
    {
        const ZozezEngine::Rect r = rect->get_rect();
        if (r.width >= 0.0F && r.height >= 0.0F)
        {
            void* args[] = {vbo};
            EventSystems::detail::CallVirtual<void>(this, "FillVertices", args, 1);
        }
    }
    ComponentList* modifiers = Collections::ComponentListRecycler::Get();
    ComponentsImplementing(this, Managed::ClassOf<IVertexListModifier>(), modifiers);
    for (int32_t i = 0; i < modifiers->Count(); ++i)
    {
        void* args[] = {vbo};
        EventSystems::detail::CallVirtual<void>(modifiers->get_Item(i), "ModifyVertices", args, 1);
    }
    Collections::ComponentListRecycler::Release(modifiers);
    get_canvasRenderer()->SetVertices(vbo);
    ReleaseVertexList(vbo);
}

void Graphic::UpdateMaterial()
{
    if (!IsActive())
        return;
    ZozezEngine::Material* material = MaterialForRenderingVirtual();
    ZozezEngine::Texture* texture = MainTextureVirtual();
    get_canvasRenderer()->SetMaterial(material, texture);
}

ZozezEngine::UIVertex Graphic::ColoredVertex() const
{
    ZozezEngine::UIVertex vertex = ZozezEngine::UIVertex::simpleVert();
    vertex.color = ZozezEngine::Color32::op_Implicit(m_Color);
    return vertex;
}

void Graphic::FillVertices(VertexList* vbo)
{
    ZozezEngine::UIVertex vertex = ColoredVertex();
    const ZozezEngine::Rect r = GetPixelAdjustedRect();
    const float xs[4] = {r.x, r.x, r.x + r.width, r.x + r.width};
    const float ys[4] = {r.y, r.y + r.height, r.y + r.height, r.y};
    const float us[4] = {0.0F, 0.0F, 1.0F, 1.0F};
    const float vs[4] = {0.0F, 1.0F, 1.0F, 0.0F};
    for (int i = 0; i < 4; ++i)
    {
        vertex.position = ZozezEngine::Vector3(xs[i], ys[i], 0.0F);
        vertex.uv0 = ZozezEngine::Vector2(us[i], vs[i]);
        vbo->Add(vertex);
    }
}

ZozezEngine::Rect Graphic::GetPixelAdjustedRect()
{
    ZozezEngine::Canvas* c = get_canvas();
    if (IsAlive(c) && c->get_pixelPerfect())
        return ZozezEngine::RectTransformUtility::PixelAdjustRect(get_rectTransform(), c);
    return get_rectTransform()->get_rect();
}

ZozezEngine::Vector2 Graphic::PixelAdjustPoint(ZozezEngine::Vector2 point)
{
    ZozezEngine::Canvas* c = get_canvas();
    if (IsAlive(c) && c->get_pixelPerfect())
        return ZozezEngine::RectTransformUtility::PixelAdjustPoint(point, get_transform(), c);
    return point;
}

bool Graphic::Raycast(ZozezEngine::Vector2 sp, ZozezEngine::Camera* eventCamera)
{
    Managed::Class* filterClass = Managed::ClassOf<ZozezEngine::IRaycastLocationFilter>();
    Managed::Class* groupClass = Managed::ClassOf<ZozezEngine::CanvasGroup>();
    ComponentList* components = Collections::ComponentListRecycler::Get();
    bool ignoreParentGroups = false;
    bool accepted = true;
    for (ZozezEngine::Transform* t = get_transform(); t != nullptr && accepted; t = t->get_parent())
    {
        t->GetComponents(TypeOf<ZozezEngine::Component>(), components);
        for (int32_t i = 0; i < components->Count() && accepted; ++i)
        {
            ZozezEngine::Component* component = components->get_Item(i);
            if (component == nullptr || !Managed::IsInstanceOf(component, filterClass))
                continue;
            if (Managed::IsInstanceOf(component, groupClass))
            {
                auto* group = static_cast<ZozezEngine::CanvasGroup*>(component);
                if (ignoreParentGroups)
                    continue;
                accepted = group->AcceptsRaycast(sp, eventCamera);
                if (accepted && group->get_ignoreParentGroups())
                    ignoreParentGroups = true;
                continue;
            }
            void* args[] = {&sp, eventCamera};
            accepted = EventSystems::detail::CallVirtual<bool>(component, "AcceptsRaycast", args, 2);
        }
        components->Clear();
    }
    Collections::ComponentListRecycler::Release(components);
    return accepted;
}

void Graphic::CrossFadeColor(ZozezEngine::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB)
{
    ZozezEngine::CanvasRenderer* renderer = get_canvasRenderer();
    if (IsNull(renderer) || (!useRGB && !useAlpha))
        return;
    const ZozezEngine::Color current = renderer->GetColor();
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b &&
        current.a == targetColor.a)
        return;
    CoroutineTween::ColorTween tween{};
    tween.m_TweenMode = useRGB && useAlpha ? CoroutineTween::ColorTweenMode::All
                        : useRGB           ? CoroutineTween::ColorTweenMode::RGB
                                           : CoroutineTween::ColorTweenMode::Alpha;
    tween.m_Duration = duration;
    tween.m_StartColor = renderer->GetColor();
    tween.m_TargetColor = targetColor;
    tween.m_IgnoreTimeScale = ignoreTimeScale;
    using ColorAction = ZozezEngine::Events::ZozezAction<ZozezEngine::Color>;
    tween.AddOnChangedCallback(static_cast<ColorAction*>(
        Managed::CreateDelegate(Managed::ClassOf<ColorAction>(), renderer,
                                Managed::FindMethod(Managed::ClassOf<ZozezEngine::CanvasRenderer>(), "SetColor", 1, 0))));
    m_ColorTweenRunner->StartTween(tween);
}

void Graphic::AddLayoutDirtyListener(System::Delegate* action)
{
    m_LayoutListeners = Managed::CombineDelegates(m_LayoutListeners, action);
}

void Graphic::RemoveLayoutDirtyListener(System::Delegate* action)
{
    m_LayoutListeners = Managed::RemoveDelegate(m_LayoutListeners, action);
}

void Graphic::AddVerticesDirtyListener(System::Delegate* action)
{
    m_VerticesListeners = Managed::CombineDelegates(m_VerticesListeners, action);
}

void Graphic::RemoveVerticesDirtyListener(System::Delegate* action)
{
    m_VerticesListeners = Managed::RemoveDelegate(m_VerticesListeners, action);
}

void Graphic::AddMaterialDirtyListener(System::Delegate* action)
{
    m_MaterialListeners = Managed::CombineDelegates(m_MaterialListeners, action);
}

void Graphic::RemoveMaterialDirtyListener(System::Delegate* action)
{
    m_MaterialListeners = Managed::RemoveDelegate(m_MaterialListeners, action);
}

void Graphic::FindCanvas()
{
    for (ZozezEngine::Transform* t = get_transform(); t != nullptr; t = t->get_parent())
    {
        ZozezEngine::GameObject* go = t->get_gameObject();
        if (!go->get_activeInHierarchy())
            continue;
        auto* found = go->GetComponent<ZozezEngine::Canvas>();
        if (IsAlive(found))
        {
            m_Canvas = found;
            return;
        }
    }
}

void Graphic::NotifySiblingListeners()
{
    ComponentList* listeners = Collections::ComponentListRecycler::Get();
    ComponentsImplementing(this, Managed::ClassOf<ISiblingGraphicListener>(), listeners);
    for (int32_t i = 0; i < listeners->Count(); ++i)
        EventSystems::detail::CallVirtual<void>(listeners->get_Item(i), "OnSiblingGraphicEnabledDisabled");
    Collections::ComponentListRecycler::Release(listeners);
}

void Graphic::OnEnable()
{
    FindCanvas();
    GraphicRegistry::Register(m_Canvas, this);
    if (s_WhiteTexture == nullptr)
        s_WhiteTexture = ZozezEngine::Texture2D::get_whiteTexture();
    SetAllDirtyVirtual();
    NotifySiblingListeners();
}

void Graphic::OnDisable()
{
    GraphicRegistry::Unregister(m_Canvas, this);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (IsAlive(get_canvasRenderer()))
        get_canvasRenderer()->Clear();
    LayoutRebuildEntry::MarkForRebuild(get_rectTransform());
    NotifySiblingListeners();
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    SetVerticesDirtyVirtual();
    if (!CanvasUpdateRegistry::IsRebuildingLayout())
        SetLayoutDirtyVirtual();
}

void Graphic::OnBeforeTransformParentChanged()
{
    GraphicRegistry::Unregister(get_canvas(), this);
    LayoutRebuildEntry::MarkForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    if (!IsActive())
        return;
    // A failed lookup keeps the cached canvas, under which the graphic is listed again.
    FindCanvas();
    GraphicRegistry::Register(m_Canvas, this);
    SetAllDirtyVirtual();
}

void Graphic::OnCanvasHierarchyChanged()
{
    if (!IsActive())
        return;
    ZozezEngine::Canvas* before = m_Canvas;
    FindCanvas();
    if (!ZozezEngine::Object::op_Equality(before, m_Canvas))
    {
        GraphicRegistry::Unregister(before, this);
        GraphicRegistry::Register(m_Canvas, this);
    }
}

void Graphic::SetAllDirtyVirtual()
{
    EventSystems::detail::CallVirtual<void>(this, "SetAllDirty");
}

void Graphic::SetLayoutDirtyVirtual()
{
    EventSystems::detail::CallVirtual<void>(this, "SetLayoutDirty");
}

void Graphic::SetVerticesDirtyVirtual()
{
    EventSystems::detail::CallVirtual<void>(this, "SetVerticesDirty");
}

void Graphic::SetMaterialDirtyVirtual()
{
    EventSystems::detail::CallVirtual<void>(this, "SetMaterialDirty");
}

ZozezEngine::Material* Graphic::MaterialVirtual()
{
    return EventSystems::detail::CallVirtual<ZozezEngine::Material*>(this, "get_material");
}

ZozezEngine::Texture* Graphic::MainTextureVirtual()
{
    return EventSystems::detail::CallVirtual<ZozezEngine::Texture*>(this, "get_mainTexture");
}

ZozezEngine::Material* Graphic::MaterialForRenderingVirtual()
{
    return EventSystems::detail::CallVirtual<ZozezEngine::Material*>(this, "get_materialForRendering");
}

GraphicRegistry* GraphicRegistry::get_instance()
{
    if (s_Instance == nullptr)
    {
        s_Instance = Managed::New<GraphicRegistry>();
        s_Instance->m_Graphics = CanvasMap::New();
    }
    return s_Instance;
}

void GraphicRegistry::Register(ZozezEngine::Canvas* c, Graphic* graphic)
{
    if (IsNull(c))
        return;
    CanvasMap* map = get_instance()->m_Graphics;
    System::Object* set = nullptr;
    if (!map->TryGetValue(c, set))
    {
        set = Collections::IndexedElementSet::New();
        map->Add(c, set);
    }
    static_cast<Collections::IndexedElementSet*>(set)->Add(graphic);
}

void GraphicRegistry::Unregister(ZozezEngine::Canvas* c, Graphic* graphic)
{
    if (IsNull(c))
        return;
    System::Object* set = nullptr;
    if (get_instance()->m_Graphics->TryGetValue(c, set))
        static_cast<Collections::IndexedElementSet*>(set)->Remove(graphic);
}

Collections::IndexedElementSet* GraphicRegistry::GetGraphics(ZozezEngine::Canvas* canvas)
{
    System::Object* set = nullptr;
    if (!IsNull(canvas) && get_instance()->m_Graphics->TryGetValue(canvas, set))
        return static_cast<Collections::IndexedElementSet*>(set);
    if (s_EmptySet == nullptr)
        s_EmptySet = Collections::IndexedElementSet::New();
    return s_EmptySet;
}
} // namespace ZozezEngine::UI
