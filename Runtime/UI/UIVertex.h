#pragma once
// The interface vertex: the record graphics build, canvas renderers keep and the batcher
// writes into its meshes, the same 60 bytes as the script-side UIVertex.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>

namespace UI
{
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};

static_assert(sizeof(UIVertex) == 60, "UIVertex is 60 bytes without padding");
static_assert(offsetof(UIVertex, color) == 24 && offsetof(UIVertex, uv0) == 28 && offsetof(UIVertex, tangent) == 44,
              "UIVertex field offsets");
} // namespace UI
