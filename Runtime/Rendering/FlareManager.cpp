/*
 * Keeps a registry of lens flares and draws them for the current camera as textured quads. Callers
 * own slots through integer handles, while FlareLayer components add and remove cameras.
 * RenderFlares first lets UpdateVisibility fade the camera's brightnesses by viewport and ray
 * tests, then passes the visible flares to DrawFlareElements. The brightness vectors run parallel
 * to m_Flares, so code that adds slots must extend them too.
 */
#include "Runtime/Rendering/FlareManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/IRaycast.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZZ_IMPLEMENT_OBJECT_CLASS(FlareLayer, false)

namespace
{
constexpr const char* kFlareShaderName = "Hidden/Internal-Flare";
constexpr int kFlareMaterialHideFlags = 13;
constexpr uint32_t kFlareChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Field order and size must match kFlareChannels, because the vertices are written straight into
// the chunk the dynamic buffer hands out.
struct FlareVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(FlareVertex) == 24, "position, colour, uv");

// Made when the shader is found; looked up again while it is missing or was unloaded.
Material* FlareMaterial()
{
    static Material* s_Material = nullptr;
    if (s_Material == nullptr || s_Material->GetShader() == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader(kFlareShaderName) : nullptr;
        if (shader == nullptr)
            return nullptr;
        if (s_Material == nullptr)
            s_Material = Material::CreateMaterial(shader, kFlareMaterialHideFlags);
        else
            s_Material->SetShader(shader);
    }
    return s_Material;
}

int FlareTextureID()
{
    static const int id = PropertyNameToID("_FlareTexture");
    return id;
}

// Clamping comes first because brightness can push a channel above 1, which would not fit the
// byte; the cast truncates, so 0.5 becomes 127.
uint8_t FlareColorByte(float v)
{
    return uint8_t(std::clamp(v, 0.0F, 1.0F) * 255.0F);
}

// With no raycast module nothing counts as blocking. The mask is inverted: ignoreLayers 4 lets the
// ray pass layer 2 and hit the others.
bool OccludedAlong(const Vector3f& origin, const Vector3f& direction, float length, int32_t ignoreLayers)
{
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr)
        return false;
    RaycastModuleHit hit;
    return raycast->Raycast(RaycastRay{origin, direction}, length, ~uint32_t(ignoreLayers), hit);
}

// Draws one flare's elements as quads, all at the depth of p, the flare's view-space position. The
// brightness passed in already combines the camera's fade with the light's own value. The caller
// gives the same object as flare and cache.
void DrawFlareElements(const Flare& flare, Flare& cache, const Vector3f& p, const FlareEntry& entry, float brightness,
                       const ChannelAssigns& channels)
{
    if (cache.m_HalfTexelX == -1.0F)
    {
        const Texture* texture = flare.m_FlareTexture.Get();
        cache.m_HalfTexelX = texture != nullptr ? 0.5F * texture->GetTexelSizeX() : 0.0F;
        cache.m_HalfTexelY = texture != nullptr ? 0.5F * texture->GetTexelSizeY() : 0.0F;
    }
    // Unit direction from the screen centre to the flare, used by rotated elements; close to the
    // centre it stays (1, 0) to avoid dividing by almost zero.
    float dx = 1.0F, dy = 0.0F;
    const float lengthSq = p.x * p.x + p.y * p.y;
    if (lengthSq > 0.00001F)
    {
        const float length = std::sqrt(lengthSq);
        dx = p.x / length;
        dy = p.y / length;
    }
    float b = brightness;
    if (flare.m_UseFog)
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            b *= 1.0F - settings->CalcFogFactor(p.z);
    const size_t count = flare.m_Elements.size();
    if (count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    if (!vbo.GetChunk(kFlareChannels, uint32_t(count * 4), 0, kPrimitiveQuads, &vertices, &indices))
        return;
    auto* out = static_cast<FlareVertex*>(vertices);
    for (const FlareElement& element : flare.m_Elements)
    {
        const float t = element.position;
        // Position 0 leaves the element on the flare, 1 puts it on the view axis and 2 at the
        // mirrored point: p.x 3 gives 3, 0 and -3.
        const Vector3f centre(p.x * (1.0F - t), p.y * (1.0F - t), p.z);
        // Scaling by depth keeps the size on screen independent of distance under a perspective
        // projection. In front of the camera p.z is negative and so is h: size 10 at p.z -20 gives
        // -2, a quad 4 units wide whose corner 0 lies at the upper right.
        float h = element.size * p.z * 0.01F;
        if (element.zoom)
            h *= b;
        float offsets[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        if (element.rotate)
        {
            // The corners now lie on the axis and across it, so h becomes the half diagonal, about
            // 1.4 times the half side. With h 2 and direction (1, 0) they are (-2.8, 0), (0,
            // -2.8), (2.8, 0) and (0, 2.8).
            h *= 1.4F;
            const float c = dx * h, e = dy * h;
            const float rotated[4][2] = {{-c, -e}, {e, -c}, {c, e}, {-e, c}};
            std::memcpy(offsets, rotated, sizeof(offsets));
        }
        ColorRGBAf color = element.color;
        // The fade flag is read only for elements that take the light's colour; the others are
        // scaled by b regardless of it.
        if (element.useLightColor)
        {
            color = ColorRGBAf(entry.color.r * color.r, entry.color.g * color.g, entry.color.b * color.b,
                               entry.color.a * color.a);
            if (element.fade)
                color = ColorRGBAf(color.r * b, color.g * b, color.b * b, color.a * b);
        }
        else
            color = ColorRGBAf(color.r * b, color.g * b, color.b * b, color.a * b);
        const uint8_t rgba[4] = {FlareColorByte(color.r), FlareColorByte(color.g), FlareColorByte(color.b),
                                 FlareColorByte(color.a)};
        const FlareRect r = GetFlareImageRect(flare.m_TextureLayout, element.imageIndex, cache.m_HalfTexelX,
                                              cache.m_HalfTexelY);
        // The image is drawn turned by half a turn: corner 1 shows its upper right.
        const float uvs[4][2] = {{r.u1, r.v1}, {r.u0, r.v1}, {r.u0, r.v0}, {r.u1, r.v0}};
        for (int k = 0; k < 4; ++k)
        {
            FlareVertex& v = *out++;
            v.position[0] = centre.x + offsets[k][0];
            v.position[1] = centre.y + offsets[k][1];
            v.position[2] = centre.z;
            std::memcpy(v.color, rgba, 4);
            v.uv[0] = uvs[k][0];
            v.uv[1] = uvs[k][1];
        }
    }
    vbo.ReleaseChunk(uint32_t(count * 4), 0);
    vbo.DrawChunk(channels);
}
} // namespace

// Handles are indices into m_Flares, so slots are reused and the vector never shrinks.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
        if (!m_Flares[i].used)
        {
            m_Flares[i] = FlareEntry();
            m_Flares[i].used = true;
            // A reused slot must not inherit the previous flare's brightness; from 0 the new one
            // fades in.
            for (auto& [camera, brightness] : m_CameraBrightness)
                brightness[i] = 0.0F;
            return int(i);
        }
    m_Flares.push_back(FlareEntry());
    m_Flares.back().used = true;
    for (auto& [camera, brightness] : m_CameraBrightness)
        brightness.push_back(0.0F);
    return int(m_Flares.size() - 1);
}

// Leaves the used flag alone, so writing to a deleted handle does not revive it.
void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
                               const ColorRGBAf& color, float fadeSpeed, int32_t layerMask, int32_t ignoreLayers)
{
    if (handle < 0 || size_t(handle) >= m_Flares.size())
        return;
    FlareEntry& entry = m_Flares[size_t(handle)];
    entry.flare = flare;
    entry.position = position;
    entry.directional = directional;
    entry.brightness = brightness;
    entry.color = color;
    entry.fadeSpeed = fadeSpeed;
    entry.layerMask = layerMask;
    entry.ignoreLayers = ignoreLayers;
}

// Marks the slot as free instead of erasing it, which would shift the handles of later flares.
void FlareManager::DeleteFlare(int handle)
{
    if (handle >= 0 && size_t(handle) < m_Flares.size())
        m_Flares[size_t(handle)].used = false;
}

// Adding a camera again resets its brightnesses to 0, so its flares fade in anew.
void FlareManager::AddCamera(Camera& camera)
{
    m_CameraBrightness[camera.GetInstanceID()].assign(m_Flares.size(), 0.0F);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_CameraBrightness.erase(camera.GetInstanceID());
}

float FlareManager::GetBrightness(const Camera& camera, int handle) const
{
    const auto it = m_CameraBrightness.find(camera.GetInstanceID());
    if (it == m_CameraBrightness.end() || handle < 0 || size_t(handle) >= it->second.size())
        return 0.0F;
    return it->second[size_t(handle)];
}

void FlareManager::UpdateVisibility(Camera& camera)
{
    const auto it = m_CameraBrightness.find(camera.GetInstanceID());
    if (it == m_CameraBrightness.end())
        return;
    std::vector<float>& brightness = it->second;
    brightness.resize(m_Flares.size(), 0.0F);
    const TimeManager* time = GetTimeManagerPtr();
    const Vector3f cameraPosition = camera.GetCameraPosition();
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        // A flare whose layers are all ignored keeps its brightness unchanged: mask 4 with
        // ignoreLayers 4 leaves 0, while mask 6 leaves 2 and goes on.
        if (!entry.used || (entry.layerMask & ~entry.ignoreLayers) == 0)
            continue;
        // With fadeSpeed 3 and a frame of 0.02 seconds the steps are 0.06 in and 0.03 out, about
        // 17 and 34 frames for a full fade. Outside play a step is the whole fadeSpeed, so a speed
        // of 3 switches at once.
        const float fadeIn = entry.fadeSpeed * (IsWorldPlaying() && time != nullptr ? time->GetDeltaTime() : 1.0F);
        const float fadeOut = fadeIn * 0.5F;
        float target = 0.0F;
        if (entry.directional)
        {
            // For directional lights position holds the direction the light shines in, so
            // subtracting it gives a point towards the light.
            const Vector3f viewport = camera.WorldToViewportPoint(cameraPosition - entry.position);
            if (viewport.x > 0.0F && viewport.x < 1.0F && viewport.y > 0.0F && viewport.y < 1.0F)
                target = OccludedAlong(cameraPosition, -entry.position, 10000.0F, entry.ignoreLayers) ? 0.0F : 1.0F;
        }
        else
        {
            const Vector3f viewport = camera.WorldToViewportPoint(entry.position);
            // A flare behind the camera projects into the view mirrored: it is not seen.
            if (viewport.z > 0.0F && viewport.z < camera.GetFar() && viewport.x > 0.0F && viewport.x < 1.0F && viewport.y > 0.0F &&
                viewport.y < 1.0F)
            {
                const Vector3f toFlare = entry.position - cameraPosition;
                const float distance = Magnitude(toFlare);
                // The ray ends at the flare, so things beyond it do not block; the distance test
                // guards the division.
                const bool occluded =
                    distance > 0.0F && OccludedAlong(cameraPosition, toFlare / distance, distance, entry.ignoreLayers);
                target = occluded ? 0.0F : 1.0F;
            }
        }
        float& b = brightness[i];
        if (target > b)
            b = std::min(b + fadeIn, 1.0F);
        else if (target < b)
            b = std::max(b - fadeOut, 0.0F);
    }
}

void FlareManager::RenderFlares()
{
    Material* material = FlareMaterial();
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr)
        return;
    UpdateVisibility(*camera);
    const auto it = m_CameraBrightness.find(camera->GetInstanceID());
    if (it == m_CameraBrightness.end())
        return;
    const float nearClip = camera->GetNear();
    GfxDevice& device = GetGfxDevice();
    float view[16], world[16];
    std::memcpy(view, device.GetViewMatrix(), sizeof(view));
    std::memcpy(world, device.GetWorldMatrix(), sizeof(world));
    // The vertices are built in view space, so view and world must be identity while drawing. The
    // loop skips flares with continue and has no return, so the restore below it is reached.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const Texture* previousTexture = nullptr;
    const ChannelAssigns* channels = nullptr;
    for (size_t i = 0; i < m_Flares.size() && i < it->second.size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        const float brightness = it->second[i];
        Flare* flare = entry.flare.Get();
        if (!entry.used || brightness <= 0.0F || flare == nullptr)
            continue;
        // A directional light has no position, so its flare is placed towards the light at twice
        // the near distance: 0.6 for a near plane of 0.3 and a unit direction. MultiplyVector3 is
        // used because the camera's translation must not count.
        Vector3f p = entry.directional ? -worldToCamera.MultiplyVector3(entry.position * (2.0F * nearClip))
                                       : worldToCamera.MultiplyPoint3(entry.position);
        Texture* texture = flare->m_FlareTexture.Get();
        if (texture == nullptr)
            continue;
        // The texture is a global property and is set before the pass; consecutive flares with the
        // same texture share one pass setup. A null channels result makes the next flare try
        // again.
        if (texture != previousTexture || channels == nullptr)
        {
            ShaderLang::GetGlobalProperties()->SetTexture(FlareTextureID(), texture);
            channels = material->SetPassWithShader(0, material->GetShader(), 0);
            previousTexture = texture;
        }
        if (channels != nullptr)
            DrawFlareElements(*flare, *flare, p, entry, brightness * entry.brightness, *channels);
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

FlareManager& GetFlareManager()
{
    static FlareManager* s_Manager = new FlareManager();
    return *s_Manager;
}

void FlareLayer::AddToManager()
{
    if (Zozez::GameObject* owner = GetGameObjectPtr())
        if (Camera* camera = owner->QueryComponent<Camera>())
            GetFlareManager().AddCamera(*camera);
}

// Drops the camera's brightnesses, so enabling the layer again starts them from 0.
void FlareLayer::RemoveFromManager()
{
    if (Zozez::GameObject* owner = GetGameObjectPtr())
        if (Camera* camera = owner->QueryComponent<Camera>())
            GetFlareManager().RemoveCamera(*camera);
}
