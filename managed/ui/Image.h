#pragma once
// ZozezEngine.UI.Image: the graphic that draws a sprite simple, sliced (nine-patch), tiled or
// filled (horizontally, vertically or radially), reports the sprite's size to layout, sizes
// its rect to the sprite and can refuse hits on transparent pixels. An override sprite
// replaces the serialized one for drawing and hit tests. Main thread; mesh builds share the
// class-wide scratch arrays.

#include "managed/engine/Attributes.h"
#include "managed/ui/MaskableGraphic.h"
#include "managed/ui/LayoutInterfaces.h"

#include "managed/engine/Event.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/Vector4.h"

namespace ZozezEngine::UI
{
enum class ImageType : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};
ZZ_ENUM(ImageType);

enum class FillMethod : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};
ZZ_ENUM(FillMethod);

class Image : public MaskableGraphic
{
    ZZ_CLASS(Image, MaskableGraphic);
    ZZ_ADD_COMPONENT_MENU("UI/Image", 0);

public:
    ZZ_IMPLEMENTS(ZozezEngine::IRaycastLocationFilter);
    ZZ_IMPLEMENTS(ILayoutSizeProvider);
    ZZ_IMPLEMENTS(ZozezEngine::ISerializationCallbackReceiver);

    ZZ_FIELD(ZozezEngine::Sprite*, m_Sprite);

    ZZ_FORMERLY_SERIALIZED_AS("m_Frame");
    ZZ_PRIVATE_FIELD(ZozezEngine::Sprite*, m_OverrideSprite);
    ZZ_FIELD(ImageType, m_Type);
    ZZ_FIELD(bool, m_PreserveAspect);
    ZZ_FIELD(bool, m_FillCenter);
    ZZ_FIELD(FillMethod, m_FillMethod);
    ZZ_FIELD(float, m_FillAmount);
    ZZ_RANGE(0, 1);
    ZZ_FIELD(bool, m_FillClockwise);
    ZZ_FIELD(int32_t, m_FillOrigin);
    ZZ_PRIVATE_FIELD(float, m_EventAlphaThreshold);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::Sprite* get_sprite() const { return m_Sprite; }
    ZZ_METHOD(get_sprite);
    void set_sprite(ZozezEngine::Sprite* value);
    ZZ_METHOD(set_sprite);
    ZozezEngine::Sprite* get_overrideSprite() { return IsAlive(m_OverrideSprite) ? m_OverrideSprite : m_Sprite; }
    ZZ_METHOD(get_overrideSprite);
    void set_overrideSprite(ZozezEngine::Sprite* value);
    ZZ_METHOD(set_overrideSprite);
    ImageType get_type() const { return m_Type; }
    ZZ_METHOD(get_type);
    void set_type(ImageType value);
    ZZ_METHOD(set_type);
    bool get_preserveAspect() const { return m_PreserveAspect; }
    ZZ_METHOD(get_preserveAspect);
    void set_preserveAspect(bool value);
    ZZ_METHOD(set_preserveAspect);
    bool get_fillCenter() const { return m_FillCenter; }
    ZZ_METHOD(get_fillCenter);
    void set_fillCenter(bool value);
    ZZ_METHOD(set_fillCenter);
    FillMethod get_fillMethod() const { return m_FillMethod; }
    ZZ_METHOD(get_fillMethod);
    void set_fillMethod(FillMethod value);
    ZZ_METHOD(set_fillMethod);
    float get_fillAmount() const { return m_FillAmount; }
    ZZ_METHOD(get_fillAmount);
    // Clamped to 0..1.
    void set_fillAmount(float value);
    ZZ_METHOD(set_fillAmount);
    bool get_fillClockwise() const { return m_FillClockwise; }
    ZZ_METHOD(get_fillClockwise);
    void set_fillClockwise(bool value);
    ZZ_METHOD(set_fillClockwise);
    int32_t get_fillOrigin() const { return m_FillOrigin; }
    ZZ_METHOD(get_fillOrigin);
    void set_fillOrigin(int32_t value);
    ZZ_METHOD(set_fillOrigin);
    float get_hitAlphaThreshold() const { return m_EventAlphaThreshold; }
    ZZ_METHOD(get_hitAlphaThreshold);
    void set_hitAlphaThreshold(float value) { m_EventAlphaThreshold = value; }
    ZZ_METHOD(set_hitAlphaThreshold);

    ZozezEngine::Texture* get_mainTexture();
    ZZ_METHOD(get_mainTexture);
    bool get_hasBorder();
    ZZ_METHOD(get_hasBorder);
    float get_pixelsPerUnit();
    ZZ_METHOD(get_pixelsPerUnit);

    // Layout sizes.
    void ComputeHorizontalInput() {}
    ZZ_METHOD(ComputeHorizontalInput);
    void ComputeVerticalInput() {}
    ZZ_METHOD(ComputeVerticalInput);
    float get_minimumWidth() { return 0.0F; }
    ZZ_METHOD(get_minimumWidth);
    float get_minimumHeight() { return 0.0F; }
    ZZ_METHOD(get_minimumHeight);
    float get_preferredWidth();
    ZZ_METHOD(get_preferredWidth);
    float get_preferredHeight();
    ZZ_METHOD(get_preferredHeight);
    float get_flexibleWidth() { return -1.0F; }
    ZZ_METHOD(get_flexibleWidth);
    float get_flexibleHeight() { return -1.0F; }
    ZZ_METHOD(get_flexibleHeight);
    int32_t get_sizePriority() { return 0; }
    ZZ_METHOD(get_sizePriority);

    void SetNativeSize();
    ZZ_METHOD(SetNativeSize);
    void OnBeforeSerialize() {}
    ZZ_METHOD(OnBeforeSerialize);
    // Brings fill settings of older data back into range.
    void OnAfterDeserialize();
    ZZ_METHOD(OnAfterDeserialize);
    void FillVertices(VertexList* vbo);
    ZZ_METHOD(FillVertices);
    bool AcceptsRaycast(ZozezEngine::Vector2 screenPoint, ZozezEngine::Camera* eventCamera);
    ZZ_METHOD(AcceptsRaycast);

    // (xMin, yMin, xMax, yMax) of the sprite's drawn area inside the rect.
    ZozezEngine::Vector4 GetDrawingRect(bool shouldPreserveAspect);
    static ZozezEngine::Vector4 FitBordersToRect(ZozezEngine::Vector4 border, ZozezEngine::Rect rect);
    // A point from the rect's lower-left corner, in pixels of the sprite.
    ZozezEngine::Vector2 MapToSpriteSpace(ZozezEngine::Vector2 local, ZozezEngine::Rect rect);

    static void AddQuad(VertexList* vbo, ZozezEngine::UIVertex v, ZozezEngine::Vector2 posMin,
                        ZozezEngine::Vector2 posMax, ZozezEngine::Vector2 uvMin, ZozezEngine::Vector2 uvMax);
    // Cuts the quad to the wedge of the fill around the corner; false when nothing is left.
    static bool CutRadial(ZozezEngine::Vector2* xy, ZozezEngine::Vector2* uv, float fill, bool invert, int32_t corner);
    static void CutCorner(ZozezEngine::Vector2* p, float cos, float sin, bool invert, int32_t corner);

private:
    void BuildSimpleMesh(VertexList* vbo, bool preserveAspect);
    void BuildSlicedMesh(VertexList* vbo);
    void BuildTiledMesh(VertexList* vbo);
    void BuildFilledMesh(VertexList* vbo, bool preserveAspect);
};
} // namespace ZozezEngine::UI
