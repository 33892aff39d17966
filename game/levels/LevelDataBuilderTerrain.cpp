// LevelDataBuilder: terrain-piece records applied to the ground surface of an instance.

#include "game/levels/LevelDataBuilder.h"

#include "game/core/contraption/ContraptionNames.h"
#include "game/levels/GeneratedMeshCollider.h"
#include "game/levels/TerrainRecordMesh.h"
#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/SurfaceMeshArrays.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::GameObject;
using ZozezEngine::Mesh;
using ZozezEngine::Vector2;

namespace
{
constexpr int32_t kFormatARGB32 = 5;
constexpr int32_t kFilterBilinear = 1;
constexpr int32_t kWrapClamp = 1;

GameObject* ChildNamed(GameObject* instance, const char* name)
{
    ZozezEngine::Transform* child = instance->get_transform()->Find(Managed::NewString(name));
    return ZozezEngine::IsAlive(child) ? child->get_gameObject() : nullptr;
}

// For children the piece cannot do without. During a level build the exception raised here is
// caught in BuildFromBytes, so one missing child fails the whole level; ChildNamed is for the
// optional case.
GameObject* RequiredChild(GameObject* instance, const char* name)
{
    GameObject* child = ChildNamed(instance, name);
    if (child == nullptr)
        Managed::RaiseNullReference((std::string("the terrain piece has no child ") + name).c_str());
    return child;
}

// A component the piece's child carries (the surface gives its children theirs when it wakes).
template <class T> T* RequiredComponent(GameObject* child, const char* what)
{
    T* component = child->GetComponent<T>();
    if (!ZozezEngine::IsAlive(component))
        Managed::RaiseNullReference((std::string("the terrain piece's child has no ") + what).c_str());
    return component;
}

Mesh* MeshOf(const SurfaceEdgeMesh& built)
{
    Mesh* mesh = Mesh::New();
    // Vertices go in first and triangles last, because colours, coordinates and indices all refer
    // to vertices the mesh must already have.
    mesh->set_vertices(ToManagedArray(built.vertices));
    if (!built.colors.empty())
        mesh->set_colors(ToManagedArray(built.colors));
    mesh->set_uv(ToManagedArray(built.uv));
    mesh->set_triangles(ToManagedArray(built.triangles));
    return mesh;
}

ZozezEngine::Object* ReferenceAt(LevelDataBuilder::ReferenceList* references, int32_t index)
{
    if (references == nullptr)
        Managed::RaiseNullReference("the level has no reference table");
    return references->get_Item(index);
}

// The fill child's shared material (every object using it sees the change); a renderer
// without one gets a material of the fill shader first.
ZozezEngine::Material* FillMaterial(ZozezEngine::MeshRenderer* renderer)
{
    ZozezEngine::Material* current = renderer->get_sharedMaterial();
    if (ZozezEngine::IsAlive(current))
        return current;
    current = ZozezEngine::Material::New(ZozezEngine::Shader::Find(Managed::NewString(SurfaceDefaults::fillShaderName)));
    renderer->set_sharedMaterial(current);
    return current;
}
} // namespace

// The surface is read for the fill form alone. Its fillUvOffset must already hold the record's
// texture origin, which is why BuildTerrainPiece assigns that before asking for the fill mesh.
Mesh* LevelDataBuilder::ReadTerrainMesh(bool fillForm, const TerrainMeshRecord& record, GroundSurface* surface)
{
    return MeshOf(fillForm ? TerrainRecordMesh::BuildFill(record, surface->fillUvOffset, surface->fillUvScale)
                           : TerrainRecordMesh::BuildOutline(record));
}

// Applies the record in order: fill mesh and material, outline mesh, edge textures, control image,
// collider. A raised exception leaves the piece half applied, and the caller is expected to
// discard the instance, as BuildFromBytes does.
void LevelDataBuilder::BuildTerrainPiece(GameObject* instance, const TerrainPieceRecord& record)
{
    auto* surface = instance->GetComponent<GroundSurface>();
    if (!ZozezEngine::IsAlive(surface))
        Managed::RaiseNullReference("the terrain piece has no ground surface");
    surface->fillUvOffset = Vector2(record.textureOrigin.x, record.textureOrigin.y);

    GameObject* fillChild = RequiredChild(instance, SurfaceDefaults::fillChildName);
    RequiredComponent<ZozezEngine::MeshFilter>(fillChild, "mesh filter")->set_sharedMesh(ReadTerrainMesh(true, record.fill, surface));
    ZozezEngine::MeshRenderer* fillRenderer = RequiredComponent<ZozezEngine::MeshRenderer>(fillChild, "renderer");
    ZozezEngine::Material* material = FillMaterial(fillRenderer);
    material->set_color(TerrainRecordMesh::FillColour(record.fillColour));
    ZozezEngine::Object* fillTexture = ReferenceAt(references, record.fillTextureIndex);
    // The class must be exactly Texture2D; any other object, or a null entry, sets the main
    // texture to null. The edge textures below are looser and take whatever converts to Texture.
    const bool texture2D =
        fillTexture != nullptr && Managed::GetObjectClass(fillTexture) == Managed::ClassOf<ZozezEngine::Texture2D>();
    material->set_mainTexture(texture2D ? static_cast<ZozezEngine::Texture*>(fillTexture) : nullptr);

    GameObject* edgeChild = RequiredChild(instance, SurfaceDefaults::edgeChildName);
    RequiredComponent<ZozezEngine::MeshFilter>(edgeChild, "mesh filter")->set_sharedMesh(ReadTerrainMesh(false, record.outline, surface));

    GroundSurface::TextureList* textures = surface->Textures();
    // Records overwrite the surface's textures by position and extend the list where it is short.
    // With two textures and three records, the first two are overwritten and a third is added;
    // textures beyond the last record keep their values.
    for (size_t i = 0; i < record.edges.size(); ++i)
    {
        const TerrainEdgeRecord& entry = record.edges[i];
        const auto index = static_cast<int32_t>(i);
        // The index rises by one per pass, so the list is at most one entry short and a single Add
        // makes Get(index) valid.
        if (index >= textures->get_Count())
            textures->Add(SurfaceTexture::New(nullptr));
        SurfaceTexture* target = textures->Get(index);
        target->texture = Managed::As<ZozezEngine::Texture>(ReferenceAt(references, entry.textureIndex));
        target->size = Vector2(entry.scale.x, entry.scale.y);
        target->flag = entry.flag;
        target->param = entry.width;
    }

    if (record.image)
    {
        SurfaceEdge* edge = surface->get_EdgeBuilder();
        if (edge == nullptr)
            Managed::RaiseNullReference("the ground surface has not woken");
        auto* image = Managed::New<ZozezEngine::Texture2D>();
        // The 1 by 1 size is a placeholder, since LoadImage replaces both the size and the pixels
        // with those of the encoded image.
        image->CtorFormat(1, 1, kFormatARGB32, false);
        image->set_filterMode(kFilterBilinear);
        image->set_wrapMode(kWrapClamp);
        image->set_anisoLevel(1);
        if (!image->LoadImage(ToManagedArray(*record.image)))
        {
            // Nothing else refers to the new texture yet, so it has to be destroyed here, before
            // the exception leaves the method.
            ZozezEngine::Object::DestroyImmediate(image);
            Managed::RaiseStandard(Managed::StandardException::Exception, "the terrain piece's image does not load");
        }
        // The old control textures go first, then the new image is listed, and the materials are
        // rebuilt last so that they are made with the new image in place.
        edge->DestroyControlTextures();
        edge->controlTextures->Add(image);
        edge->RebuildMaterials();
    }

    if (record.collider)
    {
        BuildTerrainCollider(instance, record.fill);
    }
    else if (GameObject* colliderChild = ChildNamed(instance, SurfaceDefaults::colliderChildName))
    {
        // Destroy takes effect at the end of the frame, so the collider child can still be found
        // until then. A piece that has no such child needs nothing done.
        ZozezEngine::Object::Destroy(colliderChild);
    }
}

// Builds the wall from the fill record, not from the finished mesh, and assigns it to a collider
// that must already exist on the child.
void LevelDataBuilder::BuildTerrainCollider(GameObject* instance, const TerrainMeshRecord& fill)
{
    const SurfaceColliderMesh band = TerrainRecordMesh::BuildCollider(fill);
    GameObject* child = RequiredChild(instance, SurfaceDefaults::colliderChildName);
    GeneratedMeshCollider::AssignBand(RequiredComponent<ZozezEngine::MeshCollider>(child, "mesh collider"), band);
    const int32_t surfaceLayer =
        ZozezEngine::LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kSurfaceLayer));
    const int32_t groundLayer = ZozezEngine::LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kGroundLayer));
    // NameToLayer gives -1 for an unknown layer name. Without a ground layer the child keeps its
    // layer; without a surface layer the comparison holds for any instance, so the child moves to
    // the ground layer. An instance on the surface layer keeps its child's layer too.
    if (instance->get_layer() != surfaceLayer && groundLayer >= 0)
        child->set_layer(groundLayer);
}
