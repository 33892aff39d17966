#pragma once
// TextPlate: keeps a tiled panel behind the object's text as wide as the text and a margin
// (whole tiles, at least three), and hides it while the text is empty; measured each frame
// after the text is laid out, rebuilt only when its column count changes. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"

class TiledSpritePanel;

class TextPlate : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TextPlate, ZozezEngine::MonoBehaviour);
    // Measures the text mesh on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&TextPlate::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    static constexpr int32_t kFewestColumns = 3;

    ZZ_FIELD(TiledSpritePanel*, plate);
    // World units left free on each side of the text.
    ZZ_FIELD(float, margin);

    // The columns a text of that world width takes with tiles of that world width.
    static int32_t ColumnsFor(float textWidth, float margin, float tileWidth);

    void LateUpdate();
    ZZ_METHOD(LateUpdate);
};
