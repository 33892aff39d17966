/*
 * Builds a quad mesh for one sheet frame and maps the frame's texture area onto it. Rebuild is the
 * common route: BuildQuad makes the mesh and stores it in the mesh field, then SetFrame writes
 * texture coordinates to that field's mesh, so the order matters. FitToTexture and OnValidate
 * first derive pixel sizes from the texture through TexturePixels and then reach Rebuild. The
 * sheet size must be positive for the coordinates and the pixel sizes to be computed.
 */
#include "game/levels/ProceduralMeshProp.h"

#include "game/levels/LevelNames.h"
#include "managed/engine/Application.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
// Same corner order as the vertices BuildQuad passes on: lower left, upper left, upper right,
// lower right. A change to one order needs the same change in the other.
constexpr float kCornerSigns[4][2] = {{-1.0F, -1.0F}, {-1.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, -1.0F}};
} // namespace

void ProceduralMeshProp::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    frameWidth = 16;
    frameHeight = 16;
}

void ProceduralMeshProp::Start()
{
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    // Keeping the filter's mesh does not store it in the mesh field; BuildQuad is what sets that.
    if (IsAlive(filter) && IsAlive(filter->get_sharedMesh()))
        return;
    Rebuild();
}

ZozezEngine::Mesh* ProceduralMeshProp::MakeQuadMesh(const char* name, const std::array<Vector3, 4>& corners)
{
    // (0, 1, 2) and (2, 3, 0): clockwise seen along +z.
    static constexpr int32_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};
    ZozezEngine::Mesh* made = ZozezEngine::Mesh::New();
    made->set_name(Managed::NewString(name));
    auto* vertices = Managed::Array<Vector3>::New(4);
    for (int i = 0; i < 4; ++i)
        (*vertices)[i] = corners[static_cast<size_t>(i)];
    // The vertices go in before the triangles, whose indices must name existing vertices.
    made->set_vertices(vertices);
    auto* triangles = Managed::Array<int32_t>::New(6);
    for (int i = 0; i < 6; ++i)
        (*triangles)[i] = kQuadTriangles[i];
    made->set_triangles(triangles);
    return made;
}

void ProceduralMeshProp::BuildQuad(ZozezEngine::MeshFilter* filter, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const std::string name = std::string(LevelNames::kQuadMeshPrefix) + std::to_string(width) +
                             LevelNames::kQuadMeshSeparator + std::to_string(height);
    const float k = kHalfPixel;
    // Doubling the pixel offset and scaling by half a pixel centres the sheet without an integer
    // halving. On a 1024-pixel sheet, x = 0 gives -1024 * 10 / 768, about -13.33, and x = 512
    // gives 0.
    const float x0 = (2.0F * static_cast<float>(x) - static_cast<float>(sheetWidth)) * k;
    const float y0 = (2.0F * static_cast<float>(y) - static_cast<float>(sheetHeight)) * k;
    const float x1 = x0 + 2.0F * static_cast<float>(width) * k;
    const float y1 = y0 + 2.0F * static_cast<float>(height) * k;
    ZozezEngine::Mesh* made = MakeQuadMesh(
        name.c_str(), {Vector3(x0, y0, 0.0F), Vector3(x0, y1, 0.0F), Vector3(x1, y1, 0.0F), Vector3(x1, y0, 0.0F)});
    if (IsAlive(filter))
        filter->set_sharedMesh(made);
    mesh = made;
    // Both are computed from the vertices and triangles, so they come after MakeQuadMesh has
    // filled them in.
    made->RecalculateNormals();
    made->RecalculateBounds();
}

void ProceduralMeshProp::SetFrame(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The sheet size is a divisor below. An early return also leaves the stored frame as it was.
    if (!IsAlive(mesh) || sheetWidth <= 0 || sheetHeight <= 0)
        return;
    frameX = x;
    frameY = y;
    frameWidth = width;
    frameHeight = height;
    const float sw = static_cast<float>(sheetWidth);
    const float sh = static_cast<float>(sheetHeight);
    // Sheets above 1024 pixels (outside the authoring range) take no inset instead of dividing by 0.
    const float insetU = 1024 / sheetWidth > 0 ? 0.5F / (sw * static_cast<float>(1024 / sheetWidth)) : 0.0F;
    // A sheet 256 pixels high gives 1024 / 256 = 4, so the inset is 0.5 / (256 * 4), half of
    // 1/1024. The division is an integer one: 300 gives 3 and an inset of 0.5 / 900.
    const float insetV = 1024 / sheetHeight > 0 ? 0.5F / (sh * static_cast<float>(1024 / sheetHeight)) : 0.0F;
    auto* uvs = Managed::Array<Vector2>::New(4);
    for (int i = 0; i < 4; ++i)
    {
        const float cx = kCornerSigns[i][0];
        const float cy = kCornerSigns[i][1];
        // Clamping turns the sign into an edge choice: -1 becomes 0 (left or bottom), 1 stays 1
        // (right or top). The raw sign then steers the inset, which is added at the low edge and
        // subtracted at the high one, so both move inward.
        const float u = ZozezEngine::Mathf::Clamp(cx, 0.0F, 1.0F);
        const float v = ZozezEngine::Mathf::Clamp(cy, 0.0F, 1.0F);
        (*uvs)[i] = Vector2((static_cast<float>(x) + u * static_cast<float>(width)) / sw - cx * insetU,
                            (static_cast<float>(y) + v * static_cast<float>(height)) / sh - cy * insetV);
    }
    // Corners 0 and 2 are the lower left and upper right, so the stored rectangle already includes
    // the inset.
    uvRect = ZozezEngine::Rect((*uvs)[0].x, (*uvs)[0].y, (*uvs)[2].x - (*uvs)[0].x, (*uvs)[2].y - (*uvs)[0].y);
    mesh->set_uv(uvs);
}

void ProceduralMeshProp::Rebuild()
{
    // frameX and frameY set both the quad's place and the texture origin. The sizes are separate:
    // meshWidth and meshHeight for the quad, frameWidth and frameHeight for the texture area.
    BuildQuad(GetComponent<ZozezEngine::MeshFilter>(), frameX, frameY, meshWidth, meshHeight);
    SetFrame(frameX, frameY, frameWidth, frameHeight);
}

bool ProceduralMeshProp::TexturePixels(int32_t& width, int32_t& height)
{
    auto* renderer = GetComponent<ZozezEngine::Renderer>();
    ZozezEngine::Material* material = IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
    ZozezEngine::Texture* texture = IsAlive(material) ? material->get_mainTexture() : nullptr;
    if (!IsAlive(texture) || sheetWidth <= 0 || sheetHeight <= 0)
        return false;
    // Multiplying first keeps the integer division from dropping the ratio: a 16-pixel frame of a
    // 256-pixel sheet on a 512-pixel texture gives 16 * 512 / 256 = 32. When the method returns
    // false, the outputs are untouched.
    width = frameWidth * texture->get_width() / sheetWidth;
    height = frameHeight * texture->get_height() / sheetHeight;
    return true;
}

void ProceduralMeshProp::FitToTexture()
{
    auto* renderer = GetComponent<ZozezEngine::Renderer>();
    ZozezEngine::Material* material = IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
    if (!IsAlive(material) || !IsAlive(material->get_mainTexture()))
        Managed::RaiseNullReference("ProceduralMeshProp: the renderer's material has no main texture");
    // The texture has been checked above, so false here means a sheet size that is not positive;
    // the mesh and its size then stay as they were.
    if (!TexturePixels(pixelWidth, pixelHeight))
        return;
    meshWidth = pixelWidth;
    meshHeight = pixelHeight;
    Rebuild();
}

void ProceduralMeshProp::OnValidate()
{
    if (ZozezEngine::Application::get_isPlaying())
        return;
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (!IsAlive(filter) || !TexturePixels(pixelWidth, pixelHeight))
        return;
    // Zero stands for a size not yet chosen; a non-zero size is kept even when the texture's
    // differs.
    if (meshWidth == 0)
        meshWidth = pixelWidth;
    if (meshHeight == 0)
        meshHeight = pixelHeight;
    if (!IsAlive(filter->get_sharedMesh()))
        Rebuild();
}

Vector2 ProceduralMeshProp::GetWorldSize()
{
    const Vector3 scale = get_transform()->get_localScale();
    // 768 pixels make 20 units, so a 384-pixel mesh at scale 1 is 10 wide. Just the object's own
    // local scale counts, not its parents'.
    return Vector2(scale.x * static_cast<float>(meshWidth) / 768.0F * 20.0F,
                   scale.y * static_cast<float>(meshHeight) / 768.0F * 20.0F);
}

void ProceduralMeshProp::SetUVs(Managed::Array<Vector2>* uvs)
{
    if (!IsAlive(mesh))
        Managed::RaiseNullReference("ProceduralMeshProp: no mesh is built yet");
    // uvRect and the stored frame are not updated, and the next successful SetFrame replaces these
    // coordinates.
    mesh->set_uv(uvs);
}

void ProceduralMeshProp::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::MeshFilter, ZozezEngine::MeshRenderer>(attribute);
}
