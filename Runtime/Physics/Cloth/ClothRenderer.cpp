/*
 * Draws the cloth component found on the same game object from a dynamic vertex buffer that
 * belongs to the renderer. UpdateClothData takes in the simulation results and recomputes the
 * bounds, Refill interleaves the cloth's arrays into the buffer, and Render decides whether either
 * is needed before it draws. Cloth vertices are already in world space, so drawing uses an
 * identity world matrix. Visibility changes add or remove one suspension on the cloth.
 * AwakeFromLoad has to create the buffer first, since Render draws nothing without it.
 */
#include "Runtime/Physics/Cloth/ClothRenderer.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Physics/Cloth/InteractiveCloth.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cstring>

ZZ_IMPLEMENT_OBJECT_CLASS(ClothRenderer, false)

namespace
{
// Bytes per vertex of each channel in the drawn layout, in layout order.
constexpr uint8_t kClothChannelBytes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
constexpr uint8_t kClothChannelFormat[kShaderChannelCount] = {kChannelFormatFloat, kChannelFormatFloat,
                                                              kChannelFormatColor, kChannelFormatFloat,
                                                              kChannelFormatFloat, kChannelFormatFloat};
// Component count times component size must match the byte table: 3 floats make 12 bytes, 4 colour
// bytes make 4, 2 floats make 8 and 4 floats make 16.
constexpr uint8_t kClothChannelDimension[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};
} // namespace

template <class TransferFunction> void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
    transfer.Align();
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

ClothRenderer::ClothRenderer(MemoryLabel label) : Renderer(kRendererCloth, label) {}

ClothRenderer::~ClothRenderer()
{
    ReleaseBuffer();
}

void ClothRenderer::Reset()
{
    Super::Reset();
    m_PauseWhenNotVisible = true;
}

void ClothRenderer::ReleaseBuffer()
{
    // Without a graphics device the pointer is only dropped. The null test lets this run
    // repeatedly, as on a reload and then in the destructor.
    if (m_VertexBuffer != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteVBO(m_VertexBuffer);
    m_VertexBuffer = nullptr;
}

void ClothRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A reload would otherwise leak the previous buffer.
    ReleaseBuffer();
    if (IsGfxDevice())
    {
        m_VertexBuffer = GetGfxDevice().CreateVBO();
        if (m_VertexBuffer != nullptr)
        {
            m_VertexBuffer->SetVertexStreamMode(0, kStreamModeDynamic);
            m_VertexBuffer->SetIndicesDynamic(true);
        }
    }
    // Zero means nothing has been uploaded to the new buffer, which makes the next Render that
    // gets that far refill it.
    m_UploadedChannels = 0;
}

Zozez::InteractiveCloth* ClothRenderer::GetCloth() const
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Zozez::InteractiveCloth>() : nullptr;
}

void ClothRenderer::BecameVisible()
{
    Super::BecameVisible();
    // Suspensions are counted, so only the one added by BecameInvisible may be taken back; an
    // extra resume would cancel another caller's reason to pause. Testing this flag rather than
    // the setting still resumes the cloth if the setting was switched off meanwhile.
    if (!m_PausedByVisibility)
        return;
    m_PausedByVisibility = false;
    if (Zozez::InteractiveCloth* cloth = GetCloth())
        cloth->SetSuspended(false);
}

void ClothRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    // Without a cloth there is nothing to pause, and nothing to resume later.
    Zozez::InteractiveCloth* cloth = GetCloth();
    // The flag also stops a second call from adding a suspension that a single BecameVisible could
    // not undo.
    if (!m_PauseWhenNotVisible || m_PausedByVisibility || cloth == nullptr)
        return;
    m_PausedByVisibility = true;
    cloth->SetSuspended(true);
}

void ClothRenderer::UpdateClothData()
{
    Zozez::InteractiveCloth* cloth = GetCloth();
    if (cloth == nullptr)
        return;
    // This must come before the counts are read, because taking in torn vertices can change them.
    cloth->UpdateAfterSimulation();
    cloth->ClearKitVertexCount();
    const uint32_t count = cloth->GetRenderVertexCount();
    // An empty cloth gets a zero-sized box at the origin, as there is no p[0] to start the minimum
    // and maximum from.
    if (count == 0 || cloth->GetVertexCount() == 0)
        m_ClothBounds = AABB(Vector3f::zero, Vector3f::zero);
    else
    {
        const Vector3f* p = cloth->GetRenderPositions();
        Vector3f low = p[0];
        Vector3f high = p[0];
        for (uint32_t i = 1; i < count; ++i)
        {
            low = Vector3f(std::min(low.x, p[i].x), std::min(low.y, p[i].y), std::min(low.z, p[i].z));
            high = Vector3f(std::max(high.x, p[i].x), std::max(high.y, p[i].y), std::max(high.z, p[i].z));
        }
        // The box is stored as centre and half size: corners (0,0,0) and (2,4,0) give centre
        // (1,2,0) and extent (1,2,0).
        m_ClothBounds = AABB((low + high) * 0.5F, (high - low) * 0.5F);
    }
    m_BoundsDirty = false;
}

void ClothRenderer::UpdateTransformInfo()
{
    // The cloth's vertices are in world space already.
    m_TransformInfo.worldMatrix = Matrix4x4f::identity;
    m_TransformInfo.invScale = 1.0F;
    m_TransformInfo.transformType = 0;
    if (m_BoundsDirty)
        UpdateClothData();
    m_TransformInfo.worldAABB = m_ClothBounds;
    m_TransformInfo.localAABB = TransformAABB(m_ClothBounds, GetTransform().GetWorldToLocalMatrixNoScale());
}

bool ClothRenderer::Refill(Zozez::InteractiveCloth& cloth, uint32_t requested)
{
    const uint32_t count = cloth.GetRenderVertexCount();
    std::vector<uint32_t>& colors = cloth.GetColors();
    // Missing colours are filled with opaque white in the cloth's own array, so the colour channel
    // can count as available below.
    if (colors.size() < count)
        colors.resize(count, 0xFFFFFFFFu);
    uint32_t available = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);
    // An optional channel is offered only if its array covers every drawn vertex, since the copy
    // loop reads it up to count - 1.
    if (cloth.GetUV0().size() >= count)
        available |= 1u << kShaderChannelTexCoord0;
    if (cloth.GetUV1().size() >= count)
        available |= 1u << kShaderChannelTexCoord1;
    if (cloth.GetTangents().size() >= count)
        available |= 1u << kShaderChannelTangent;
    requested |= 1u << kShaderChannelVertex;
    // Remembered so that Render does not refill again on each draw for a channel the cloth cannot
    // supply.
    m_MissingChannels = requested & ~available;
    const uint32_t written = requested & available;

    VertexBufferData data;
    uint32_t stride = 0;
    // Offsets follow channel order, and the copy loop below must write in that same order.
    // Position, normal and first texture coordinates land at 0, 12 and 24 with stride 32; all six
    // channels take 60 bytes, which fits the 8-bit fields.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((written & (1u << c)) == 0)
            continue;
        data.channels[c].stream = 0;
        data.channels[c].offset = uint8_t(stride);
        data.channels[c].format = kClothChannelFormat[c];
        data.channels[c].dimension = kClothChannelDimension[c];
        stride += kClothChannelBytes[c];
    }
    data.streams[0].channelMask = written;
    data.streams[0].offset = 0;
    data.streams[0].stride = uint8_t(stride);
    m_Staging.resize(size_t(stride) * count);
    const Vector3f* positions = cloth.GetRenderPositions();
    const Vector3f* normals = cloth.GetRenderNormals();
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t* out = m_Staging.data() + size_t(i) * stride;
        auto put = [&out](const void* value, size_t bytes)
        {
            std::memcpy(out, value, bytes);
            out += bytes;
        };
        // Written without a test because the position bit was forced on above.
        put(&positions[i], 12);
        if (written & (1u << kShaderChannelNormal))
            put(&normals[i], 12);
        if (written & (1u << kShaderChannelColor))
            put(&colors[i], 4);
        if (written & (1u << kShaderChannelTexCoord0))
            put(&cloth.GetUV0()[i], 8);
        if (written & (1u << kShaderChannelTexCoord1))
            put(&cloth.GetUV1()[i], 8);
        if (written & (1u << kShaderChannelTangent))
            put(&cloth.GetTangents()[i], 16);
    }
    data.buffer = m_Staging.data();
    data.bufferSize = int32_t(m_Staging.size());
    data.vertexCount = int32_t(count);
    m_VertexBuffer->UpdateVertexData(data);
    IndexBufferData indices;
    indices.indices = cloth.GetRenderIndices();
    indices.count = int32_t(cloth.GetRenderIndexCount());
    m_VertexBuffer->UpdateIndexData(indices);
    m_UploadedIndexCount = cloth.GetRenderIndexCount();
    m_UploadedChannels = written;
    return true;
}

void ClothRenderer::Render(int, const ChannelAssigns& channels)
{
    Zozez::InteractiveCloth* cloth = GetCloth();
    if (cloth == nullptr || m_VertexBuffer == nullptr)
        return;
    // Read before UpdateClothData, which clears the kit vertex count and with it the sign of new
    // simulation data.
    const bool fresh = cloth->GetKitVertexCount() != 0;
    if (cloth->GetVertexCount() == 0 && !fresh)
        return;
    const uint32_t requested = channels.GetSourceMap() | (1u << kShaderChannelVertex);
    // Refill for a requested channel that is not uploaded, unless the cloth lacks it anyway.
    const uint32_t notUploaded = requested & ~m_UploadedChannels;
    const bool missing = (notUploaded & ~m_MissingChannels) != 0;
    if (fresh)
        UpdateClothData();
    // UpdateClothData has to run before this, so that the upload sees the current vertex and index
    // counts. A lost buffer needs its contents again even when the cloth has not changed.
    if (missing || fresh || m_VertexBuffer->IsVertexBufferLost() || m_UploadedChannels == 0)
        Refill(*cloth, requested);
    if (m_UploadedIndexCount == 0)
        return;
    GetGfxDevice().SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    m_VertexBuffer->DrawVBO(channels, 0, m_UploadedIndexCount, kPrimitiveTriangles, 0, cloth->GetRenderVertexCount());
}
