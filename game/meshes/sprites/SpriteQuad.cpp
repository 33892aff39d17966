/*
 * Turns an atlas record into a quad whose stored measurements double as the test for the next
 * rebuild. Start, Reload and EditorRefresh differ in which atlas they ask and in how they treat a
 * missing name, but each looks spriteName up and hands the record to ApplySprite. That method
 * computes size and centre, compares them with the fields of the last build, and then builds a
 * mesh, rewrites the UVs or leaves things as they are. GetWorldSize and GetPreviewInfo read the
 * same fields, so these must change together with the mesh.
 */
#include "game/meshes/sprites/SpriteQuad.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/InterfaceMeshes.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"

namespace
{
// Follows renderer, shared material and main texture, and answers false at the first one that is
// absent or destroyed.
bool HasTexturedMaterial(ZozezEngine::Component* owner)
{
    auto* renderer = static_cast<ZozezEngine::Renderer*>(owner->get_renderer());
    if (!ZozezEngine::IsAlive(renderer))
        return false;
    ZozezEngine::Material* material = renderer->get_sharedMaterial();
    return ZozezEngine::IsAlive(material) && ZozezEngine::IsAlive(material->get_mainTexture());
}
} // namespace

void SpriteQuad::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    spriteName = Managed::EmptyString();
    // Fields not set here start at zero; a scale left at zero would truncate the size and the
    // centre to 0.
    scaleX = 1.0F;
    scaleY = 1.0F;
    fitCollider = true;
}

// get_OwnsMesh is not a C++ virtual, so a plain call from this class would answer true for a
// MeshlessSpriteQuad as well. The override is therefore looked up through the runtime class of the
// object.
bool SpriteQuad::OwnsMesh()
{
    static const Managed::Method* s_Base =
        Managed::FindMethod(Managed::ClassOf<SpriteQuad>(), "get_OwnsMesh", 0, Managed::kMethodFilterNoBaseClasses);
    const Managed::Method* method = Managed::GetVirtualMethod(Managed::GetObjectClass(this), s_Base);
    // Without an override the direct call gives the answer and spares the invoke and the unboxing.
    if (method == s_Base)
        return get_OwnsMesh();
    return Managed::UnboxValue<bool>(Managed::InvokeThrowing(method, this, nullptr));
}

void SpriteQuad::ApplySprite(AtlasSprite* sprite, bool force)
{
    if (sprite == nullptr)
        Managed::RaiseNullReference();
    spriteName = sprite->id;
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (!ZozezEngine::IsAlive(filter))
        Managed::RaiseNullReference("SpriteQuad: the object has no mesh filter");

    // The casts cut toward zero: width 9 at scaleX 1.5 gives 13.5 and is stored as 13. The change
    // test below compares these whole pixels, so a scale change too small to move one of them
    // causes no rebuild.
    const int32_t w = int32_t(scaleX * float(sprite->width));
    const int32_t h = int32_t(scaleY * float(sprite->height));
    // Both halves are integer divisions. With originX 10, spanX 5, anchorX 3, width 9 and no shift
    // or offset, x is 10 + 2 - 3 - 4 = 5; scaleX 1.5 then makes cx 7. The unscaled width is used
    // here because the whole sum is scaled afterwards.
    const int32_t x = sprite->originX + sprite->spanX / 2 + sprite->shiftX - sprite->anchorX - sprite->width / 2 + offsetX;
    const int32_t y =
        sprite->originY + sprite->spanY / 2 + sprite->shiftY - sprite->anchorY - sprite->height / 2 + offsetY;
    const int32_t cx = int32_t(scaleX * float(x));
    const int32_t cy = int32_t(scaleY * float(y));

    // A filter without a live mesh counts as changed even when the numbers match, which is how
    // Reload gets a new mesh without passing force.
    const bool rebuild = !ZozezEngine::IsAlive(filter->get_sharedMesh()) || force || w != pixelWidth ||
                         h != pixelHeight || cx != centreX || cy != centreY;
    if (rebuild)
    {
        // Stored before the ownership test, so that a quad that builds no mesh still knows its
        // size and centre.
        pixelWidth = w;
        pixelHeight = h;
        centreX = cx;
        centreY = cy;
        if (OwnsMesh())
        {
            // a and b are half the width and height in world units, measured from the middle (mx,
            // my).
            const float a = float(w) * InterfaceLayout::kHalfWorldNumerator / InterfaceLayout::kScreenReferencePixels;
            const float b = float(h) * InterfaceLayout::kHalfWorldNumerator / InterfaceLayout::kScreenReferencePixels;
            // The sign flips here: a positive centreX moves the quad towards negative x, a
            // positive centreY towards negative y.
            const float mx = -float(cx) * InterfaceLayout::kWorldPerPixel;
            const float my = -float(cy) * InterfaceLayout::kWorldPerPixel;
            auto* vertices = Managed::Array<ZozezEngine::Vector3>::New(InterfaceLayout::kQuadVertexCount);
            InterfaceMeshes::WriteQuad(vertices->Data(), mx - a, my - b, mx + a, my + b);
            auto* indices = Managed::Array<int32_t>::New(InterfaceLayout::kQuadIndexCount);
            InterfaceMeshes::WriteQuadIndices(indices->Data(), 0);
            ZozezEngine::Mesh* mesh = InterfaceMeshes::NewNamedMesh(InterfaceLayout::kQuadMeshPrefix, w, h);
            InterfaceMeshes::Assign(filter, mesh, vertices, indices, nullptr);
            ownedMesh = mesh;
        }
        // Comes after Assign, because WriteUvs writes into whichever mesh the filter shows by
        // then; the fit below reads that mesh too.
        WriteUvs(sprite, filter);
        if (fitCollider)
            InterfaceMeshes::FitBoxCollider(this, filter->get_sharedMesh());
        return;
    }
    // Reached when size and placement match, for example on a switch between two equally large
    // pictures: the mesh stays and its texture coordinates alone change.
    if (!(sprite->uvRect == shownUvRect))
        WriteUvs(sprite, filter);
}

void SpriteQuad::WriteUvs(AtlasSprite* sprite, ZozezEngine::MeshFilter* filter)
{
    // Recorded even when no UVs are written, since GetPreviewInfo and the comparison in
    // ApplySprite rely on it.
    shownUvRect = sprite->uvRect;
    if (!OwnsMesh())
        return;
    ZozezEngine::Mesh* mesh = filter->get_sharedMesh();
    if (!ZozezEngine::IsAlive(mesh))
        Managed::RaiseNullReference();
    auto* uvs = Managed::Array<ZozezEngine::Vector2>::New(InterfaceLayout::kQuadVertexCount);
    InterfaceMeshes::WriteSpriteUvs(uvs->Data(), sprite);
    mesh->set_uv(uvs);
}

// scaleX and scaleY are already contained in the pixel sizes, so just the transform's own local
// scale is multiplied in; scales of parent objects do not count. The result is zero until a sprite
// has been applied.
ZozezEngine::Vector2 SpriteQuad::GetWorldSize()
{
    const ZozezEngine::Vector3 scale = get_transform()->get_localScale();
    return ZozezEngine::Vector2(scale.x * float(pixelWidth) * InterfaceLayout::kWorldPerPixel,
                                scale.y * float(pixelHeight) * InterfaceLayout::kWorldPerPixel);
}

ZozezEngine::Mesh* SpriteQuad::get_SharedMesh()
{
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (filter == nullptr)
        Managed::RaiseNullReference();
    return filter->get_sharedMesh();
}

void SpriteQuad::Reload()
{
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (filter == nullptr)
        Managed::RaiseNullReference();
    ZozezEngine::Mesh* shown = filter->get_sharedMesh();
    if (ZozezEngine::IsAlive(shown))
        ZozezEngine::Object::DestroyImmediate(shown);
    // Compares the bare pointers, which still works after the destruction above. Clearing the
    // field keeps OnDestroy from handing on a mesh that is already gone.
    if (shown == ownedMesh)
        ownedMesh = nullptr;
    filter->set_sharedMesh(nullptr);
    SpriteAtlas* atlas = SpriteAtlas::FromPrefab();
    if (atlas == nullptr)
        Managed::RaiseNullReference();
    if (AtlasSprite* sprite = atlas->FindShownSprite(spriteName, this))
        ApplySprite(sprite, false);
}

// With a live mesh the answer comes from the last build, scale included; otherwise it comes from
// the atlas record, whose aspect leaves scaleX and scaleY out. The lookup uses FindSprite, so an
// unknown name logs no error here and yields a square aspect with the full texture.
void SpriteQuad::GetPreviewInfo(float& aspect, ZozezEngine::Rect& rect)
{
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (ZozezEngine::IsAlive(filter) && ZozezEngine::IsAlive(filter->get_sharedMesh()))
    {
        aspect = float(pixelWidth) / float(pixelHeight);
        rect = shownUvRect;
        return;
    }
    SpriteAtlas* atlas = SpriteAtlas::FromPrefab();
    AtlasSprite* sprite = atlas != nullptr ? atlas->FindSprite(spriteName) : nullptr;
    if (sprite == nullptr)
    {
        aspect = 1.0F;
        rect = ZozezEngine::Rect(0.0F, 0.0F, 1.0F, 1.0F);
        return;
    }
    aspect = sprite->height > 0 ? float(sprite->width) / float(sprite->height) : 1.0F;
    rect = sprite->uvRect;
}

void SpriteQuad::Start()
{
    if (InterfaceMeshes::IsEditMode())
        return;
    SpriteAtlas* atlas = SpriteAtlas::get_Instance();
    if (atlas == nullptr)
        Managed::RaiseNullReference("SpriteQuad: no sprite atlas is loaded");
    // Not forced: a filter that already shows a live mesh of the same size and placement keeps it.
    if (AtlasSprite* sprite = atlas->FindShownSprite(spriteName, this))
        ApplySprite(sprite, false);
}

void SpriteQuad::OnDestroy()
{
    // Only the mesh this quad built: a shared animation frame or a mesh asset stays.
    InterfaceMeshes::DestroyMesh(ownedMesh);
    ownedMesh = nullptr;
}

void SpriteQuad::EditorRefresh()
{
    if (!InterfaceMeshes::IsEditMode())
        return;
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (!ZozezEngine::IsAlive(filter) || !HasTexturedMaterial(this))
        return;
    // The prefab's atlas is kept between refreshes and fetched again once it is no longer alive.
    if (!ZozezEngine::IsAlive(editAtlas))
        editAtlas = SpriteAtlas::FromPrefab();
    if (editAtlas == nullptr)
        return;
    // FindSprite rather than FindShownSprite: a name the atlas lacks leaves the quad as it is
    // without logging an error on every refresh.
    if (AtlasSprite* sprite = editAtlas->FindSprite(spriteName))
        ApplySprite(sprite, false);
}
