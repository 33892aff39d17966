#pragma once
// Small device helpers shared by the camera, the skybox and the render loops.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Rendering/ViewportRect.h"

#include <cstdint>

class GfxDevice;
struct RectInt;

// Flips a pixel rectangle for devices whose back buffer is addressed top-down.
void FlipViewportForDevice(RectInt& rect);
// Writes a built-in vector; a negative index (built-in missing) is skipped.
void SetBuiltinVector(GfxDevice& device, int index, float x, float y, float z, float w);
// Viewport and scissor to the rectangle, a clear of the masked buffers, scissor off.
void ClearWithScissor(uint32_t mask, const RectInt& rect, const ColorRGBAf& color);
// The six planes of the device's projection times view into the built-in clip planes.
void SetCameraClipPlanes(GfxDevice& device);

// Copies the device's world, view and projection matrices and puts them back on destruction.
class SavedDeviceMatrices
{
public:
    SavedDeviceMatrices();
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    float m_World[16];
    float m_View[16];
    float m_Projection[16];
};
