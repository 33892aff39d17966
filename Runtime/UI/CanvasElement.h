#pragma once
// The records a canvas batches: one element per drawable thing (a canvas renderer's main or
// mask-pop part, or a nested canvas's proxy) and the links by which renderers find theirs.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/UI/UIVertex.h"

#include <cstdint>

namespace UI
{
class Canvas;

enum CanvasMaskKind : int32_t
{
    kMaskKindPlain = 0,
    kMaskKindPush = 1,
    kMaskKindPop = 2,
};

struct CanvasElement
{
    int32_t material = 0;
    int32_t texture = 0;
    int32_t ownIndex = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    MinMaxAABB localBounds;
    Rectf rect;
    ColorRGBAf color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    float groupAlpha = 1.0F;
    const UIVertex* vertices = nullptr;
    int32_t vertexCount = 0;
    int32_t maskKind = kMaskKindPlain;
    uint8_t proxy = 0;
};

// A renderer's place in a canvas; unlinked: no canvas and -1 in the three integers.
struct CanvasElementLink
{
    Canvas* canvas = nullptr;
    int32_t elementIndex = -1;
    int32_t slotIndex = -1;
    int32_t absoluteDepth = -1;

    bool IsLinked() const { return canvas != nullptr; }
    void Reset() { *this = CanvasElementLink(); }
};
} // namespace UI
