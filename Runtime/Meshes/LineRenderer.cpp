/*
 * Draws a list of points as a camera-facing triangle strip, rebuilt for each Render call. The
 * setters change points, widths, colours or the space the points are in, and report changes that
 * may affect the bounds; UpdateTransformInfo later derives the world and local boxes from the
 * points. Render brings the points into world space, has BuildLineStrip write two vertices for
 * each into a chunk of the dynamic vertex buffer, and draws that chunk. A line needs two points,
 * so visibility follows the point count.
 */
#include "Runtime/Meshes/LineRenderer.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Meshes/detail/BoxBuilding.h"
#include "Runtime/Meshes/detail/MeshTransferHelpers.h"
#include "Runtime/Meshes/detail/RendererTransferHelpers.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(LineRenderer, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

namespace
{
// Lines up to this many points keep their world-space copy on the stack (under 2000 bytes).
constexpr int kStackPoints = 165;
// Must match the fields of LineVertex, since Render casts the chunk obtained with this mask to
// that type.
constexpr uint32_t kLineChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Transfers just the stored settings of LineParameters. The vertex pointer and camera matrix in
// the same struct are scratch values for Render and stay out of the data.
struct LineParametersProxy
{
    LineParameters& parameters;
    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(parameters.startWidth, "startWidth", kMetaFlagSettingsField);
        transfer.Transfer(parameters.endWidth, "endWidth", kMetaFlagSettingsField);
        renderer_transfer::TransferColor(transfer, parameters.m_StartColor, "m_StartColor", kMetaFlagSettingsField);
        renderer_transfer::TransferColor(transfer, parameters.m_EndColor, "m_EndColor", kMetaFlagSettingsField);
    }
};

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// Starts hidden, because there are no points yet; Reset or AwakeFromLoad turns visibility on.
LineRenderer::LineRenderer(MemoryLabel label) : Renderer(kRendererLine, label)
{
    m_Parameters.m_StartColor = ColorRGBA32(0, 0, 0, 0);
    m_Parameters.m_EndColor = ColorRGBA32(0, 0, 0, 0);
    m_Parameters.worldToCamera.SetIdentity();
    SetVisible(false);
}

namespace
{
constexpr size_t kReadyPositions = 32;
} // namespace

void LineRenderer::InitializeClass()
{
    // Lets data that names the field m_WorldSpace load into m_UseWorldSpace, the name Transfer
    // uses.
    RegisterAllowNameConversion("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    // The default is a white line one unit long along z, which has the two points needed to be
    // visible.
    m_Positions.clear();
    m_Positions.push_back(Vector3f(0.0F, 0.0F, 0.0F));
    m_Positions.push_back(Vector3f(0.0F, 0.0F, 1.0F));
    m_Parameters.m_StartColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.m_EndColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Room for a drawn curve's points from the start: a script that sets its count during a
    // run does not grow the list then.
    m_Positions.reserve(kReadyPositions);
    // Visibility is not taken from the loaded data but derived from the point count, by the same
    // rule as in SetVertexCount.
    SetVisible(m_Positions.size() >= 2);
    if ((mode & 1) == 0)
        BoundsChanged();
}

template <class TransferFunction> void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The lambda describes one point as three floats; its value is a dummy and never touches
    // m_Positions.
    mesh_transfer::TransferPlainRecords(transfer, m_Positions, "m_Positions", kMetaFlagSettingsField, "Vector3f",
                                        [](auto& generator)
                                        {
                                            float value = 0.0F;
                                            generator.Transfer(value, "x");
                                            generator.Transfer(value, "y");
                                            generator.Transfer(value, "z");
                                            AddMetaFlagToCurrentNode(generator, kMetaFlagCompactValue);
                                        });
    LineParametersProxy parameters{m_Parameters};
    transfer.Transfer(parameters, "m_Parameters", kMetaFlagSettingsField);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

// A negative count is logged and treated as 0, which empties and hides the line. Growing keeps the
// existing points and adds new ones at the origin, where they count towards the bounds until
// SetPosition moves them; shrinking drops points from the end.
void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ZZ_LOG_ERROR("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!");
        count = 0;
    }
    SetInUpdateList(true);
    m_Positions.resize(size_t(count), Vector3f(0.0F, 0.0F, 0.0F));
    SetVisible(count >= 2);
    BoundsChanged();
}

// An index out of range is logged and leaves the points as they are; the list never grows here.
void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetInUpdateList(true);
    if (index >= 0 && size_t(index) < m_Positions.size())
        m_Positions[size_t(index)] = position;
    else
        ZZ_LOG_ERROR("LineRenderer.SetPosition index out of bounds!");
    BoundsChanged();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    BoundsChanged();
}

void LineRenderer::SetColors(const ColorRGBAf& start, const ColorRGBAf& end)
{
    SetColors(TruncateToColorRGBA32(start), TruncateToColorRGBA32(end));
}

// Colours do not affect the extent of the line, so no bounds update is needed.
void LineRenderer::SetColors(const ColorRGBA32& start, const ColorRGBA32& end)
{
    m_Parameters.m_StartColor = start;
    m_Parameters.m_EndColor = end;
}

void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace;
    SetInUpdateList(true);
    // The stored points keep their numbers but now mean other places, so both boxes have to be
    // derived again.
    BoundsChanged();
}

void LineRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    // The matrix is refreshed before the bounds, because the branch for local points multiplies by
    // it.
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0F;
        m_TransformInfo.transformType = transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    }
    if (!m_BoundsDirty)
        return;
    MinMaxAABB extent;
    for (const Vector3f& p : m_Positions)
        mesh_bounds::Encapsulate(extent, p);
    // No points (or none finite) leave an empty box at the origin rather than infinities.
    const AABB box = IsFinite(extent.min) && IsFinite(extent.max) ? mesh_bounds::ToAABB(extent)
                                                                   : AABB(Vector3f::zero, Vector3f::zero);
    // The box is exact in the space the points are in, and the other one is derived from it. For
    // an unrotated, unscaled object at x = 5, a world-space point at x = 0 lies at x = -5 in the
    // local box.
    if (m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = box;
        m_TransformInfo.localAABB = TransformAABB(box, transform.GetWorldToLocalMatrix());
    }
    else
    {
        m_TransformInfo.localAABB = box;
        m_TransformInfo.worldAABB = TransformAABB(box, m_TransformInfo.worldMatrix);
    }
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (m_BoundsDirty)
        BoundsChanged();
}

void LineRenderer::Render(int, const ChannelAssigns& channels)
{
    const size_t count = m_Positions.size();
    // Two vertices per point keep the strip at 65534 vertices or fewer, within the range of 16
    // bits.
    if (count < 2 || count > 32767)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;

    Vector3f stackPoints[kStackPoints];
    // Owns the memory that points may refer to, so it has to live until the strip is built.
    std::vector<Vector3f> heapPoints;
    Vector3f* points = stackPoints;
    if (count > size_t(kStackPoints))
    {
        heapPoints.resize(count);
        points = heapPoints.data();
    }
    Transform* transform = m_UseWorldSpace ? nullptr : &GetTransform();
    for (size_t i = 0; i < count; ++i)
    {
        points[i] = transform != nullptr ? transform->TransformPoint(m_Positions[i]) : m_Positions[i];
        // A point or width that is not a number would only spread through the strip.
        if (!IsFinite(points[i]))
            return;
    }
    // Checked before a chunk is requested, so that this return has nothing to release.
    if (!std::isfinite(m_Parameters.startWidth) || !std::isfinite(m_Parameters.endWidth))
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const uint32_t vertexCount = uint32_t(count) * 2;
    void* vertices = nullptr;
    // A failed request may still leave the chunk marked as in use; it is then given back with zero
    // vertices so that the shared buffer is not left held.
    if (!vbo.GetChunk(kLineChannels, vertexCount, 0, kDrawTriangleStrip, &vertices, nullptr) || vertices == nullptr)
    {
        if (vbo.IsChunkInUse())
            vbo.ReleaseChunk(0, 0);
        return;
    }
    m_Parameters.vertices = static_cast<LineVertex*>(vertices);
    m_Parameters.worldToCamera = camera->GetWorldToCameraMatrix();
    BuildLineStrip(m_Parameters, points, int32_t(count));
    // The pointer is valid only while the chunk is held, so it is cleared before the release. The
    // release must also come before DrawChunk, as it states how many vertices were written.
    m_Parameters.vertices = nullptr;
    vbo.ReleaseChunk(vertexCount, 0);
    // The strip was built in camera space with worldToCamera, so the inverse serves as world
    // matrix and puts it back in place; the object's own matrix would apply a second transform.
    device.SetWorldMatrix(camera->GetCameraToWorldMatrix().GetPtr());
    vbo.DrawChunk(channels);
}

// The transfer types this class supports; the template body is not visible to other source files.
template void LineRenderer::Transfer(StreamedBinaryRead&);
template void LineRenderer::Transfer(StreamedBinaryWrite&);
template void LineRenderer::Transfer(RemapPPtrTransfer&);
template void LineRenderer::Transfer(TypeTreeGenerator&);
