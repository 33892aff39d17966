/*
 * Draws a huge cube around the camera with the skybox material, using a projection whose far plane
 * lies at infinity. The number of passes in the active subshader picks the path: six passes draw
 * one textured face each, and any other count draws the whole cube once per pass with directions
 * as texture coordinates. A missing material or shader draws nothing.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/detail/CameraDeviceHelpers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>

namespace
{
// Position and 2D texture coordinate of each face corner, faces +z, -z, +x, -x, +y, -y.
const float kSkyboxFaces[6][4][5] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

// Moves the far plane to infinity so the cube never clips and lies behind everything.
void MakeFarPlaneInfinite(Matrix4x4f& m, float skyNear)
{
    // For a perspective matrix, a point on the near plane gets depth -1 after the divide, and one
    // infinitely far away gets 0.999999, just inside the far limit of 1. The -1 in the bottom row
    // also makes w grow with depth when the matrix started as the identity, as it does for
    // orthographic cameras.
    m.Get(2, 2) = -0.999999F;
    m.Get(3, 2) = -1.0F;
    m.Get(2, 3) = -1.999999F * skyNear;
}

int ActivePassCount(Material& material)
{
    // Returning 0 for a missing shader keeps both drawing loops from running, which is why they
    // use GetShader() without a check.
    Shader* shader = material.GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr || shader->GetRuntimeShader()->GetSubShaderCount() == 0)
        return 0;
    return shader->GetRuntimeShader()->GetActiveSubShader().GetTotalPassCount();
}
} // namespace

void RenderSkybox(Material* material, Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices saved;
    // With far 1000 the faces lie 10000 away, beyond the camera's own far plane; this works only
    // because the projection is changed below. Centring the cube on the camera keeps the sky from
    // shifting as the camera moves.
    const float scale = camera.GetFar() * 10.0F;
    const float skyNear = camera.GetNear() * 0.01F;
    Matrix4x4f world;
    world.SetScale(Vector3f(scale, scale, scale));
    world.SetPosition(camera.GetCameraPosition());
    device.SetWorldMatrix(world.GetPtr());
    Matrix4x4f projection;
    if (camera.GetOrthographic())
        projection.SetIdentity();
    else
        projection = camera.GetSkyboxProjectionMatrix(skyNear);
    MakeFarPlaneInfinite(projection, skyNear);
    device.SetProjectionMatrix(projection.GetPtr());

    const int passCount = ActivePassCount(*material);
    // The face number is also the pass number, so the order of kSkyboxFaces must match the order
    // of the shader's passes.
    if (passCount == 6)
    {
        for (int face = 0; face < 6; ++face)
        {
            DynamicVBO& vbo = device.GetDynamicVBO();
            void* vertices = nullptr;
            uint16_t* indices = nullptr;
            // The mask asks for a position and one 2D coordinate, five floats per vertex, which is
            // the layout the memcpy relies on. If no chunk is available only this face is skipped.
            if (!vbo.GetChunk((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), 4, 0, kPrimitiveQuads,
                              &vertices, &indices))
                continue;
            std::memcpy(vertices, kSkyboxFaces[face], sizeof(kSkyboxFaces[face]));
            vbo.ReleaseChunk(4, 0);
            if (const ChannelAssigns* channels = material->SetPass(face, material->GetShader()->GetActiveSubShaderIndex()))
                vbo.DrawChunk(*channels);
        }
        return;
    }
    for (int pass = 0; pass < passCount; ++pass)
    {
        material->SetPass(pass, material->GetShader()->GetActiveSubShaderIndex());
        device.ImmediateBegin(kPrimitiveQuads);
        for (const auto& face : kSkyboxFaces)
            for (const auto& v : face)
            {
                // The corner position serves as a 3D lookup direction. It is given before the
                // vertex it belongs to.
                device.ImmediateTexCoordAll(v[0], v[1], v[2]);
                device.ImmediateVertex(v[0], v[1], v[2]);
            }
        device.ImmediateEnd();
    }
}
