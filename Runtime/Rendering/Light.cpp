/*
 * Turns a light's stored fields and its object's transform into the values that culling and
 * drawing read, and keeps its halo and flare in step with them. Precalc is the centre: it calls
 * TransformChanged for matrix and position, then derives final colour, cone factors, matrix kind
 * and keyword, which GetMatrix, SetLightKeyword and the vertex light methods read later. Halo and
 * flare are drawn only while the light is linked in the shared list, so AddToManager links before
 * setting them up and RemoveFromManager unlinks before updating them.
 */
#include "Runtime/Rendering/Light.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/HaloManager.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RenderingTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/ColorSpace.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/detail/CameraDeviceHelpers.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/PropertyNames.h"
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(Light, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Light)

namespace
{
LightManager* s_LightManager = nullptr;

constexpr float kDegreesToRadians = 3.14159265358979F / 180.0F;

int LightTexturePropertyID()
{
    static const int id = PropertyNameToID("_LightTexture0");
    return id;
}

void OnLightTransformChanged(Object* receiver, int32_t, MessageData&)
{
    // The cast holds because InitializeClass registers this handler under the Light class ID.
    static_cast<Light*>(receiver)->TransformChanged();
}
} // namespace

LightManager& GetLightManager()
{
    // Created on first use without a lock, so calls must not race. A call after CleanupClass
    // builds a new, empty manager.
    if (s_LightManager == nullptr)
        s_LightManager = new LightManager();
    return *s_LightManager;
}

void LightManager::GetLightsOfType(int type, int layer, std::vector<Light*>& out) const
{
    // ForEach is not const, hence the cast; the callback only reads the lights. Matches are
    // appended, so what out already holds stays.
    const_cast<LightManager*>(this)->ForEach(
        [&](Light& light)
        {
            // The range test comes before the shift, which is undefined for 32 or more; a layer
            // outside 0..31 matches no light.
            if (light.GetType() == type && layer >= 0 && layer < 32 && (light.GetCullingMask() & (1u << layer)) != 0)
                out.push_back(&light);
        });
}

Light::Light(MemoryLabel label) : Behaviour(label), m_ListNode(this)
{
}

Light::~Light()
{
    // Unlinks first so that the list keeps no pointer to a dying light. The two managers mark "no
    // handle" differently: 0 for halos, -1 for flares.
    m_ListNode.Unlink();
    if (m_HaloHandle != 0)
        if (HaloManager* halos = GetHaloManagerPtr())
            halos->DeleteHalo(m_HaloHandle);
    if (m_FlareHandle != -1)
        GetFlareManager().DeleteFlare(m_FlareHandle);
}

void Light::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnLightTransformChanged, kMessageInt);
}

void Light::CleanupClass()
{
    if (s_LightManager != nullptr)
        s_LightManager->Clear();
    delete s_LightManager;
    s_LightManager = nullptr;
}

void Light::Reset()
{
    // Sets stored fields only. The derived values stay as they were until Precalc runs, from
    // AwakeFromLoad, AddToManager or a setter that calls it.
    Super::Reset();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    m_Intensity = 1.0F;
    m_Range = 10.0F;
    m_SpotAngle = 30.0F;
    m_CookieSize = 10.0F;
    m_Shadows = 0;
    m_RenderMode = kLightRenderAuto;
    m_Lightmapping = kLightmappingAuto;
    m_CullingMask = 0xFFFFFFFFu;
}

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order of the stored data, so moving, adding or dropping one
    // changes the format.
    Super::Transfer(transfer);
    transfer.Transfer(m_Type, "m_Type");
    rendering_transfer::TransferColor(transfer, m_Color, "m_Color");
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_SpotAngle, "m_SpotAngle");
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_ShadowStrength, "m_ShadowStrength");
    transfer.Transfer(m_ShadowBias, "m_ShadowBias");
    transfer.Transfer(m_ShadowSoftness, "m_ShadowSoftness");
    transfer.Transfer(m_ShadowResolution, "m_ShadowResolution");
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo");
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    // Pads after the two bools above so that the next field starts aligned.
    transfer.Align();
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    rendering_transfer::TransferBitField(transfer, m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Precalc();
}

void Light::AddToManager()
{
    Precalc();
    GetLightManager().PushBack(m_ListNode);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    // With the node unlinked, both calls below find the light not drawn, delete its halo and flare
    // and reset the handles.
    m_ListNode.Unlink();
    SetupHalo();
    SetupFlare();
}

namespace
{
uint8_t HaloColorByte(float v)
{
    // Written as a negated test so that NaN also gives 0. Other values round to nearest: 0.5 gives
    // 128, and 1 or more gives 255.
    if (!(v > 0.0F))
        return 0;
    return v >= 1.0F ? 255 : uint8_t(v * 255.0F + 0.5F);
}
} // namespace

void Light::SetupHalo()
{
    HaloManager* halos = GetHaloManagerPtr();
    if (halos == nullptr)
        return;
    Zozez::GameObject* owner = GetGameObjectPtr();
    // The handle follows this one test: a light that fails it gives its halo back, one that passes
    // takes a halo if it has none and then updates it.
    const bool draw = m_DrawHalo && owner != nullptr && owner->IsActive() && GetEnabled() && m_ListNode.IsLinked();
    if (!draw)
    {
        if (m_HaloHandle != 0)
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
        return;
    }
    if (m_HaloHandle == 0)
        m_HaloHandle = halos->AddHalo();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.0F;
    // Uses the stored colour, not the final one. Colour (1, 0.5, 0, 1) with strength 0.5 and
    // intensity 1 gives scale 0.5 and bytes 128, 64, 0, 128. Without render settings the strength
    // is 0, so colour and size are 0 too.
    const float scale = m_Color.a * strength * m_Intensity;
    const uint8_t color[4] = {HaloColorByte(m_Color.r * scale), HaloColorByte(m_Color.g * scale),
                              HaloColorByte(m_Color.b * scale), HaloColorByte(m_Color.a * scale)};
    const uint32_t layer = owner->GetLayer();
    // The size grows with the range: strength 0.5 and range 10 give 5. A layer of 32 or more
    // yields an empty mask instead of an undefined shift.
    halos->UpdateHalo(m_HaloHandle, m_WorldPosition, color, strength * m_Range, layer < 32 ? int32_t(1u << layer) : 0);
}

void Light::SetupFlare()
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    Flare* flare = m_Flare.Get();
    // The same rule as for the halo, with an assigned flare in place of the draw flag.
    const bool draw = flare != nullptr && owner != nullptr && owner->IsActive() && GetEnabled() && m_ListNode.IsLinked();
    FlareManager& flares = GetFlareManager();
    if (!draw)
    {
        if (m_FlareHandle != -1)
            flares.DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
        return;
    }
    if (m_FlareHandle == -1)
        m_FlareHandle = flares.AddFlare();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const bool directional = m_Type == kLightDirectional;
    const uint32_t layer = owner->GetLayer();
    // Layers 1 and 2 do not occlude flares.
    constexpr int32_t kFlareIgnoreLayers = 6;
    // A directional light has no useful position, so it passes its forward axis and sets the flag
    // that tells the two apart. The colour is the final one from Precalc, which must have run
    // before.
    flares.UpdateFlare(m_FlareHandle, flare, directional ? GetWorldForward() : m_WorldPosition, directional,
                       settings != nullptr ? settings->GetFlareStrength() : 0.0F, m_FinalColor,
                       settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0F,
                       layer < 32 ? int32_t(1u << layer) : 0, kFlareIgnoreLayers);
}

void SetupAllLightHalos()
{
    std::vector<Object*> lights;
    // Goes through all lights, not just the listed ones; for an unlisted light the set-up calls
    // free a leftover handle or do nothing.
    Object::FindAllDerivedObjects(Light::kClassID, &lights, false);
    for (Object* light : lights)
    {
        static_cast<Light*>(light)->SetupHalo();
        static_cast<Light*>(light)->SetupFlare();
    }
}

bool Light::HasCookie() const
{
    return m_Cookie.Get() != nullptr;
}

Vector3f Light::GetWorldForward() const
{
    // The world-to-local matrix has no scale: its third row is the world forward axis.
    return Vector3f(m_WorldToLocal.Get(2, 0), m_WorldToLocal.Get(2, 1), m_WorldToLocal.Get(2, 2));
}

void Light::TransformChanged()
{
    // Without a game object or transform the last matrix and position are kept.
    if (Zozez::GameObject* owner = GetGameObjectPtr())
        if (auto* transform = static_cast<Transform*>(owner->GetTransform()))
        {
            m_WorldToLocal = transform->GetWorldToLocalMatrixNoScale();
            m_WorldPosition = transform->GetPosition();
        }
    // The cached vertex light holds position and direction, so a move makes it stale.
    m_VertexLightValid = false;
    // Only a halo or flare that already exists is refreshed here; taking a new one is left to the
    // set-up calls in AddToManager and SetupAllLightHalos.
    if (m_HaloHandle != 0)
        SetupHalo();
    if (m_FlareHandle != -1)
        SetupFlare();
}

void Light::Precalc()
{
    TransformChanged();
    // In linear space the colour is converted before the intensity is applied, so intensity scales
    // the linear value. Alpha is not converted.
    const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
    ColorRGBAf color = m_Color;
    if (linear)
        color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    m_FinalColor = ColorRGBAf(color.r * m_Intensity, color.g * m_Intensity, color.b * m_Intensity, color.a * m_Intensity);
    // A spot angle of 90 gives a half angle of 45 degrees, a cotangent of 1 and a bounding factor
    // of about 1.414: the distance from apex to base edge for a range of 1.
    const float halfAngle = m_SpotAngle * 0.5F * kDegreesToRadians;
    m_CotanHalfSpotAngle = 1.0F / std::tan(halfAngle);
    // A sphere around the apex that holds the cone's base circle.
    m_SpotBoundingFactor = 1.0F / std::cos(halfAngle);
    // The cookie decides both matrix kind and keyword for directional lights but only the keyword
    // for point lights. Keywords are indices 0..4, the range SetLightKeyword clears.
    const bool cookie = HasCookie();
    switch (m_Type)
    {
    case kLightSpot:
        m_ShaderLightKind = kShaderLightSpot;
        m_LightKeyword = 0;
        break;
    case kLightDirectional:
        m_ShaderLightKind = cookie ? kShaderLightDirectionalCookie : kShaderLightNoMatrix;
        m_LightKeyword = cookie ? 2 : 1;
        break;
    case kLightPoint:
        m_ShaderLightKind = kShaderLightPoint;
        m_LightKeyword = cookie ? 4 : 3;
        break;
    default:
        m_ShaderLightKind = kShaderLightNoMatrix;
        m_LightKeyword = 1;
        break;
    }
    // The cookie is the texture shaders sample; without one the attenuation texture set
    // from outside stays.
    if (cookie)
        m_LightTexture = m_Cookie;
    m_VertexLightValid = false;
}

// --- Light shader set-up ---

void Light::GetMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    Matrix4x4f m;
    switch (m_ShaderLightKind)
    {
    case kShaderLightSpot:
    {
        Matrix4x4f perspective = Matrix4x4f::identity;
        // Makes w = 2 x z x tan(half angle). At a spot angle of 90, a point on the cone's edge has
        // x = z, so x / w is 0.5; the cone spans -0.5 to 0.5 at any depth.
        perspective.Get(3, 2) = 2.0F / m_CotanHalfSpotAngle;
        perspective.Get(3, 3) = 0.0F;
        const float s = 1.0F / m_Range;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(s, s, s));
        m = perspective;
        m *= scale;
        break;
    }
    case kShaderLightPoint:
    {
        const float s = 1.0F / m_Range;
        m.SetScale(Vector3f(s, s, s));
        break;
    }
    case kShaderLightDirectionalCookie:
    {
        const float s = 1.0F / m_CookieSize;
        // Centres the cookie on the light: with size 10, x from -5 to 5 maps to 0 to 1. The scale
        // below flattens z to 0.
        m.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
        Matrix4x4f scale;
        scale.SetScale(Vector3f(s, s, 0.0F));
        m *= scale;
        break;
    }
    default:
        return;
    }
    // The world-to-light step is multiplied in last, so it acts on a point first, before scale,
    // offset or perspective.
    m *= worldToLight;
    out = m;
}

void Light::SetLightKeyword() const
{
    ShaderKeywordSet& keywords = GlobalShaderKeywords();
    for (int i = 0; i < 5; ++i)
        keywords.Disable(i);
    keywords.Enable(m_LightKeyword);
}

void Light::SetPropsToShaderLang(float fade) const
{
    GfxDevice& device = GetGfxDevice();
    const ColorRGBAf& c = m_FinalColor;
    SetBuiltinVector(device, kShaderVecLightColor0, c.r * fade, c.g * fade, c.b * fade, c.a * fade);
    if (Texture* texture = m_LightTexture.Get())
        if (ShaderLang::PropertySheet* global = ShaderLang::GetGlobalProperties())
            global->SetTexture(LightTexturePropertyID(), texture);
}

void Light::GetVertexLightData(GfxVertexLight& out)
{
    out.type = m_Type;
    const ColorRGBAf& c = m_FinalColor;
    // Copies four floats from r onward, which relies on r, g, b and a lying next to each other in
    // that order.
    std::copy(&c.r, &c.r + 4, out.color);
    out.range = m_Range;
    const Vector3f forward = GetWorldForward();
    const Vector3f& p = m_WorldPosition;
    switch (m_Type)
    {
    case kLightSpot:
        out.position[0] = p.x, out.position[1] = p.y, out.position[2] = p.z, out.position[3] = 1.0F;
        out.spotDirection[0] = forward.x, out.spotDirection[1] = forward.y, out.spotDirection[2] = forward.z;
        out.spotDirection[3] = 0.0F;
        out.spotAngle = m_SpotAngle;
        // Scaled so that the factor times the squared distance is 25 at the range: range 10 gives
        // 0.25, and 0.25 x 100 = 25.
        out.quadAtten = 25.0F / (out.range * out.range);
        break;
    case kLightDirectional:
        // The fourth component tells the kinds apart: 0 for a direction, 1 for a position. A spot
        // angle of -1 stands for no cone.
        out.position[0] = forward.x, out.position[1] = forward.y, out.position[2] = forward.z, out.position[3] = 0.0F;
        out.spotDirection[0] = 1.0F, out.spotDirection[1] = out.spotDirection[2] = out.spotDirection[3] = 0.0F;
        out.quadAtten = 0.0F;
        out.spotAngle = -1.0F;
        break;
    case kLightPoint:
        out.position[0] = p.x, out.position[1] = p.y, out.position[2] = p.z, out.position[3] = 1.0F;
        out.spotDirection[0] = 1.0F, out.spotDirection[1] = out.spotDirection[2] = out.spotDirection[3] = 0.0F;
        out.quadAtten = 25.0F / (out.range * out.range);
        out.spotAngle = -1.0F;
        break;
    case kLightArea:
        break;
    default:
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Unsupported light type");
        break;
    }
}

void Light::SetupVertexLight(int index, float fade)
{
    GfxVertexLight& data = m_VertexLight;
    if (!m_VertexLightValid)
    {
        GetVertexLightData(data);
        m_VertexLightValid = true;
    }
    // Scales from the final colour, not from the cached one, so fades of repeated calls do not
    // multiply up. The fourth component keeps its unfaded value.
    const ColorRGBAf& c = m_FinalColor;
    data.color[0] = c.r * fade;
    data.color[1] = c.g * fade;
    data.color[2] = c.b * fade;
    GetGfxDevice().SetLight(index, data);
}
