/*
 * Measures a game object by trying sources in turn: first its renderer, then the mesh or sprite it
 * refers to, and last a zero box that reports failure. The two functions differ in the space of
 * the result and in when they accept the renderer. Both always write the output box.
 */
#include "Runtime/Meshes/GameObjectBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
// Null covers both an object without a filter and a filter without a mesh.
const Mesh* FilterMesh(Zozez::GameObject& gameObject)
{
    const MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
    return filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
}
} // namespace

int GetWorldAABB(AABB& out, Zozez::GameObject& gameObject)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    if (renderer != nullptr && gameObject.IsActive() && renderer->GetVisible())
    {
        out = renderer->GetWorldAABB();
        return 1;
    }
    Transform* transform = gameObject.QueryComponent<Transform>();
    AABB local;
    bool found = false;
    // A mesh takes precedence: the sprite renderer is asked only if no mesh was found.
    if (const Mesh* mesh = FilterMesh(gameObject))
    {
        local = mesh->GetBounds();
        found = true;
    }
    else if (const SpriteRenderer* sprites = gameObject.QueryComponent<SpriteRenderer>())
    {
        if (const Sprite* sprite = sprites->GetSprite().Get())
        {
            local = sprite->GetBounds();
            found = true;
        }
    }
    // Local bounds alone are not enough here, as without a transform they cannot be carried into
    // world space.
    if (!found || transform == nullptr)
    {
        out = AABB(Vector3f::zero, Vector3f::zero);
        return 0;
    }
    out = TransformAABB(local, transform->GetLocalToWorldMatrix());
    return 1;
}

bool CalculateGameObjectLocalBounds(Zozez::GameObject& gameObject, AABB& out)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (renderer != nullptr && renderer->GetEnabled() && gameObject.IsActive() && transform != nullptr)
    {
        // The renderer's bounds are in the space of its world matrix (which may leave out a
        // scale, or be a batch root's); carry them into the game object's space.
        const TransformInfo& info = renderer->GetTransformInfo();
        Matrix4x4f rendererToLocal;
        // Renderer space goes to world space first and from there into the object's space, so the
        // world-to-local matrix stands on the left.
        MultiplyMatrices3x4(transform->GetWorldToLocalMatrix(), info.worldMatrix, rendererToLocal);
        out = TransformAABB(info.localAABB, rendererToLocal);
        return true;
    }
    if (const Mesh* mesh = FilterMesh(gameObject))
    {
        // Mesh bounds are already in the object's space, so this path works without a transform.
        out = mesh->GetBounds();
        return true;
    }
    out = AABB(Vector3f::zero, Vector3f::zero);
    return false;
}
