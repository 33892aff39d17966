/*
 * Declares the drawable base class, three interfaces that neighbouring components can implement,
 * and the registry that lists graphics by canvas. State flows one way: a setter raises a mark, and
 * Rebuild later brings the canvas renderer up to date, so writing a field directly shows nothing
 * until its mark is raised. Derived classes such as Image replace operations like FillVertices and
 * get_mainTexture, and callers reach those through the runtime rather than by a plain C++ call.
 * GraphicRaycaster reads the registry and tests depth, rectangle and Raycast in turn.
 */
#pragma once
// ZozezEngine.UI.Graphic: the base of every element that puts geometry on a canvas. It keeps a
// colour and a material, is listed under its canvas in the GraphicRegistry, raises layout,
// vertex and material marks on changes and rebuilds its canvas renderer's vertices and material
// at the pre-render stage. The sibling interfaces let masks, effects and filters take part.
// Main thread.

#include "managed/ui/CanvasUpdateRegistry.h"
#include "managed/ui/ColorTween.h"
#include "managed/ui/IndexedElementSet.h"
#include "managed/ui/RecyclePool.h"
#include "managed/ui/UIComponent.h"

#include "managed/engine/Attributes.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Color.h"
#include "managed/engine/Material.h"
#include "managed/engine/Rect.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/Texture.h"

#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

namespace ZozezEngine::UI
{
using VertexList = System::Collections::Generic::List<ZozezEngine::UIVertex>;

// The method gives back a material, so one modifier's result can be handed on to the next.
struct IRenderMaterialModifier
{
    ZZ_INTERFACE(IRenderMaterialModifier);
    ZZ_ABSTRACT_METHOD(ModifyMaterial, ZozezEngine::Material*(ZozezEngine::Material*));
};

// Nothing is returned, so an implementer has to make its changes in the list it is given.
struct IVertexListModifier
{
    ZZ_INTERFACE(IVertexListModifier);
    ZZ_ABSTRACT_METHOD(ModifyVertices, void(VertexList*));
};

// The call carries no arguments: a listener that needs to know which graphic changed, or to what
// state, must look for itself.
struct ISiblingGraphicListener
{
    ZZ_INTERFACE(ISiblingGraphicListener);
    ZZ_ABSTRACT_METHOD(OnSiblingGraphicEnabledDisabled, void());
};

class Graphic : public ZozezEngine::EventSystems::UIComponent
{
    ZZ_CLASS_EX(Graphic, ZozezEngine::EventSystems::UIComponent,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);
    // Adding a graphic to an object brings these two components with it.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::RectTransform,
                                                                  ZozezEngine::CanvasRenderer>));

public:
    ZZ_IMPLEMENTS(ICanvasElement);

    ZZ_FIELD(ZozezEngine::Material*, m_Material);

    // Belongs to m_Material above, not to the colour below: data saved under the old name still
    // loads into that field.
    ZZ_FORMERLY_SERIALIZED_AS("m_Mat");
    ZZ_FIELD(ZozezEngine::Color, m_Color);
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_RectTransform);
    ZZ_PRIVATE_FIELD(ZozezEngine::CanvasRenderer*, m_CanvasRenderer);
    ZZ_PRIVATE_FIELD(ZozezEngine::Canvas*, m_Canvas);
    // Kept apart from the material flag so that a change to the shape alone, such as Image's fill
    // amount, need not touch the material. Layout has listeners but no flag here.
    ZZ_PRIVATE_FIELD(bool, m_VerticesDirty);
    ZZ_PRIVATE_FIELD(bool, m_MaterialDirty);
    // A delegate can combine several callbacks, so one field for each kind of mark is enough.
    ZZ_PRIVATE_FIELD(System::Delegate*, m_LayoutListeners);
    ZZ_PRIVATE_FIELD(System::Delegate*, m_VerticesListeners);
    ZZ_PRIVATE_FIELD(System::Delegate*, m_MaterialListeners);
    ZZ_PRIVATE_FIELD(CoroutineTween::TweenRunner*, m_ColorTweenRunner);

    ZZ_STATIC_FIELD(ZozezEngine::Material*, s_SharedDefaultMaterial);
    ZZ_STATIC_FIELD(ZozezEngine::Texture2D*, s_WhiteTexture);
    ZZ_STATIC_FIELD(Collections::RecyclePool*, s_VertexListPool);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Borrowed from and given back to the class-wide pool (capacity at least 300).
    static VertexList* GetVertexList();
    // Once given back, the list may go to the next borrower, so the caller must not keep or touch
    // it.
    static void ReleaseVertexList(VertexList* list);
    static ZozezEngine::Material* get_sharedDefaultMaterial();

    ZozezEngine::Color get_color() const { return m_Color; }
    ZZ_METHOD(get_color);
    void set_color(ZozezEngine::Color value);
    ZZ_METHOD(set_color);
    // A higher depth is drawn further in front. GraphicRaycaster takes -1 to mean that the graphic
    // is not drawn and skips it.
    int32_t get_depth();
    ZZ_METHOD(get_depth);
    ZozezEngine::RectTransform* get_rectTransform();
    ZZ_METHOD(get_rectTransform);
    ZozezEngine::Canvas* get_canvas();
    ZZ_METHOD(get_canvas);
    ZozezEngine::CanvasRenderer* get_canvasRenderer();
    ZZ_METHOD(get_canvasRenderer);
    ZozezEngine::Transform* get_transform() { return ZozezEngine::Component::get_transform(); }
    ZZ_METHOD(get_transform);
    // In a valid call the pointer itself is not null, so this asks whether the engine object
    // behind it is gone.
    bool IsDestroyed() { return IsNull(this); }
    ZZ_METHOD(IsDestroyed);

    // Overridable operations, called through the runtime so derived classes take part.
    void SetAllDirty();
    ZZ_METHOD(SetAllDirty);
    void SetLayoutDirty();
    ZZ_METHOD(SetLayoutDirty);
    void SetVerticesDirty();
    ZZ_METHOD(SetVerticesDirty);
    void SetMaterialDirty();
    ZZ_METHOD(SetMaterialDirty);
    ZozezEngine::Material* get_defaultMaterial() { return get_sharedDefaultMaterial(); }
    ZZ_METHOD(get_defaultMaterial);
    ZozezEngine::Material* get_material();
    ZZ_METHOD(get_material);
    void set_material(ZozezEngine::Material* value);
    ZZ_METHOD(set_material);
    ZozezEngine::Material* get_materialForRendering();
    ZZ_METHOD(get_materialForRendering);
    // White leaves the vertex colour unchanged, so a graphic without a texture shows its plain
    // colour. Image falls back to the same texture when it has no sprite.
    ZozezEngine::Texture* get_mainTexture() { return s_WhiteTexture; }
    ZZ_METHOD(get_mainTexture);
    void Rebuild(CanvasUpdate update);
    ZZ_METHOD(Rebuild);
    void UpdateGeometry();
    ZZ_METHOD(UpdateGeometry);
    void UpdateMaterial();
    ZZ_METHOD(UpdateMaterial);
    // One quad over the pixel-adjusted rectangle in the graphic's colour.
    void FillVertices(VertexList* vbo);
    ZZ_METHOD(FillVertices);
    // A plain graphic has no size of its own; Image replaces this with one taken from its sprite.
    void SetNativeSize() {}
    ZZ_METHOD(SetNativeSize);
    // Whether the filters on this object and its parents accept the point.
    bool Raycast(ZozezEngine::Vector2 sp, ZozezEngine::Camera* eventCamera);
    // GraphicRaycaster finds this method by the name Raycast and two arguments, so a change to
    // either must be made there too.
    ZZ_METHOD(Raycast);

    ZozezEngine::Rect GetPixelAdjustedRect();
    // The rectangle is in local space with the pivot at the origin: 200 wide with a centred pivot,
    // it starts at x = -100. Image builds its vertices from it.
    ZZ_METHOD(GetPixelAdjustedRect);
    ZozezEngine::Vector2 PixelAdjustPoint(ZozezEngine::Vector2 point);
    ZZ_METHOD(PixelAdjustPoint);

    void CrossFadeColor(ZozezEngine::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
    {
        CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
    }
    // The name is overloaded, so registration needs the full signature to tell the two forms
    // apart.
    ZZ_METHOD_SIG(CrossFadeColor, void(ZozezEngine::Color, float, bool, bool));
    void CrossFadeColor(ZozezEngine::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB);
    ZZ_METHOD_SIG(CrossFadeColor, void(ZozezEngine::Color, float, bool, bool, bool));
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
    {
        // The zero red, green and blue are placeholders: useRGB is false, so only alpha is to
        // change.
        CrossFadeColor(ZozezEngine::Color(0.0F, 0.0F, 0.0F, alpha), duration, ignoreTimeScale, true, false);
    }
    ZZ_METHOD(CrossFadeAlpha);

    void AddLayoutDirtyListener(System::Delegate* action);
    ZZ_METHOD(AddLayoutDirtyListener);
    void RemoveLayoutDirtyListener(System::Delegate* action);
    ZZ_METHOD(RemoveLayoutDirtyListener);
    void AddVerticesDirtyListener(System::Delegate* action);
    ZZ_METHOD(AddVerticesDirtyListener);
    void RemoveVerticesDirtyListener(System::Delegate* action);
    ZZ_METHOD(RemoveVerticesDirtyListener);
    void AddMaterialDirtyListener(System::Delegate* action);
    ZZ_METHOD(AddMaterialDirtyListener);
    void RemoveMaterialDirtyListener(System::Delegate* action);
    ZZ_METHOD(RemoveMaterialDirtyListener);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnRectTransformDimensionsChange();
    ZZ_METHOD(OnRectTransformDimensionsChange);
    void OnBeforeTransformParentChanged();
    ZZ_METHOD(OnBeforeTransformParentChanged);
    void OnTransformParentChanged();
    ZZ_METHOD(OnTransformParentChanged);
    // Animation writes the fields without going through the setters, so no mark has been raised
    // for what changed.
    void OnDidApplyAnimationProperties() { SetAllDirtyVirtual(); }
    ZZ_METHOD(OnDidApplyAnimationProperties);
    void OnCanvasHierarchyChanged();
    ZZ_METHOD(OnCanvasHierarchyChanged);

    // The most derived forms (scripts' graphics included).
    void SetAllDirtyVirtual();
    // SetLayoutDirty and its siblings are not declared virtual here, so a direct call could miss a
    // derived class's version. Code that changes state should call these forms, as Image's setters
    // do.
    void SetLayoutDirtyVirtual();
    void SetVerticesDirtyVirtual();
    void SetMaterialDirtyVirtual();
    ZozezEngine::Material* MaterialVirtual();
    ZozezEngine::Texture* MainTextureVirtual();
    ZozezEngine::Material* MaterialForRenderingVirtual();

    // The vertex template in the graphic's colour.
    ZozezEngine::UIVertex ColoredVertex() const;
    bool VerticesDirty() const { return m_VerticesDirty; }
    bool MaterialDirty() const { return m_MaterialDirty; }

protected:
    void FindCanvas();
    void NotifySiblingListeners();
};

class GraphicRegistry : public System::Object
{
    ZZ_CLASS_EX(GraphicRegistry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    using GraphicList = System::Collections::Generic::List<Graphic*>;
    using CanvasMap = System::Collections::Generic::Dictionary<System::Object*, System::Object*>;
    ZZ_STATIC_FIELD(GraphicRegistry*, s_Instance);
    // Shared by all canvases without graphics, so adding to it would make a graphic appear under
    // each of them. It also lets callers loop without a null test.
    ZZ_STATIC_FIELD(Collections::IndexedElementSet*, s_EmptySet);
    // Keys and values are held as plain objects, so whoever reads a value must cast it to the set
    // type.
    ZZ_PRIVATE_FIELD(CanvasMap*, m_Graphics);

    static GraphicRegistry* get_instance();
    // A canvas that is none is ignored; a member already listed stays once.
    static void Register(ZozezEngine::Canvas* c, Graphic* graphic);
    // Sets are found by canvas, so pass the canvas the graphic was listed under, not the one it
    // has moved to.
    static void Unregister(ZozezEngine::Canvas* c, Graphic* graphic);
    // The canvas's set (read only), or the shared empty set.
    static Collections::IndexedElementSet* GetGraphics(ZozezEngine::Canvas* canvas);
};
} // namespace ZozezEngine::UI
