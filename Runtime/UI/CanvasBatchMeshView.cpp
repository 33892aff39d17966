/*
 * Passes each mesh query straight on to the batched mesh it refers to, so it holds no copy and the
 * mesh has to outlive it.
 */
#include "Runtime/UI/CanvasBatchMeshView.h"

#include "Runtime/Meshes/Mesh.h"

namespace UI
{
VBO* CanvasBatchMeshView::GetSharedVBO(uint32_t wantedChannels)
{
    return m_Mesh.GetSharedVBO(wantedChannels);
}

int CanvasBatchMeshView::GetSubMeshCount() const
{
    return m_Mesh.GetSubMeshCount();
}

SubMeshRange CanvasBatchMeshView::GetSubMesh(int index) const
{
    return m_Mesh.GetSubMesh(index);
}

AABB CanvasBatchMeshView::GetLocalBounds() const
{
    return m_Mesh.GetBounds();
}
} // namespace UI
