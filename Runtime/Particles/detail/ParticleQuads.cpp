/*
 * Builds camera-aligned axes and turns a centre with two half-axes into four vertices and six
 * indices.
 */
#include "Runtime/Particles/detail/ParticleQuads.h"

#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderManager.h"

namespace particle_quads
{
CameraFrame CurrentCameraFrame()
{
    CameraFrame frame;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // Without a manager or camera the frame keeps its world-axis defaults, which are also the
    // fallbacks passed to NormalizeSafe below.
    if (camera == nullptr)
        return frame;
    const Matrix4x4f m = camera->GetCameraToWorldMatrix();
    frame.right = NormalizeSafe(Vector3f(m[0], m[1], m[2]), frame.right);
    frame.up = NormalizeSafe(Vector3f(m[4], m[5], m[6]), frame.up);
    frame.back = NormalizeSafe(Vector3f(m[8], m[9], m[10]), frame.back);
    frame.position = Vector3f(m[12], m[13], m[14]);
    return frame;
}

void WriteQuad(Vertex* v, const Vector3f& center, const Vector3f& axisX, const Vector3f& axisY, ColorRGBA32 color)
{
    // The axes are half extents: lengths 1 and 2 give a quad 2 wide and 4 high.
    v[0] = Vertex{center - axisX - axisY, color, 0.0F, 0.0F};
    v[1] = Vertex{center + axisX - axisY, color, 1.0F, 0.0F};
    v[2] = Vertex{center + axisX + axisY, color, 1.0F, 1.0F};
    v[3] = Vertex{center - axisX + axisY, color, 0.0F, 1.0F};
}

// Two triangles share the first diagonal: base 4 gives 4, 5, 6 and 4, 6, 7. Base must not exceed
// 65532, or the casts wrap.
void WriteQuadIndices(uint16_t* indices, uint32_t base)
{
    indices[0] = uint16_t(base);
    indices[1] = uint16_t(base + 1);
    indices[2] = uint16_t(base + 2);
    indices[3] = uint16_t(base);
    indices[4] = uint16_t(base + 2);
    indices[5] = uint16_t(base + 3);
}
} // namespace particle_quads
