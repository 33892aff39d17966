#pragma once
// Small device helpers shared by the camera, the skybox and the render loops.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Rendering/DeviceMatrices.h"

#include <cstdint>

class GfxDevice;
struct RectInt;

// Writes a built-in vector; a negative index (built-in missing) is skipped.
void SetBuiltinVector(GfxDevice& device, int index, float x, float y, float z, float w);
// Viewport and scissor to the rectangle, a clear of the masked buffers, scissor off.
void ClearWithScissor(uint32_t mask, const RectInt& rect, const ColorRGBAf& color);
// The six planes of the device's projection times view into the built-in clip planes.
void SetCameraClipPlanes(GfxDevice& device);
