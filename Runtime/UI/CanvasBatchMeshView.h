#pragma once
// A canvas's batched mesh as intermediate renderers draw it: forwards to the mesh and tells
// the renderers of this frame when the batched mesh goes away. Main thread.

#include "Runtime/Rendering/IntermediateRenderer.h"

class Mesh;

namespace UI
{
class CanvasBatchMeshView final : public IntermediateRendererMesh
{
public:
    explicit CanvasBatchMeshView(Mesh& mesh) : m_Mesh(mesh) {}
    VBO* GetSharedVBO(uint32_t wantedChannels) override;
    int GetSubMeshCount() const override;
    SubMeshRange GetSubMesh(int index) const override;
    AABB GetLocalBounds() const override;

private:
    Mesh& m_Mesh;
};
} // namespace UI
