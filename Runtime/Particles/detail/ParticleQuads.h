#pragma once
// Quad writing shared by the particle renderers: the 24-byte vertex (position, packed
// colour, uv), the drawing camera's axes, and one camera-facing quad. Library internal.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

namespace particle_quads
{
constexpr uint32_t kChannels = (1u << 0) | (1u << 2) | (1u << 3); // position, colour, uv0

struct Vertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(Vertex) == 24, "particle vertices are 24 bytes");

struct CameraFrame
{
    Vector3f right = Vector3f(1.0F, 0.0F, 0.0F);
    Vector3f up = Vector3f(0.0F, 1.0F, 0.0F);
    Vector3f back = Vector3f(0.0F, 0.0F, 1.0F);
    Vector3f position = Vector3f::zero;
};

// The render manager's current camera; the world axes without one.
CameraFrame CurrentCameraFrame();

void WriteQuad(Vertex* v, const Vector3f& center, const Vector3f& axisX, const Vector3f& axisY, ColorRGBA32 color);
void WriteQuadIndices(uint16_t* indices, uint32_t base);
} // namespace particle_quads
