#pragma once
// Shared by the OpenGL ES 2 and 3 device tests: three ways a programme reads the built-in
// matrices (the model-view-projection matrix alone, with another instance matrix, and
// projection times model-view), a camera and world matrix whose product places the
// full-viewport quad in the right half at full height (another order of the products
// puts it elsewhere), and the checks of a 32 x 32 image.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

struct BuiltinMatrixCaseGLES
{
    const char* what;
    const char* position; // the vertex position expression
    const char* uniforms; // the uniform declarations it needs
};

inline constexpr BuiltinMatrixCaseGLES kBuiltinMatrixCasesGLES[] = {
    {"the matrix alone", "glstate_matrix_mvp * _glesVertex", "uniform mat4 glstate_matrix_mvp;\n"},
    {"with the object matrix", "glstate_matrix_mvp * _glesVertex + 0.0 * _Object2World[0]",
     "uniform mat4 glstate_matrix_mvp;\nuniform mat4 _Object2World;\n"},
    {"projection times model-view", "glstate_matrix_projection * glstate_matrix_modelview0 * _glesVertex",
     "uniform mat4 glstate_matrix_projection;\nuniform mat4 glstate_matrix_modelview0;\n"},
};

struct CameraAndWorldGLES
{
    Matrix4x4f projection;
    Matrix4x4f view;
    Matrix4x4f world;
};

inline CameraAndWorldGLES MakeCameraAndWorldGLES()
{
    CameraAndWorldGLES m;
    m.projection.SetScale(Vector3f(1.0f, 2.0f, 1.0f));
    m.view.SetTranslate(Vector3f(0.5f, 0.0f, 0.0f));
    m.world.SetScale(Vector3f(0.5f, 0.5f, 1.0f));
    return m;
}

inline void ApplyCameraAndWorldGLES(GfxDevice& device, const CameraAndWorldGLES& m)
{
    device.SetProjectionMatrix(m.projection.GetPtr());
    device.SetViewMatrix(m.view.GetPtr());
    device.SetWorldMatrix(m.world.GetPtr());
}

// pixel(x, y) describes the read-back pixel as "(r, g, b, a)"; the quad is drawn green on
// black: inside near two corners of the right half, outside just left of the middle.
inline void ExpectQuadInTheRightHalfGLES(const std::function<std::string(int, int)>& pixel, const char* what)
{
    const int inside[][2] = {{17, 2}, {30, 29}};
    for (const auto& at : inside)
        EXPECT_EQ(pixel(at[0], at[1]), "(0, 255, 0, 255)") << what << " at " << at[0] << "," << at[1];
    EXPECT_EQ(pixel(14, 16), "(0, 0, 0, 255)") << what;
}

// The world-view matrix asked for after a new world matrix is view x world.
inline void ExpectWorldViewAfterANewWorldGLES(GfxDevice& device, const Matrix4x4f& view)
{
    Matrix4x4f other;
    other.SetTranslate(Vector3f(0.0f, 0.25f, 0.0f));
    device.SetWorldMatrix(other.GetPtr());
    Matrix4x4f expected = view;
    expected *= other;
    Matrix4x4f worldView;
    device.GetWorldViewMatrix(worldView.GetPtr());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(worldView[i], expected[i]) << "element " << i;
}
