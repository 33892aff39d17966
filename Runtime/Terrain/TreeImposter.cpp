/*
 * Lays all tree prototypes side by side in one strip and redraws it when the viewing camera turns.
 * The constructor sizes the strip and makes two render textures and a hidden camera;
 * UpdateForCamera decides whether to redraw, picks the texture, aims the hidden camera and draws
 * each prototype into its rectangle. Engine objects are held by instance ID and looked up when
 * needed. The last drawn pitch drives both the redraw test and the billboard factors, so
 * GetBillboardFactors belongs to the picture that was drawn last.
 */
#include "Runtime/Terrain/TreeImposter.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/MeshDrawing.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kImposterPi = 3.14159265358979F;
constexpr float kStillAngle = 0.0017453292F; // 0.1 degree

// Gives null when the ID has no live object or the object is of another class, so a stale ID is
// never cast to the wrong type.
template <class T>
T* ResolveImposterObject(int32_t id)
{
    Object* object = Object::IDToPointer(id);
    return object != nullptr && object->IsDerivedFromClass(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// Returns the new texture's instance ID, or 0 when the object cannot be produced. Size, formats
// and mipmaps are all set before AwakeFromLoad runs.
int32_t CreateImposterTexture(int width, int height, bool mipmaps)
{
    Object* object = Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault);
    if (object == nullptr)
        return 0;
    auto* texture = static_cast<RenderTexture*>(object);
    texture->Reset();
    texture->SetHideFlags(kTerrainRunTimeHideFlags);
    texture->SetName("Tree Imposter Texture");
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    texture->SetMipMap(mipmaps);
    texture->SetMipMapBias(-1.0F);
    texture->SetSRGBReadWrite(false);
    texture->AwakeFromLoad(kAwakeAfterCopy);
    return texture->GetInstanceID();
}

// Brings an angle difference into the range from -pi to pi, so that a turn across zero counts as
// small: from 359 to 1 degrees the raw difference is -358, and the floor step makes it 2.
float WrapAngle(float delta)
{
    const float twoPi = 2.0F * kImposterPi;
    delta -= std::floor(delta / twoPi) * twoPi;
    return delta > kImposterPi ? delta - twoPi : delta;
}
} // namespace

// Each prototype asks for 256 texels times its aspect (capped at 1) plus 1, and the width is the
// power of two nearest the sum, up to kMaxWidth. Two aspects of 1 give 514, which is 2 above 512
// but 510 below 1024, so the width is 512. No aspects give 0 and no rectangles.
int TreeImposter::LayOutStrip(const std::vector<float>& aspects, std::vector<Rectf>& rects)
{
    float sum = 0.0F;
    for (float aspect : aspects)
        sum += float(kHeight) * std::min(aspect, 1.0F) + 1.0F;
    const unsigned e = unsigned(sum + 0.5F);
    unsigned p = 1;
    while (p < e)
        p <<= 1;
    // p is the first power of two not below the sum. A tie goes to the larger one: 768 gives 1024.
    int width = int(e - p / 2 < p - e ? p / 2 : p);
    width = std::min(width, kMaxWidth);
    rects.assign(aspects.size(), Rectf());
    if (width <= 0 || sum <= 0.0F)
        return 0;
    const float texel = 1.0F / float(width);
    float offset = 0.0F;
    for (size_t i = 0; i < aspects.size(); ++i)
    {
        // Slots are fractions of the sum, so they shrink together when the strip is narrower than
        // that. Leaving out a texel at each side keeps neighbours apart: with the sum 514 and
        // width 512, w is 0.498 and the first rectangle runs from 0.002 to 0.496.
        const float w = float(kHeight) * std::min(aspects[i], 1.0F) / sum;
        rects[i] = Rectf(offset + texel, 0.0F, w - 2.0F * texel, 1.0F);
        offset += w;
    }
    return width;
}

// Infinite last angles mean that nothing has been drawn yet. The store is kept by pointer and read
// at each redraw, so it must outlive this object. An early return leaves m_Available false, and
// UpdateForCamera then does nothing.
TreeImposter::TreeImposter(const TreeStore& store)
    : m_TreeStore(&store)
    , m_LastPitch(std::numeric_limits<float>::infinity())
    , m_LastYaw(std::numeric_limits<float>::infinity())
{
    m_CameraToWorld.SetIdentity();
    if (!GetGraphicsCaps().hasRenderToTexture)
        return;
    std::vector<float> aspects;
    for (const TreePrototypeData& prototype : store.GetPrototypeData())
        aspects.push_back(prototype.billboardAspect);
    const int width = LayOutStrip(aspects, m_Rects);
    // No prototypes: nothing to draw, no texture to make.
    if (width <= 0)
        return;
    m_Available = true;
    m_MovingTexture = CreateImposterTexture(width, m_Height, false);
    m_StillTexture = CreateImposterTexture(width, m_Height, true);
    Zozez::GameObject* object =
        CreateGameObjectWithHideFlags("Imposter Camera", true, kTerrainRunTimeHideFlags, "Camera", nullptr);
    Camera* camera = object != nullptr ? object->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
    {
        m_Available = false;
        return;
    }
    m_CameraObject = object->GetInstanceID();
    m_Camera = camera->GetInstanceID();
    // m_UseStillTexture starts true, so the first picture goes into the mipmapped texture.
    camera->SetTargetTexture(GetTexture());
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(ColorRGBAf(0.2F, 0.2F, 0.2F, 0.0F));
    camera->SetOrthographic(true);
    camera->SetCullingMask(0);
    camera->SetEnabled(false);
}

// The camera goes before the textures, since one of them is its target.
TreeImposter::~TreeImposter()
{
    if (auto* object = ResolveImposterObject<Zozez::GameObject>(m_CameraObject))
        DestroyObjectHighLevel(object, true);
    for (int32_t id : {m_MovingTexture, m_StillTexture})
        if (Object* texture = Object::IDToPointer(id))
            DestroyObjectHighLevel(texture, true);
}

RenderTexture* TreeImposter::GetTexture() const
{
    return ResolveImposterObject<RenderTexture>(m_UseStillTexture ? m_StillTexture : m_MovingTexture);
}

// Pitch above 90 degrees is taken as looking up: 350 becomes -10. f2 follows a smooth step from 40
// to 90 degrees but never drops under 0.1: at 65 degrees h is 0.5 and f2 is 0.5, while at 45 the
// step gives 0.028 and f2 is 0.1.
void TreeImposter::BillboardFactorsForPitch(float pitchRadians, float& f1, float& f2)
{
    float a = pitchRadians * 180.0F / kImposterPi;
    if (a > 90.0F)
        a -= 360.0F;
    f1 = 1.0F - std::cos(a * kImposterPi / 180.0F);
    float s = 0.0F;
    if (std::fabs(a) >= 40.0F)
    {
        const float h = std::clamp((std::fabs(a) - 40.0F) / 50.0F, 0.0F, 1.0F);
        s = h * h * (3.0F - 2.0F * h);
    }
    f2 = s > 0.1F ? s : 0.1F;
}

void TreeImposter::GetBillboardFactors(float& f1, float& f2) const
{
    BillboardFactorsForPitch(std::isfinite(m_LastPitch) ? m_LastPitch : 0.0F, f1, f2);
}

namespace
{
// A pass that requires quality options (soft vegetation) draws only when the level has them.
bool PassEnabledForQuality(const Material& material, int pass)
{
    // Without a shader, a runtime shader or a subshader, the pass counts as disabled.
    const Shader* shader = material.GetShader();
    const ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return false;
    const ShaderLang::Pass* p = runtime->GetActiveSubShader().GetPass(pass);
    return p != nullptr && IsPassAllowedByQuality(p->m_LightModeAndOptions & 0xFFFF);
}
} // namespace

bool TreeImposter::UpdateForCamera(Camera& camera)
{
    Camera* hidden = ResolveImposterObject<Camera>(m_Camera);
    if (!m_Available || hidden == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    bool forced = false;
    bool result = false;
    // After 16 updates without a turn, the next one moves to the mipmapped texture. That texture
    // does not hold this view yet, so forced skips the still test below, which would return before
    // drawing. The count stays at 16, and the m_UseStillTexture check keeps the switch from
    // repeating.
    if (m_StillFrames >= kStillUpdates && !m_UseStillTexture)
    {
        m_UseStillTexture = true;
        hidden->SetTargetTexture(GetTexture());
        forced = true;
        result = true;
    }
    Zozez::GameObject* viewer = camera.GetGameObjectPtr();
    Transform* viewerTransform = viewer != nullptr ? viewer->QueryComponent<Transform>() : nullptr;
    const Vector3f euler =
        viewerTransform != nullptr ? QuaternionToEuler(viewerTransform->GetRotation()) : Vector3f::zero;
    const float pitch = euler.x;
    const float yaw = euler.y;
    if (!forced)
    {
        // A texture that is not created holds no picture, so the strip is then drawn even if the
        // view has not moved.
        RenderTexture* current = GetTexture();
        if (current != nullptr && current->IsCreated())
        {
            if (std::isfinite(m_LastPitch) && std::isfinite(m_LastYaw) &&
                std::fabs(WrapAngle(pitch - m_LastPitch)) < kStillAngle &&
                std::fabs(WrapAngle(yaw - m_LastYaw)) < kStillAngle)
            {
                ++m_StillFrames;
                return false;
            }
            // The view turned: counting starts again, and drawing goes back to the texture without
            // mipmaps until the view rests.
            m_StillFrames = 0;
            if (m_UseStillTexture)
            {
                m_UseStillTexture = false;
                hidden->SetTargetTexture(GetTexture());
                result = true;
            }
        }
    }
    m_LastPitch = pitch;
    m_LastYaw = yaw;
    Transform* transform = hidden->GetGameObjectPtr()->QueryComponent<Transform>();
    transform->SetRotation(EulerToQuaternion(Vector3f(pitch, yaw, 0.0F)));
    m_CameraToWorld = hidden->GetCameraToWorldMatrix();

    RenderManager& manager = GetRenderManager();
    Camera* previous = manager.GetCurrentCamera();
    // RenderPrototype leaves the viewport at its own rectangle and the clear flags at 4, so both
    // are set back before the whole strip is cleared once.
    hidden->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    hidden->SetClearFlags(2);
    manager.SetCurrentCamera(hidden);
    hidden->SetupRender(kRenderFlagSetupTarget);
    hidden->Clear(false);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    RenderPrototypes();
    // The current camera and render target were changed above; the previous camera is set up again
    // so that the caller can go on drawing.
    manager.SetCurrentCamera(previous);
    if (previous != nullptr)
        previous->SetupRender(kRenderFlagEvenIfDisabled | kRenderFlagSetupTarget);
    else
        RenderTexture::SetActive(nullptr);
    return result;
}

void TreeImposter::RenderPrototypes()
{
    const std::vector<TreePrototypeData>& prototypes = m_TreeStore->GetPrototypeData();
    for (size_t i = 0; i < prototypes.size() && i < m_Rects.size(); ++i)
        RenderPrototype(m_Rects[i], prototypes[i]);
}

void TreeImposter::RenderPrototype(const Rectf& rect, const TreePrototypeData& prototype)
{
    Camera* hidden = ResolveImposterObject<Camera>(m_Camera);
    Mesh* mesh = prototype.mesh.Get();
    if (hidden == nullptr || prototype.billboardMaterials.empty() || mesh == nullptr)
        return;
    Transform* transform = hidden->GetGameObjectPtr()->QueryComponent<Transform>();
    // Back away from the prototype's vertical centre along the view direction.
    const Vector3f centre(0.0F, prototype.meshTop - prototype.meshHeight * 0.5F, 0.0F);
    // With meshTop 9, meshHeight 10 and billboardWidth 6, the centre is at y = 4 and the camera
    // stands 32 units back.
    transform->SetPosition(centre + transform->TransformDirection(Vector3f(
                                        0.0F, 0.0F, -2.0F * (prototype.meshHeight + prototype.billboardWidth))));
    hidden->SetClearFlags(4);
    hidden->SetNormalizedViewportRect(rect);
    hidden->SetAspect(std::min(prototype.billboardAspect, 1.0F));
    // Half the larger side, so a prototype wider than it is tall still fits. The billboard quads
    // are padded by the same rule.
    hidden->SetOrthographicSize(std::max(prototype.meshHeight, prototype.billboardWidth) * 0.5F);
    hidden->SetupRender(kRenderFlagSetupTarget);
    for (size_t k = 0; k < prototype.billboardMaterials.size(); ++k)
    {
        // A missing material skips only its own k; the others keep the index they are drawn with.
        Material* material = ResolveImposterObject<Material>(prototype.billboardMaterials[k]);
        if (material == nullptr)
            continue;
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            if (!PassEnabledForQuality(*material, pass))
                continue;
            if (const ChannelAssigns* channels = material->SetPass(pass, 0))
                DrawMeshWithTRS(*channels, *mesh, Vector3f::zero, Quaternionf::identity(), int(k));
        }
    }
}
