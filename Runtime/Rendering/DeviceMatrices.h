#pragma once
// Device functions the camera shares with other drawing code: viewports flipped for devices
// addressed top-down, orthographic pixel and unit-square projections with the device's
// half-texel offset, and saving and restoring the device matrices. Main thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Rendering/ViewportRect.h"

struct RectInt;

// Flips a pixel rectangle vertically for devices whose back buffer is addressed top-down
// (nothing while a render texture is active or on OpenGL-style devices).
void FlipViewportForDevice(RectInt& rect);

// Orthographic projection of the rectangle (left x, right x + width, bottom y, top y +
// height) with near -1 and far 100.
Matrix4x4f CalculateOrthoMatrixForRect(const Rectf& rect);
void MakeOrthoMatrix(const Rectf& rect, Matrix4x4f& out);
// Moves a projection by the device's half-texel offset: x 0.5, y -0.5 towards the screen or
// 0.5 into a render texture, y negated for mode 1; nothing on devices without the offset.
void ApplyHalfTexelOffset(int mode, Matrix4x4f& projection);
// One unit per pixel of the rectangle, origin at its lower left, as the device's projection
// (with the half-texel offset of the mode); with setView the view becomes identity.
void LoadPixelMatrix(const Rectf& rect, bool setView, int halfTexelMode);
// The unit square (0..1 in x and y) with the given near and far as projection, view
// identity; the device's half-texel offset is applied (in texels of the current target)
// unless noHalfTexel is set.
void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool noHalfTexel = false);

// Copies the device's world, view and projection matrices and puts them back on
// destruction, refreshing the camera clip-plane values.
class SavedDeviceMatrices
{
public:
    SavedDeviceMatrices();
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

    // Puts the saved view and projection back now (and the clip-plane values), world untouched.
    void RestoreViewProjection() const;

private:
    float m_World[16];
    float m_View[16];
    float m_Projection[16];
};

// The same for the view and projection matrices only.
class SavedViewProjectionMatrices
{
public:
    SavedViewProjectionMatrices();
    ~SavedViewProjectionMatrices();
    SavedViewProjectionMatrices(const SavedViewProjectionMatrices&) = delete;
    SavedViewProjectionMatrices& operator=(const SavedViewProjectionMatrices&) = delete;

private:
    float m_View[16];
    float m_Projection[16];
};
