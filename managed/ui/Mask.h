#pragma once
// ZozezEngine.UI.Mask: makes the graphic on its object a stencil mask for everything below
// it (the canvas renderer's mask flag, a material copy that can hide the mask's own pixels),
// filters raycasts to its rect and tells the maskable graphics below when its state changes.
// Main thread.

#include "managed/engine/Attributes.h"
#include "managed/ui/MaskableGraphic.h"
#include "managed/ui/UIComponent.h"

namespace ZozezEngine::UI
{
class Mask : public EventSystems::UIComponent
{
    ZZ_CLASS(Mask, EventSystems::UIComponent);
    ZZ_ADD_COMPONENT_MENU("UI/Mask", 13);

public:
    ZZ_IMPLEMENTS(IStencilMask);
    ZZ_IMPLEMENTS(IRenderMaterialModifier);
    ZZ_IMPLEMENTS(ZozezEngine::IRaycastLocationFilter);
    ZZ_IMPLEMENTS(ISiblingGraphicListener);

    // The shader property the copy writes: 15 draws every colour channel, 0 none.
    static constexpr const char* kColorMaskProperty = "_ColorMask";

    ZZ_FIELD(bool, m_ShowMaskGraphic);

    ZZ_FORMERLY_SERIALIZED_AS("m_ShowGraphic");
    ZZ_PRIVATE_FIELD(ZozezEngine::Material*, m_RenderMaterial);
    ZZ_PRIVATE_FIELD(Graphic*, m_Graphic);
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_RectTransform);

    void Ctor() { m_ShowMaskGraphic = true; }
    ZZ_CONSTRUCTOR(Ctor);

    bool get_showMaskGraphic() const { return m_ShowMaskGraphic; }
    ZZ_METHOD(get_showMaskGraphic);
    void set_showMaskGraphic(bool value);
    ZZ_METHOD(set_showMaskGraphic);
    Graphic* get_graphic();
    ZZ_METHOD(get_graphic);
    ZozezEngine::RectTransform* get_rectTransform();
    ZZ_METHOD(get_rectTransform);

    bool IsMaskingEnabled() { return IsActive() && IsAlive(get_graphic()); }
    ZZ_METHOD(IsMaskingEnabled);
    void OnSiblingGraphicEnabledDisabled() { NotifyMaskStateChanged(); }
    ZZ_METHOD(OnSiblingGraphicEnabledDisabled);
    bool AcceptsRaycast(ZozezEngine::Vector2 screenPoint, ZozezEngine::Camera* eventCamera);
    ZZ_METHOD(AcceptsRaycast);
    // A copy of the base material writing all or no colour channels, or the base when inactive.
    ZozezEngine::Material* ModifyMaterial(ZozezEngine::Material* baseMaterial);
    ZZ_METHOD(ModifyMaterial);

    void OnEnable() { NotifyMaskStateChanged(); }
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);

    ZozezEngine::Material* RenderMaterial() const { return m_RenderMaterial; }

private:
    void NotifyMaskStateChanged();
    void ClearRenderMaterial();
};
} // namespace ZozezEngine::UI
