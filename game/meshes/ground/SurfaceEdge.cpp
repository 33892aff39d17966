/*
 * Turns the surface's nodes and edge textures into a strip mesh and the materials that draw it.
 * Rebuild goes from node positions and strip widths to offsets, then to the mesh, and calls
 * RebuildMaterials when the renderer has no material. Control textures follow their own path:
 * RebuildControlTextures paints the nodes' textureIndex values and RebuildMaterials binds the
 * results, with entry i of controlTextures belonging to material i. Rebuild does not repaint them
 * while a material exists, so a change of node count or textureIndex also needs
 * RebuildControlTextures.
 */
#include "game/meshes/ground/SurfaceEdge.h"

#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/SurfaceMeshArrays.h"
#include "managed/engine/Resources.h"

#include <string>

using ZozezEngine::Color;
using ZozezEngine::GameObject;
using ZozezEngine::Material;
using ZozezEngine::Mesh;
using ZozezEngine::Texture2D;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
// A format with four channels fits the four edge textures that one control texture chooses
// between.
constexpr int32_t kFormatARGB32 = 5;
constexpr int32_t kFilterBilinear = 1;
constexpr int32_t kWrapClamp = 1;

System::String* IndexedName(const char* name, int32_t k)
{
    return Managed::NewString((std::string(name) + std::to_string(k)).c_str());
}
} // namespace

SurfaceEdge* SurfaceEdge::New(GroundSurface* owner)
{
    auto* edge = Managed::New<SurfaceEdge>();
    edge->Init(owner);
    edge->controlTextures = ControlList::New();
    edge->offsets = OffsetList::New();
    return edge;
}

// Creates the list on demand, so the other methods can use it even when the field is null.
SurfaceEdge::ControlList* SurfaceEdge::Controls()
{
    if (controlTextures == nullptr)
        controlTextures = ControlList::New();
    return controlTextures;
}

// Goes from the node to its textureIndex and from there to the texture entry, so textureIndex must
// be valid in the surface's list. A null entry raises NullReferenceException.
float SurfaceEdge::StripWidth(int32_t i)
{
    SurfaceTexture* texture = surface->Textures()->get_Item(surface->NodeAt(i)->textureIndex);
    if (texture == nullptr)
        Managed::RaiseNullReference();
    return texture->size.y;
}

// Collects one width per node, lets SurfaceShape compute the points and stores them in a new list
// with z = 0. A list returned earlier is left unchanged, but it is no longer the one in the field.
SurfaceEdge::OffsetList* SurfaceEdge::ComputeOffsets()
{
    const std::vector<Vector2> positions = surface->NodePositions();
    std::vector<float> widths(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        widths[i] = StripWidth(static_cast<int32_t>(i));
    const std::vector<Vector2> points = SurfaceShape::ComputeEdgeOffsets(surface->MakeCurve(positions), widths.data());
    offsets = OffsetList::New(static_cast<int32_t>(points.size()));
    for (const Vector2& p : points)
        offsets->Add(Vector3(p.x, p.y, 0.0F));
    return offsets;
}

Vector3 SurfaceEdge::StartOffset()
{
    const std::vector<Vector2> positions = surface->NodePositions();
    if (positions.size() < 2)
        Managed::RaiseStandard(Managed::StandardException::ArgumentOutOfRange, "the curve has fewer than two nodes");
    return SurfaceShape::StartOffset(surface->MakeCurve(positions), StripWidth(0));
}

Vector3 SurfaceEdge::InnerOffset(int32_t i)
{
    const std::vector<Vector2> positions = surface->NodePositions();
    // An inner node needs a neighbour on both sides, so with 5 nodes i may be 1 to 3. The ends
    // have their own methods.
    if (i < 1 || i + 1 >= static_cast<int32_t>(positions.size()))
        Managed::RaiseStandard(Managed::StandardException::ArgumentOutOfRange, "i");
    return SurfaceShape::InnerOffset(surface->MakeCurve(positions), i, StripWidth(i));
}

Vector3 SurfaceEdge::EndOffset()
{
    const std::vector<Vector2> positions = surface->NodePositions();
    if (positions.size() < 2)
        Managed::RaiseStandard(Managed::StandardException::ArgumentOutOfRange, "the curve has fewer than two nodes");
    const int32_t last = static_cast<int32_t>(positions.size()) - 1;
    return SurfaceShape::EndOffset(surface->MakeCurve(positions), StripWidth(last));
}

bool SurfaceEdge::HasNoMaterial()
{
    return ZozezEngine::IsNull(get_EdgeRenderer()->get_sharedMaterial());
}

void SurfaceEdge::Rebuild()
{
    // Without a usable curve the old strip must not stay visible. DestroyMesh also drops the
    // materials and control textures, which the check at the end of a later rebuild brings back.
    if (!surface->HasCurve() || surface->curveSelfIntersects)
    {
        DestroyMesh();
        return;
    }
    EnsureChildren();
    ResetChildTransforms();
    // Refreshes the offsets field, which the loop below reads back as 2D points. It has to run
    // before the strip is built, or the strip would use the offsets of an earlier curve.
    ComputeOffsets();
    const std::vector<Vector2> positions = surface->NodePositions();
    std::vector<Vector2> points;
    points.reserve(static_cast<size_t>(offsets->get_Count()));
    for (int32_t i = 0; i < offsets->get_Count(); ++i)
        points.push_back(Vector2(offsets->get_Item(i)));
    const SurfaceEdgeMesh strip = SurfaceShape::BuildEdgeStrip(surface->MakeCurve(positions), points);
    Mesh* mesh = SharedMeshOf(get_EdgeObject());
    // Clearing first keeps old triangles from pointing past a shorter vertex array. The triangles
    // are set last because they index the new vertices.
    mesh->Clear();
    mesh->set_vertices(ToManagedArray(strip.vertices));
    mesh->set_uv(ToManagedArray(strip.uv));
    mesh->set_colors(ToManagedArray(strip.colors));
    mesh->set_triangles(ToManagedArray(strip.triangles));
    // Existing materials are kept, so a change of shape alone does not create new ones.
    if (HasNoMaterial())
        RebuildMaterials();
}

void SurfaceEdge::DestroyMesh()
{
    // The child has to exist before its mesh and renderer are looked up below.
    CreateChildren();
    DestroyControlTextures();
    GameObject* child = get_EdgeObject();
    if (Mesh* mesh = SharedMeshOf(child))
        ZozezEngine::Object::DestroyImmediate(mesh);
    auto* renderer = child->GetComponent<ZozezEngine::MeshRenderer>();
    if (ZozezEngine::IsAlive(renderer))
        DestroySharedMaterials(renderer, false);
}

int32_t SurfaceEdge::ControlTextureCount()
{
    return SurfaceShape::ControlTextureCount(surface->Textures()->get_Count());
}

int32_t SurfaceEdge::ControlTextureWidth()
{
    return SurfaceShape::ControlTextureWidth(surface->Nodes()->get_Count());
}

Texture2D* SurfaceEdge::CreateControlTexture(Color color)
{
    const int32_t width = ControlTextureWidth();
    auto* texture = Managed::New<Texture2D>();
    texture->CtorFormat(width, 1, kFormatARGB32, false);
    texture->set_filterMode(kFilterBilinear);
    texture->set_wrapMode(kWrapClamp);
    texture->set_anisoLevel(1);
    // SetPixels takes one colour per pixel, and the texture is a single row, so the array has
    // exactly width entries. Apply then makes the pixels take effect.
    auto* pixels = Managed::Array<Color>::New(width);
    for (Color& pixel : *pixels)
        pixel = color;
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

SurfaceTexture* SurfaceEdge::CreateDefaultTexture()
{
    return SurfaceTexture::New(ZozezEngine::Resources::Load<ZozezEngine::Texture>(SurfaceDefaults::edgeTexturePath));
}

void SurfaceEdge::AddTexture()
{
    // Only through the surface's own edge builder.
    if (surface->get_EdgeBuilder() == nullptr)
        return;
    surface->Textures()->Add(CreateDefaultTexture());
    // The new entry may begin another group of four and so need one more control texture. The edge
    // textures on the materials change only in RebuildMaterials.
    RebuildControlTextures(false);
}

void SurfaceEdge::RemoveTexture(int32_t index)
{
    surface->Textures()->RemoveAt(index);
    const int32_t count = surface->Nodes()->get_Count();
    // Keeps the nodes in step with the shortened list: removing texture 1 turns the indices 0, 1,
    // 2, 3 into 0, 0, 1, 2. This must come before the repaint, which reads these indices.
    for (int32_t i = 0; i < count; ++i)
    {
        SurfaceNode* node = surface->NodeAt(i);
        if (node->textureIndex == index)
            node->textureIndex = 0;
        else if (node->textureIndex > index)
            --node->textureIndex;
    }
    RebuildControlTextures(false);
}

void SurfaceEdge::DestroyControlTextures()
{
    ControlList* list = Controls();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Texture2D* texture = list->get_Item(i);
        if (ZozezEngine::IsAlive(texture))
            ZozezEngine::Object::DestroyImmediate(texture, true);
    }
    // Emptying the list leaves no references to destroyed textures behind.
    list->Clear();
}

void SurfaceEdge::EnsureDefaultTexture()
{
    if (surface->Textures()->get_Count() != 0)
        return;
    surface->Textures()->Add(CreateDefaultTexture());
    // Control textures painted for an earlier set of textures are dropped, so the new one becomes
    // entry 0. Red is the channel of the first texture in a group.
    DestroyControlTextures();
    // Every node on texture 0.
    Controls()->Add(CreateControlTexture(Color(1.0F, 0.0F, 0.0F, 0.0F)));
}

void SurfaceEdge::SetControlProperties(Material* material, Texture2D* control)
{
    // A width of 8 gives 8, 0.125 and 0.0625. The values depend on this texture's width, so a
    // replacement of another width needs them set again.
    const float width = static_cast<float>(control->get_width());
    material->SetFloat(Managed::NewString(SurfaceDefaults::controlWidthProperty), width);
    material->SetFloat(Managed::NewString(SurfaceDefaults::inverseControlWidthProperty), 1.0F / width);
    material->SetFloat(Managed::NewString(SurfaceDefaults::halfTexelProperty), 0.5F / width);
    material->SetTexture(Managed::NewString(SurfaceDefaults::controlTextureProperty), control);
}

void SurfaceEdge::RebuildControlTextures(bool force)
{
    ControlList* list = Controls();
    const int32_t wanted = ControlTextureCount();
    // Surplus textures go from the end, so the remaining entries keep their index and with it
    // their group of four edge textures.
    while (list->get_Count() > wanted)
    {
        Texture2D* last = list->get_Item(list->get_Count() - 1);
        if (ZozezEngine::IsAlive(last))
            ZozezEngine::Object::DestroyImmediate(last, true);
        list->RemoveAt(list->get_Count() - 1);
    }
    while (list->get_Count() < wanted)
        list->Add(CreateControlTexture(Color(0.0F, 0.0F, 0.0F, 0.0F)));

    const int32_t width = ControlTextureWidth();
    const int32_t nodeCount = surface->Nodes()->get_Count();
    // Read once, since every control texture is painted from the same node indices.
    std::vector<int32_t> indices(static_cast<size_t>(nodeCount));
    for (int32_t j = 0; j < nodeCount; ++j)
        indices[static_cast<size_t>(j)] = surface->NodeAt(j)->textureIndex;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Texture2D* texture = list->get_Item(i);
        // A texture of another width cannot be kept, because the row has to match the current node
        // count. One that still fits is only repainted.
        if (force || !ZozezEngine::IsAlive(texture) || texture->get_width() != width)
        {
            if (ZozezEngine::IsAlive(texture))
                ZozezEngine::Object::DestroyImmediate(texture, true);
            texture = CreateControlTexture(Color(0.0F, 0.0F, 0.0F, 0.0F));
            list->set_Item(i, texture);
            EnsureChildren();
            // The last edge material, when it is this texture's, sees the new texture now;
            // RebuildMaterials sets every material.
            Managed::Array<Material*>* materials = get_EdgeRenderer()->get_sharedMaterials();
            if (materials != nullptr && materials->m_Length == i + 1 && ZozezEngine::IsAlive((*materials)[i]))
                SetControlProperties((*materials)[i], texture);
        }
        // Without nodes there is no row to paint, so the whole method ends here.
        if (nodeCount == 0)
            return;
        // Pixel j belongs to node j, and i selects the group of four textures being painted. Only
        // the first nodeCount pixels are written.
        const std::vector<Color> pixels = SurfaceShape::ControlPixels(indices.data(), nodeCount, i);
        texture->SetPixels(0, 0, nodeCount, 1, ToManagedArray(pixels), 0);
        texture->Apply();
    }
}

void SurfaceEdge::RebuildMaterials()
{
    EnsureChildren();
    ZozezEngine::MeshRenderer* renderer = get_EdgeRenderer();
    DestroySharedMaterials(renderer, true);
    // Must run before the count is taken, because it can add the first texture and its control
    // texture.
    EnsureDefaultTexture();
    const int32_t count = ControlTextureCount();
    if (Controls()->get_Count() != count)
        RebuildControlTextures(false);
    GroundSurface::TextureList* textures = surface->Textures();
    auto* materials = Managed::Array<Material*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Material* material =
            Material::New(ZozezEngine::Shader::Find(Managed::NewString(SurfaceDefaults::edgeShaderName)));
        Texture2D* control = Controls()->get_Item(i);
        if (!ZozezEngine::IsAlive(control))
        {
            // A destroyed control texture is made again.
            RebuildControlTextures(false);
            // Fetched again because the rebuild puts a new object in the list and the old pointer
            // still names the destroyed one.
            control = Controls()->get_Item(i);
        }
        SetControlProperties(material, control);
        for (int32_t k = 0; k < SurfaceDefaults::texturesPerControlTexture; ++k)
        {
            // Slot k of material i: material 1 starts at texture 4, and with 6 textures it fills
            // slots 0 and 1 and stops at k = 2. A null entry only leaves its own slot unset.
            const int32_t index = i * SurfaceDefaults::texturesPerControlTexture + k;
            if (index >= textures->get_Count())
                break;
            SurfaceTexture* entry = textures->get_Item(index);
            if (entry == nullptr)
                continue;
            material->SetTexture(IndexedName(SurfaceDefaults::edgeTextureProperty, k), entry->texture);
            // Size (4, 2) with the flag set and param 0.3 gives (0.25, 2, 1, 0.3). size.x is a
            // divisor and must not be 0.
            material->SetVector(
                IndexedName(SurfaceDefaults::edgeParametersProperty, k),
                ZozezEngine::Vector4(1.0F / entry->size.x, entry->size.y, entry->flag ? 1.0F : 0.0F, entry->param));
        }
        materials->Data()[i] = material;
    }
    renderer->set_sharedMaterials(materials);
}
