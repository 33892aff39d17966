#pragma once
// ZozezEngine.GUIElement with the legacy screen-space GUITexture and GUIText, and the
// camera's ZozezEngine.GUILayer that hit-tests them. Main thread.

#include "managed/engine/Behaviour.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
class GUIElement : public Behaviour
{
    ZZ_CLASS(GUIElement, Behaviour);
};

class GUITexture : public GUIElement
{
    ZZ_CLASS_EX(GUITexture, GUIElement, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    Texture* get_texture();
    ZZ_METHOD(get_texture);
    void set_texture(Texture* value);
    ZZ_METHOD(set_texture);
};

class GUIText : public GUIElement
{
    ZZ_CLASS_EX(GUIText, GUIElement, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    void set_text(System::String* value);
    ZZ_METHOD(set_text);
    void set_pixelOffset(Vector2 value);
    ZZ_METHOD(set_pixelOffset);
    // 0 left, 1 center, 2 right (kept to 16 bits).
    void set_alignment(int32_t value);
    ZZ_METHOD(set_alignment);
    // 0-8: upper, middle, lower rows of left, center, right (kept to 16 bits).
    void set_anchor(int32_t value);
    ZZ_METHOD(set_anchor);
};

class GUILayer : public Behaviour
{
    ZZ_CLASS_EX(GUILayer, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The topmost element under the screen position, or null.
    GUIElement* HitTest(Vector3 screenPosition);
    ZZ_METHOD(HitTest);
};
} // namespace ZozezEngine
