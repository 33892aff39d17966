/*
 * Keeps a list of halos and draws them in one batch when the render queue reaches the position
 * registered in AwakeFromLoad. Halos are addressed by handle and changed through UpdateHalo.
 * RenderRenderable turns the centres into view space and lets WriteHaloVertices append to a single
 * triangle strip, drawn with one shared material. Writer and caller must agree on the number and
 * size of the vertices per halo.
 */
#include "Runtime/Rendering/HaloManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZZ_IMPLEMENT_OBJECT_CLASS(HaloManager, false)

namespace
{
constexpr const char* kHaloShaderName = "Hidden/Internal-Halo";
constexpr int kHaloMaterialHideFlags = 13;
constexpr uint32_t kHaloChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
constexpr size_t kHaloStride = 12 + 4 + 8;

Material* s_HaloMaterial = nullptr;

Material* GetHaloMaterial()
{
    if (s_HaloMaterial == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        if (Shader* shader = mapper != nullptr ? mapper->FindShader(kHaloShaderName) : nullptr)
            s_HaloMaterial = Material::CreateMaterial(shader, kHaloMaterialHideFlags);
    }
    return s_HaloMaterial;
}

uint8_t* WriteHaloVertex(uint8_t* out, float x, float y, float z, const uint8_t color[4], float u, float v)
{
    const float position[3] = {x, y, z};
    const float uv[2] = {u, v};
    std::memcpy(out, position, 12);
    std::memcpy(out + 12, color, 4);
    std::memcpy(out + 16, uv, 8);
    return out + kHaloStride;
}
} // namespace

// The render manager may already be gone, so it is fetched as a pointer that can be null.
HaloManager::~HaloManager()
{
    if (m_Registered)
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RemoveQueueCallback(this);
}

void HaloManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeFromLoad(mode);
    // The flag keeps the callback from being added twice when the object awakes again.
    if (!m_Registered)
    {
        GetRenderManager().AddQueueCallback(this, kRenderQueue);
        m_Registered = true;
    }
}

// Halos stay in ascending handle order, so last plus one is unique among them: 1, 2, 4 gives 5. An
// empty list starts at 1.
int32_t HaloManager::AddHalo()
{
    Halo halo;
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

Halo* HaloManager::Find(int32_t handle)
{
    for (Halo& halo : m_Halos)
        if (halo.handle == handle)
            return &halo;
    return nullptr;
}

void HaloManager::DeleteHalo(int32_t handle)
{
    for (auto it = m_Halos.begin(); it != m_Halos.end(); ++it)
        if (it->handle == handle)
        {
            m_Halos.erase(it);
            return;
        }
}

void HaloManager::UpdateHalo(int32_t handle, const Vector3f& position, const uint8_t color[4], float size,
                             int32_t layerMask)
{
    Halo* halo = Find(handle);
    if (halo == nullptr)
        return;
    halo->position = position;
    std::memcpy(halo->color, color, 4);
    halo->size = size;
    halo->layerMask = layerMask;
}

// Writes nothing when it returns false, so the caller can use the same space for the next halo.
// View-space z is negative in front of the camera; a halo is dropped when its centre is behind the
// camera or nearer than one radius, or when its layers miss the culling mask.
bool WriteHaloVertices(const Halo& halo, const Vector3f& v, uint32_t cullingMask, uint8_t* out)
{
    const float r = halo.size;
    if (!(v.z <= -r) || (uint32_t(halo.layerMask) & cullingMask) == 0)
        return false;
    uint8_t color[4];
    std::memcpy(color, halo.color, 4);
    // Between two radii and one radius from the camera the halo fades out.
    if (!(v.z <= -2.0F * r))
    {
        // The colour is scaled by m/256: at one radius m is 1 and 255 becomes 0, at 1.5 radii m is
        // 129 and 255 becomes 128. A size of 0 never gets here, so the division holds.
        const int m = int(std::floor(-255.0F * v.z / r - 255.0F + 0.5F)) + 1;
        for (uint8_t& c : color)
            c = uint8_t((int(c) * m) >> 8);
    }
    // The centre is pulled a third of a radius towards the camera, making a shallow cone: z -10
    // with radius 3 gives -9.001.
    const float cx = v.x, cy = v.y, cz = v.z + 0.333F * r;
    struct Ring
    {
        float dx, dy, u, v;
    };
    static const Ring kRing[9] = {{-1, 0, 0, 0.5F}, {-1, -1, 0, 0}, {0, -1, 0.5F, 0}, {1, -1, 1, 0}, {1, 0, 1, 0.5F},
                                  {1, 1, 1, 1},     {0, 1, 0.5F, 1}, {-1, 1, 0, 1},  {-1, 0, 0, 0.5F}};
    // Repeating the centre between ring points gives eight real triangles with degenerate ones
    // between them, and the extra centres at both ends join neighbouring halos invisibly. That
    // makes 1 + 9 * 2 + 2 = 21 vertices, which kVerticesPerHalo must match.
    out = WriteHaloVertex(out, cx, cy, cz, color, 0.5F, 0.5F);
    for (const Ring& p : kRing)
    {
        out = WriteHaloVertex(out, cx, cy, cz, color, 0.5F, 0.5F);
        out = WriteHaloVertex(out, v.x + p.dx * r, v.y + p.dy * r, v.z, color, p.u, p.v);
    }
    out = WriteHaloVertex(out, cx, cy, cz, color, 0.5F, 0.5F);
    WriteHaloVertex(out, cx, cy, cz, color, 0.5F, 0.5F);
    return true;
}

void HaloManager::RenderRenderable(const CullResults& results)
{
    if (m_Halos.empty() || results.replacementShader != nullptr)
        return;
    Material* material = GetHaloMaterial();
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (material == nullptr || camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Halos past the first kMaxHalos are not drawn. Space is reserved for the full count, then
    // released with the number really written.
    const int count = std::min<int>(int(m_Halos.size()), kMaxHalos);
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    if (!vbo.GetChunk(kHaloChannels, uint32_t(count * kVerticesPerHalo), 0, kPrimitiveTriangleStrip, &vertices, &indices))
        return;
    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();
    const uint32_t cullingMask = camera->GetCullingMask();
    auto* out = static_cast<uint8_t*>(vertices);
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const Halo& halo = m_Halos[size_t(i)];
        if (WriteHaloVertices(halo, worldToCamera.MultiplyPoint3(halo.position), cullingMask, out))
        {
            out += kHaloStride * kVerticesPerHalo;
            ++written;
        }
    }
    vbo.ReleaseChunk(uint32_t(written * kVerticesPerHalo), 0);
    float view[16], world[16];
    std::memcpy(view, device.GetViewMatrix(), sizeof(view));
    std::memcpy(world, device.GetWorldMatrix(), sizeof(world));
    // The vertices are already in view space. Both saved matrices are put back even when the pass
    // gives no channels.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    if (const ChannelAssigns* channels = material->SetPassWithShader(0, material->GetShader(), 0))
        vbo.DrawChunk(*channels);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

HaloManager* GetHaloManagerPtr()
{
    return static_cast<HaloManager*>(GetManagerFromContext(ManagerContext::kHaloManager));
}

HaloManager& GetHaloManager()
{
    HaloManager* manager = GetHaloManagerPtr();
    ZZ_ASSERT(manager != nullptr);
    return *manager;
}
