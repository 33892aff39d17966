/*
 * Draws meshes through a chain in which the TRS form builds a matrix, the matrix form sets up the
 * device's view and world matrices, the raw form fetches the shared vertex buffer, and the subset
 * form issues the draw. Changes to device matrices are confined to DrawMeshWithMatrix; the two
 * lower steps draw with whatever state is set.
 */
#include "Runtime/Graphics/MeshDrawing.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <cstring>

void DrawMeshSubset(VBO& vertexBuffer, const DrawableMesh& mesh, const ChannelAssigns& channels, int subsetIndex)
{
    const int count = mesh.GetSubMeshCount();
    if (count <= 0)
        return;
    // With three submeshes, 5 and -1 both end up as 2.
    const uint32_t index = std::min(uint32_t(subsetIndex), uint32_t(count - 1));
    const SubMeshRange range = mesh.GetSubMesh(int(index));
    vertexBuffer.DrawVBO(channels, range.firstIndexByte, range.indexCount, range.topology, range.firstVertex,
                         range.vertexCount);
}

void DrawMeshRaw(const ChannelAssigns& channels, DrawableMesh& mesh, int subsetIndex)
{
    if (VBO* vertexBuffer = mesh.GetSharedVBO(channels.GetSourceMap()))
        DrawMeshSubset(*vertexBuffer, mesh, channels, subsetIndex);
}

void DrawMeshWithMatrix(const ChannelAssigns& channels, DrawableMesh& mesh, const Matrix4x4f& matrix, int subsetIndex,
                        int transformType)
{
    GfxDevice& device = GetGfxDevice();
    float savedView[16];
    float savedWorld[16];
    // The values are copied out, so the Set calls below cannot alter what gets restored.
    std::memcpy(savedView, device.GetViewMatrix(), sizeof(savedView));
    std::memcpy(savedWorld, device.GetWorldMatrix(), sizeof(savedWorld));

    const GraphicsHooks& hooks = GetGraphicsHooks();
    float cameraView[16];
    if (hooks.getCurrentCameraViewMatrix != nullptr && hooks.getCurrentCameraViewMatrix(cameraView))
        device.SetViewMatrix(cameraView);
    // Must follow SetViewMatrix, which would otherwise wipe this matrix.
    device.SetWorldMatrixAndType(matrix.GetPtr(), transformType);
    // Here -1 means every submesh, whereas DrawMeshSubset on its own would take it as the last
    // one.
    if (subsetIndex == -1)
    {
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshRaw(channels, mesh, i);
    }
    else
        DrawMeshRaw(channels, mesh, subsetIndex);

    // SetViewMatrix resets the world matrix, so the view goes back first.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void DrawMeshWithTRS(const ChannelAssigns& channels, DrawableMesh& mesh, const Vector3f& position,
                     const Quaternionf& rotation, int subsetIndex)
{
    // Only translation and rotation go in, so the transform kind passed is 0.
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshWithMatrix(channels, mesh, matrix, subsetIndex, 0);
}
