#pragma once
// The triangle strip of a line renderer: two vertices per point, set apart across
// the line by the width at that point, facing the viewer, with colour (blended channels
// truncated to bytes) and texture coordinates running from the first point to the last. Any thread; no state.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// 24 bytes: position, colour, texture coordinate.
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineVertex) == 24, "line vertices are 24 bytes");

// The line renderer's parameters: serialized widths and colours, and the run-time
// fields it fills before each build.
struct LineParameters
{
    float startWidth = 1.0F;
    float endWidth = 1.0F;
    ColorRGBA32 m_StartColor = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 m_EndColor = ColorRGBA32(255, 255, 255, 255);
    Matrix4x4f worldToCamera;         // the strip's space; only the upper three rows apply
    LineVertex* vertices = nullptr;   // room for two vertices per point
    float bounds[6] = {};             // minimum x, y, z, maximum x, y, z; extended in place
};

// Writes 2 * count vertices (count at least 2) and extends the bounds by the points.
void BuildLineStrip(LineParameters& parameters, const Vector3f* points, int32_t count);
