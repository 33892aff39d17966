/*
 * Turns generated 2D shapes into engine meshes for three components, each of which builds in Start
 * and gives its mesh back in OnDestroy. The geometry code produces vertices, colours and
 * triangles; Upload, shared by all three, copies them into managed arrays and puts the new mesh on
 * a filter. A live builtMesh marks the work as done, so a repeated Start builds nothing. After
 * that only transforms change: the layer's height and the sky's scale follow a camera in
 * LateUpdate.
 */
#include "game/levels/BackdropLayer.h"

#include "game/levels/LevelNames.h"
#include "game/levels/detail/BackdropGeometry.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>
#include <vector>

using ZozezEngine::Color;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
BackdropGeometry::Colour Of(const Color& c)
{
    return {c.r, c.g, c.b, c.a};
}

// Takes the pointer by reference so the owner's field is cleared together with the mesh; a null or
// already destroyed mesh is only cleared.
void DestroyBuilt(ZozezEngine::Mesh*& mesh)
{
    if (IsAlive(mesh))
        ZozezEngine::Object::Destroy(mesh);
    mesh = nullptr;
}
} // namespace

void BackdropLayer::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    width = 400.0F;
    height = 10.0F;
    depth = 60.0F;
    count = 120;
    size = 8.0F;
    topColor = Color(0.62F, 0.74F, 0.7F, 1.0F);
    bottomColor = Color(0.55F, 0.66F, 0.62F, 1.0F);
}

// The caller owns the returned mesh and must destroy it; this holds even when the filter is gone
// and the mesh is attached to nothing.
ZozezEngine::Mesh* BackdropLayer::Upload(ZozezEngine::MeshFilter* filter, const BackdropGeometry::Shape& shape,
                                         const char* name)
{
    ZozezEngine::Mesh* mesh = ZozezEngine::Mesh::New();
    mesh->set_name(Managed::NewString(name));
    const auto n = static_cast<int32_t>(shape.vertices.size());
    auto* vertices = Managed::Array<Vector3>::New(n);
    auto* colours = Managed::Array<Color>::New(n);
    auto* uvs = Managed::Array<Vector2>::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        const BackdropGeometry::Vertex& v = shape.vertices[static_cast<size_t>(i)];
        (*vertices)[i] = Vector3(v.x, v.y, 0.0F);
        (*colours)[i] = Color(v.colour.r, v.colour.g, v.colour.b, v.colour.a);
        (*uvs)[i] = Vector2(0.5F, 0.5F);
    }
    auto* triangles = Managed::Array<int32_t>::New(static_cast<int32_t>(shape.triangles.size()));
    for (size_t i = 0; i < shape.triangles.size(); ++i)
        (*triangles)[static_cast<int32_t>(i)] = shape.triangles[i];
    // Vertices go in first: the other arrays are matched to them by index, and the triangles refer
    // to them.
    mesh->set_vertices(vertices);
    mesh->set_colors(colours);
    mesh->set_uv(uvs);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    if (IsAlive(filter))
        filter->set_sharedMesh(mesh);
    return mesh;
}

void BackdropLayer::Start()
{
    // Read before the early return, since LateUpdate measures from baseY even when no mesh was
    // built.
    baseY = get_transform()->get_position().y;
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (!IsAlive(filter) || IsAlive(builtMesh))
        return;
    // Any kind other than 1 builds hills.
    const BackdropGeometry::Shape shape =
        kind == kKindClouds
            ? BackdropGeometry::Clouds(width, height, size, count, static_cast<uint32_t>(seed), Of(topColor))
            : BackdropGeometry::Hills(width, height, depth, count, static_cast<uint32_t>(seed), Of(topColor),
                                      Of(bottomColor));
    if (shape.vertices.size() <= kMaxMeshVertices)
    {
        builtMesh = Upload(filter, shape, LevelNames::kBackdropMesh);
        return;
    }
    // The first part stays on this object; parts from index 1 go to children, whose name and mesh
    // name end in that index.
    const std::vector<BackdropGeometry::Shape> parts = BackdropGeometry::Split(shape, kMaxMeshVertices);
    builtMesh = Upload(filter, parts.front(), LevelNames::kBackdropMesh);
    auto* renderer = GetComponent<ZozezEngine::MeshRenderer>();
    extraMeshes = MeshList::New();
    for (size_t i = 1; i < parts.size(); ++i)
    {
        const std::string name = std::string(LevelNames::kBackdropMesh) + " " + std::to_string(i);
        ZozezEngine::GameObject* child = ZozezEngine::GameObject::New(name.c_str());
        child->set_layer(get_gameObject()->get_layer());
        ZozezEngine::Transform* t = child->get_transform();
        t->set_parent(get_transform());
        // The local pose is reset after parenting so that the part lines up with the layer and
        // follows it when it sinks.
        t->set_localPosition(Vector3::get_zero());
        t->set_localRotation(ZozezEngine::Quaternion::get_identity());
        t->set_localScale(Vector3::get_one());
        auto* part = child->AddComponent<ZozezEngine::MeshRenderer>();
        if (IsAlive(renderer))
            part->set_sharedMaterials(renderer->get_sharedMaterials());
        extraMeshes->Add(Upload(child->AddComponent<ZozezEngine::MeshFilter>(), parts[i], name.c_str()));
    }
}

void BackdropLayer::LateUpdate()
{
    if (sinkFactor == 0.0F)
        return;
    ZozezEngine::Camera* camera = ZozezEngine::Camera::get_main();
    if (!IsAlive(camera))
        return;
    const float below = camera->get_transform()->get_position().y - sinkBelow;
    // Measured from baseY rather than the current height, so sinking doesn't build up over frames.
    // With sinkBelow 5, factor 0.5 and the camera at 2, the layer stands 1.5 under baseY; with the
    // camera at 8 it stands at baseY.
    const float y = baseY + sinkFactor * (below < 0.0F ? below : 0.0F);
    ZozezEngine::Transform* transform = get_transform();
    const Vector3 at = transform->get_position();
    if (at.y != y)
        transform->set_position(Vector3(at.x, y, at.z));
}

void BackdropLayer::OnDestroy()
{
    DestroyBuilt(builtMesh);
    // The children go with their parent, but meshes are separate objects and need destroying one
    // by one.
    for (int32_t i = 0; extraMeshes != nullptr && i < extraMeshes->Count(); ++i)
    {
        ZozezEngine::Mesh* mesh = extraMeshes->Get(i);
        DestroyBuilt(mesh);
    }
    extraMeshes = nullptr;
}

void SkyGradient::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    topColor = Color(0.33F, 0.56F, 0.86F, 1.0F);
    middleColor = Color(0.55F, 0.75F, 0.94F, 1.0F);
    horizonColor = Color(0.86F, 0.93F, 0.96F, 1.0F);
    middleHeight = 0.55F;
    margin = 1.2F;
}

void SkyGradient::Start()
{
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (!IsAlive(filter) || IsAlive(builtMesh))
        return;
    builtMesh = BackdropLayer::Upload(
        filter,
        BackdropGeometry::Gradient(
            {{0.0F, Of(horizonColor)}, {middleHeight, Of(middleColor)}, {1.0F, Of(topColor)}}),
        LevelNames::kSkyMesh);
    // Sizes the sky at once instead of leaving it unscaled until the next LateUpdate.
    LateUpdate();
}

void SkyGradient::LateUpdate()
{
    ZozezEngine::Transform* parent = get_transform()->get_parent();
    auto* camera = IsAlive(parent) ? parent->GetComponent<ZozezEngine::Camera>() : nullptr;
    if (!IsAlive(camera))
        return;
    // The orthographic size is half the view's height: size 5 and margin 1.2 give a height of 12,
    // and an aspect of 1.5 a width of 18.
    const float height = 2.0F * camera->get_orthographicSize() * margin;
    const Vector3 scale(height * camera->get_aspect(), height, 1.0F);
    if (get_transform()->get_localScale() != scale)
        get_transform()->set_localScale(scale);
}

void SkyGradient::OnDestroy()
{
    DestroyBuilt(builtMesh);
}

void FlatLook::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    outline = 0.08F;
}

void FlatLook::Start()
{
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (!IsAlive(filter) || IsAlive(builtMesh))
        return;
    // The pieces and their shape, kept for the next look: Upload copies what it takes.
    thread_local std::vector<BackdropGeometry::Piece> list;
    // Shared by every FlatLook on the thread, so the contents hold only until the next Start.
    thread_local BackdropGeometry::Shape shape;
    list.clear();
    constexpr int32_t kNumbers = 6;
    // Whole-number division: 13 numbers give 2 pieces and the thirteenth is ignored.
    const int32_t count = pieces != nullptr ? pieces->m_Length / kNumbers : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const auto at = [&](int32_t k) { return (*pieces)[i * kNumbers + k]; };
        BackdropGeometry::Piece piece;
        const int32_t form = static_cast<int32_t>(at(0));
        // The number is cut to a whole one first, so 2.9 picks form 2; values outside 0 to 3 fall
        // back to a box.
        piece.form = form >= 0 && form <= 3 ? static_cast<BackdropGeometry::Form>(form) : BackdropGeometry::Form::Box;
        piece.x = at(1);
        piece.y = at(2);
        piece.width = at(3);
        piece.height = at(4);
        piece.angle = at(5);
        if (colors != nullptr && i < colors->m_Length)
            piece.colour = Of((*colors)[i]);
        list.push_back(piece);
    }
    BackdropGeometry::Pieces(list, outline, shape);
    builtMesh = BackdropLayer::Upload(filter, shape, LevelNames::kLookMesh);
}

void FlatLook::OnDestroy()
{
    DestroyBuilt(builtMesh);
}

// Start looks the filter up on its own object and builds nothing without it.
void BackdropLayer::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::MeshFilter, ZozezEngine::MeshRenderer>(attribute);
}

void SkyGradient::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::MeshFilter, ZozezEngine::MeshRenderer>(attribute);
}

void FlatLook::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::MeshFilter, ZozezEngine::MeshRenderer>(attribute);
}
