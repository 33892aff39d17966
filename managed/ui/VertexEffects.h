#pragma once
// The vertex effects that rewrite a graphic's vertices while it rebuilds: Shadow adds an
// offset, recoloured copy behind the geometry, Outline four of them, PositionAsUV1 stores each
// position in the second texture coordinate. Main thread.

#include "managed/ui/Graphic.h"

#include "managed/engine/Attributes.h"
#include "managed/ui/UIComponent.h"

namespace ZozezEngine::UI
{
class VertexEffectBase : public EventSystems::UIComponent
{
    ZZ_CLASS_EX(VertexEffectBase, EventSystems::UIComponent, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    ZZ_IMPLEMENTS(IVertexListModifier);

    ZZ_PRIVATE_FIELD(Graphic*, m_Graphic);

    Graphic* get_graphic();
    ZZ_METHOD(get_graphic);
    void OnEnable() { MarkVerticesDirty(); }
    ZZ_METHOD(OnEnable);
    void OnDisable() { MarkVerticesDirty(); }
    ZZ_METHOD(OnDisable);

protected:
    void MarkVerticesDirty();
};

class Shadow : public VertexEffectBase
{
    ZZ_CLASS(Shadow, VertexEffectBase);
    ZZ_ADD_COMPONENT_MENU("UI/Effects/Shadow", 14);

public:
    static constexpr float kMaxDistance = 600.0F;

    ZZ_FIELD(ZozezEngine::Color, m_EffectColor);
    ZZ_FIELD(ZozezEngine::Vector2, m_EffectDistance);
    ZZ_FIELD(bool, m_UseGraphicAlpha);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::Color get_effectColor() const { return m_EffectColor; }
    ZZ_METHOD(get_effectColor);
    void set_effectColor(ZozezEngine::Color value);
    ZZ_METHOD(set_effectColor);
    ZozezEngine::Vector2 get_effectDistance() const { return m_EffectDistance; }
    ZZ_METHOD(get_effectDistance);
    // Each component kept within [-600, 600].
    void set_effectDistance(ZozezEngine::Vector2 value);
    ZZ_METHOD(set_effectDistance);
    bool get_useGraphicAlpha() const { return m_UseGraphicAlpha; }
    ZZ_METHOD(get_useGraphicAlpha);
    void set_useGraphicAlpha(bool value);
    ZZ_METHOD(set_useGraphicAlpha);

    void ModifyVertices(VertexList* vertices);
    ZZ_METHOD(ModifyVertices);

protected:
    // Shadow copies of vertices start..end-1 take their places; the originals go to the end.
    void ApplyShadow(VertexList* vertices, ZozezEngine::Color32 color, int32_t start, int32_t end, float dx, float dy);
};

class Outline : public Shadow
{
    ZZ_CLASS(Outline, Shadow);
    ZZ_ADD_COMPONENT_MENU("UI/Effects/Outline", 15);

public:
    void ModifyVertices(VertexList* vertices);
    ZZ_METHOD(ModifyVertices);
};

class PositionAsUV1 : public VertexEffectBase
{
    ZZ_CLASS(PositionAsUV1, VertexEffectBase);
    ZZ_ADD_COMPONENT_MENU("UI/Effects/Position As UV1", 16);

public:
    void ModifyVertices(VertexList* vertices);
    ZZ_METHOD(ModifyVertices);
};
} // namespace ZozezEngine::UI
