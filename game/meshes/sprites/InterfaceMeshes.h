#pragma once
// What the interface's mesh-building components share: quads in the layout's vertex and
// index order, sprite UVs with their inset, the edit-mode test, mesh destruction and the
// box-collider fit. Main thread.

#include "managed/engine/Mesh.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

class AtlasSprite;
namespace ZozezEngine
{
class Component;
class MeshFilter;
} // namespace ZozezEngine

namespace InterfaceMeshes
{
// The engine is not playing: the edit-mode paths run.
bool IsEditMode();

// A new mesh named prefix + width + separator + height, marked unsaved in edit mode unless
// markUnsaved is false.
ZozezEngine::Mesh* NewNamedMesh(const char* prefix, int32_t width, int32_t height, bool markUnsaved = true);

// Destroys the mesh: deferred while playing, at once in edit mode; nothing for none.
void DestroyMesh(ZozezEngine::Mesh* mesh);

// The four corners of the quad from (x0, y0) to (x1, y1) in the layout's order, z = 0.
void WriteQuad(ZozezEngine::Vector3* out, float x0, float y0, float x1, float y1);
// The four UVs of the rectangle in the layout's order.
void WriteRectUvs(ZozezEngine::Vector2* out, const ZozezEngine::Rect& rect);
// The six indices of quad q (vertices 4q to 4q+3).
void WriteQuadIndices(int32_t* out, int32_t quad);
// The sprite's UVs: its rectangle less its inset (in the picture's own pixels) on each side.
void WriteSpriteUvs(ZozezEngine::Vector2* out, const AtlasSprite* sprite);

// Gives the mesh the arrays, makes it the filter's shared mesh and recalculates normals
// and bounds.
void Assign(ZozezEngine::MeshFilter* filter, ZozezEngine::Mesh* mesh, Managed::Array<ZozezEngine::Vector3>* vertices,
            Managed::Array<int32_t>* indices, Managed::Array<ZozezEngine::Vector2>* uvs);

// The object's box collider takes the mesh's bounds centre and twice its x and y extents,
// keeping its z size; nothing without a box collider or a mesh.
void FitBoxCollider(ZozezEngine::Component* owner, ZozezEngine::Mesh* mesh);

// Element-for-element equality of two arrays (none equals only none).
template <class T> bool SameElements(Managed::Array<T>* a, Managed::Array<T>* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->m_Length != b->m_Length)
        return false;
    for (int32_t i = 0; i < a->m_Length; ++i)
        if (!(a->Data()[i] == b->Data()[i]))
            return false;
    return true;
}
} // namespace InterfaceMeshes
