/*
 * Gives the text system its meshes through a table of four hooks: create, fill, draw and destroy.
 * A mesh passes between calls as an instance ID and is looked up anew each time, so a call for a
 * mesh that is gone does nothing. A fill replaces the whole content with one laid-out text, and a
 * draw copies that content into a chunk of the device's dynamic buffer. Install sets the four
 * hooks together, and remove clears them together.
 */
#include "Runtime/Meshes/TextGeneratorMesh.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/detail/BoxBuilding.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/TextHooks.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kTextMeshHideFlags = 13;
// Position, colour and the first texture coordinate: the layout of TextMeshVertex.
constexpr uint32_t kTextChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

Mesh* ResolveTextMesh(int32_t instanceID)
{
    PPtr<Mesh> mesh;
    mesh.SetInstanceID(instanceID);
    return mesh.Get();
}

// The returned ID is the handle the other three hooks take back; 0 means no mesh could be made.
int32_t CreateTextGeneratorMesh()
{
    Mesh* mesh = Mesh::ProduceRuntimeMesh();
    if (mesh == nullptr)
        return 0;
    mesh->AwakeFromLoad(kAwakeAfterCopy);
    mesh->SetHideFlags(kTextMeshHideFlags);
    // Refilled whenever its generator lays out again.
    mesh->MarkDynamic();
    return mesh->GetInstanceID();
}

// Vertices go in before indices. A text over the vertex limit ends with no vertices and no
// triangles, but still takes the layout's bounds.
void FillTextGeneratorMesh(int32_t instanceID, const TextMeshGeometry& geometry)
{
    Mesh* mesh = ResolveTextMesh(instanceID);
    if (mesh == nullptr)
        return;
    mesh->Clear(true);
    // Layouts are bounded by the font system's character limit; a larger one stays empty.
    const uint32_t count =
        geometry.vertices.size() <= Mesh::kMaxVertexCount ? uint32_t(geometry.vertices.size()) : 0U;
    mesh->ResizeVerticesForCurrentLayout(count, kTextChannels);
    StrideIterator<Vector3f> positions = mesh->GetVertexBegin();
    StrideIterator<ColorRGBA32> colors = mesh->GetColorBegin();
    StrideIterator<Vector2f> uvs = mesh->GetUvBegin(0);
    for (uint32_t i = 0; i < count; ++i)
    {
        positions[i] = geometry.vertices[i].position;
        colors[i] = geometry.vertices[i].color;
        uvs[i] = geometry.vertices[i].uv0;
    }
    // An empty layout still gets one submesh. Submesh s keeps the number it has in the geometry,
    // so TextMesh can copy submeshes one to one.
    const int subMeshCount = std::max<int>(1, int(geometry.submeshes.size()));
    mesh->SetSubMeshCount(subMeshCount, false);
    if (count != 0)
        for (size_t s = 0; s < geometry.submeshes.size(); ++s)
        {
            const std::vector<uint16_t>& indices = geometry.submeshes[s];
            if (!indices.empty())
                mesh->SetTriangles(indices.data(), uint32_t(indices.size()), int(s), kPrimitiveTriangles,
                                   kSetTrianglesIndices16 | kSetTrianglesNoBounds);
        }
    mesh->SetBounds(mesh_bounds::ToAABB(MinMaxAABB(geometry.boundsMin, geometry.boundsMax)));
    // The streams were written through raw iterators, so the mesh has to be told that these
    // channels changed.
    mesh->SetChannelsDirty(kTextChannels, true);
}

// Every submesh in one chunk: the whole vertex block and the whole index buffer.
bool DrawTextGeneratorMesh(int32_t instanceID, void* channels)
{
    Mesh* mesh = ResolveTextMesh(instanceID);
    if (mesh == nullptr || channels == nullptr || !IsGfxDevice())
        return false;
    const uint32_t vertexCount = mesh->GetVertexCount();
    const uint32_t indexCount = mesh->GetTotalIndexCount();
    if (vertexCount == 0 || indexCount == 0)
        return false;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* chunkIndices = nullptr;
    if (!vbo.GetChunk(kTextChannels, vertexCount, indexCount, kDrawTriangles, &vertices, &chunkIndices) ||
        vertices == nullptr || chunkIndices == nullptr)
    {
        // A failed request can still leave the chunk in use; it is given back with zero counts.
        if (vbo.IsChunkInUse())
            vbo.ReleaseChunk(0, 0);
        return false;
    }
    TextMeshVertex* out = static_cast<TextMeshVertex*>(vertices);
    StrideIterator<Vector3f> positions = mesh->GetVertexBegin();
    StrideIterator<ColorRGBA32> colors = mesh->GetColorBegin();
    StrideIterator<Vector2f> uvs = mesh->GetUvBegin(0);
    for (uint32_t i = 0; i < vertexCount; ++i)
        out[i] = TextMeshVertex{positions[i], colors[i], uvs[i]};
    // Vertices were copied from the first one on, so the indices stay valid unchanged. One quad of
    // 4 vertices and 6 indices copies 12 bytes here.
    std::memcpy(chunkIndices, mesh->GetIndexBuffer().data(), size_t(indexCount) * sizeof(uint16_t));
    // The release states how much was written and comes before the draw.
    vbo.ReleaseChunk(vertexCount, indexCount);
    vbo.DrawChunk(*static_cast<const ChannelAssigns*>(channels));
    return true;
}

void DestroyTextGeneratorMesh(int32_t instanceID)
{
    if (Mesh* mesh = ResolveTextMesh(instanceID))
        DestroySingleObject(mesh);
}
} // namespace

void InstallTextGeneratorMeshHooks()
{
    TextHooks& hooks = GetTextHooks();
    hooks.createTextMesh = &CreateTextGeneratorMesh;
    hooks.fillTextMesh = &FillTextGeneratorMesh;
    hooks.drawTextMesh = &DrawTextGeneratorMesh;
    hooks.destroyTextMesh = &DestroyTextGeneratorMesh;
}

void RemoveTextGeneratorMeshHooks()
{
    TextHooks& hooks = GetTextHooks();
    // The create hook stands for all four: when another owner has replaced it, none is cleared.
    if (hooks.createTextMesh != &CreateTextGeneratorMesh)
        return;
    hooks.createTextMesh = nullptr;
    hooks.fillTextMesh = nullptr;
    hooks.drawTextMesh = nullptr;
    hooks.destroyTextMesh = nullptr;
}

Mesh* GetTextGeneratorMesh(const CachedTextMesh& generator)
{
    return generator.GetMesh().Get();
}
