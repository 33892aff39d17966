/*
 * Supplies the steps for building quad meshes: the Write functions fill vertex, UV and index
 * arrays, Assign hands them to a mesh and its filter, and FitBoxCollider can then size a collider
 * from the mesh's bounds. Vertices and UVs are written in the same corner order, which the index
 * table also relies on, so a change of order has to be made in all of them. NewNamedMesh and
 * DestroyMesh behave differently depending on whether the engine is playing.
 */
#include "game/meshes/sprites/InterfaceMeshes.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "managed/engine/Application.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Component.h"
#include "managed/engine/Renderer.h"

#include <cstdio>
#include <string>

namespace InterfaceMeshes
{
bool IsEditMode()
{
    return !ZozezEngine::Application::get_isPlaying();
}

ZozezEngine::Mesh* NewNamedMesh(const char* prefix, int32_t width, int32_t height, bool markUnsaved)
{
    ZozezEngine::Mesh* mesh = ZozezEngine::Mesh::New();
    // One buffer per thread makes every name (the mesh copies it).
    thread_local std::string name;
    // The longest 32-bit number, with its sign and terminator, takes 12 characters, so snprintf
    // never truncates here and its result is the exact length to append.
    char number[16];
    name.assign(prefix);
    name.append(number, size_t(std::snprintf(number, sizeof(number), "%d", int(width))));
    name.append(InterfaceLayout::kMeshSizeSeparator);
    name.append(number, size_t(std::snprintf(number, sizeof(number), "%d", int(height))));
    mesh->set_name(Managed::NewString(name.c_str()));
    if (markUnsaved && IsEditMode())
        mesh->set_hideFlags(InterfaceLayout::kEditModeMeshFlags);
    return mesh;
}

void DestroyMesh(ZozezEngine::Mesh* mesh)
{
    if (!ZozezEngine::IsAlive(mesh))
        return;
    if (IsEditMode())
        ZozezEngine::Object::DestroyImmediate(mesh);
    else
        ZozezEngine::Object::Destroy(mesh);
}

void WriteQuad(ZozezEngine::Vector3* out, float x0, float y0, float x1, float y1)
{
    // The corners are not sorted: passing x0 greater than x1 alone reverses the winding, and the
    // quad faces the other way.
    out[0] = ZozezEngine::Vector3(x0, y0, 0.0F);
    out[1] = ZozezEngine::Vector3(x0, y1, 0.0F);
    out[2] = ZozezEngine::Vector3(x1, y1, 0.0F);
    out[3] = ZozezEngine::Vector3(x1, y0, 0.0F);
}

void WriteRectUvs(ZozezEngine::Vector2* out, const ZozezEngine::Rect& rect)
{
    out[0] = ZozezEngine::Vector2(rect.x, rect.y);
    out[1] = ZozezEngine::Vector2(rect.x, rect.y + rect.height);
    out[2] = ZozezEngine::Vector2(rect.x + rect.width, rect.y + rect.height);
    out[3] = ZozezEngine::Vector2(rect.x + rect.width, rect.y);
}

void WriteQuadIndices(int32_t* out, int32_t quad)
{
    // out points at this quad's own six entries, not at the start of the whole array. Quad 2 gets
    // 8, 9, 10, 10, 11, 8.
    for (int32_t i = 0; i < InterfaceLayout::kQuadIndexCount; ++i)
        out[i] = InterfaceLayout::kQuadVertexCount * quad + InterfaceLayout::kQuadIndices[i];
}

void WriteSpriteUvs(ZozezEngine::Vector2* out, const AtlasSprite* sprite)
{
    const ZozezEngine::Rect r = sprite->uvRect;
    float iu = 0.0F;
    float iv = 0.0F;
    if (sprite->inset >= 1)
    {
        // Converts picture pixels to UV units: an inset of 2 on a sprite 100 pixels wide with a UV
        // width of 0.5 gives 0.01, so a rectangle starting at 0.25 is sampled from 0.26 to 0.74.
        // The divisions run only for an inset of 1 or more.
        iu = r.width * float(sprite->inset) / float(sprite->width);
        iv = float(sprite->inset) * r.height / float(sprite->height);
    }
    out[0] = ZozezEngine::Vector2(r.x + iu, r.y + iv);
    out[1] = ZozezEngine::Vector2(r.x + iu, r.y + r.height - iv);
    out[2] = ZozezEngine::Vector2(r.x + r.width - iu, r.y + r.height - iv);
    out[3] = ZozezEngine::Vector2(r.x + r.width - iu, r.y + iv);
}

void Assign(ZozezEngine::MeshFilter* filter, ZozezEngine::Mesh* mesh, Managed::Array<ZozezEngine::Vector3>* vertices,
            Managed::Array<int32_t>* indices, Managed::Array<ZozezEngine::Vector2>* uvs)
{
    // Vertices go in first because the UVs and indices refer to them, and the normals are
    // calculated after the triangles they derive from. Passing no UVs leaves those of the mesh as
    // they are.
    mesh->set_vertices(vertices);
    if (uvs != nullptr)
        mesh->set_uv(uvs);
    mesh->set_triangles(indices);
    filter->set_sharedMesh(mesh);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
}

void FitBoxCollider(ZozezEngine::Component* owner, ZozezEngine::Mesh* mesh)
{
    auto* box = owner->GetComponent<ZozezEngine::BoxCollider>();
    if (!ZozezEngine::IsAlive(box) || !ZozezEngine::IsAlive(mesh))
        return;
    const ZozezEngine::Bounds bounds = mesh->get_bounds();
    box->set_center(bounds.get_center());
    const ZozezEngine::Vector3 extents = bounds.get_extents();
    // A quad mesh is flat, so its z extent is 0; keeping the box's own z size stops the collider
    // from losing its depth.
    box->set_size(ZozezEngine::Vector3(2.0F * extents.x, 2.0F * extents.y, box->get_size().z));
}
} // namespace InterfaceMeshes
