#pragma once
// Light (class 108): a behaviour that lights the scene. While enabled and active it is in
// the process-wide LightManager list that per-camera light culling walks; it keeps the
// derived values culling and the light set-up read (final colour, world-to-light matrix,
// world position, spot cotangent and bounding factor, shader light kind and keyword).
// Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Rendering/Flare.h"

// Light types are the device's (spot 0, directional 1, point 2) plus area lights.
constexpr int32_t kLightArea = 3;

enum LightRenderMode : int32_t
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2,
};

enum LightmappingMode : int32_t
{
    kLightmappingRealtimeOnly = 0,
    kLightmappingAuto = 1,
    kLightmappingBakedOnly = 2,
};

// Shader light kinds of the light matrix.
enum ShaderLightKind : int32_t
{
    kShaderLightSpot = 0,
    kShaderLightPoint = 1,
    kShaderLightDirectionalCookie = 2,
    kShaderLightNoMatrix = 3,
};

class Light : public Behaviour
{
    ZZ_OBJECT_CLASS_WITH_ID("Light", 108, Behaviour)
public:
    explicit Light(MemoryLabel label);
    ~Light() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Recomputes the derived values from the fields and the transform.
    void Precalc();
    void TransformChanged();

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; Precalc(); }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; Precalc(); }
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetIntensity() const { return m_Intensity; }
    // Intensity times the colour's luminance: the base of the light's importance.
    float GetBrightness() const { return m_Intensity * (0.3F * m_Color.r + 0.59F * m_Color.g + 0.11F * m_Color.b); }
    void SetIntensity(float intensity) { m_Intensity = intensity; Precalc(); }
    float GetRange() const { return m_Range; }
    void SetRange(float range) { m_Range = range; Precalc(); }
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle) { m_SpotAngle = angle; Precalc(); }
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size) { m_CookieSize = size; }
    int GetShadowType() const { return m_Shadows; }
    void SetShadowType(int type) { m_Shadows = type; }
    float GetShadowStrength() const { return m_ShadowStrength; }
    void SetShadowStrength(float strength) { m_ShadowStrength = strength; }
    float GetShadowBias() const { return m_ShadowBias; }
    void SetShadowBias(float bias) { m_ShadowBias = bias; }
    float GetShadowSoftness() const { return m_ShadowSoftness; }
    void SetShadowSoftness(float softness) { m_ShadowSoftness = softness; }
    // How fast the soft-shadow blur widens with distance (not stored).
    float GetShadowSoftnessFade() const { return m_ShadowSoftnessFade; }
    void SetShadowSoftnessFade(float fade) { m_ShadowSoftnessFade = fade; }
    int GetShadowResolution() const { return m_ShadowResolution; }
    void SetShadowResolution(int resolution) { m_ShadowResolution = resolution; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetLightmappingMode() const { return m_Lightmapping; }
    void SetLightmappingMode(int mode) { m_Lightmapping = mode; }
    bool IsActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool value) { m_ActuallyLightmapped = value; }
    PPtr<Texture> GetCookie() const { return m_Cookie; }
    void SetCookie(Texture* cookie) { m_Cookie = cookie; Precalc(); }
    bool HasCookie() const;
    PPtr<Texture> GetLightTexture() const { return m_LightTexture; }
    void SetLightTexture(Texture* texture) { m_LightTexture = texture; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw) { m_DrawHalo = draw; }
    PPtr<Flare> GetFlare() const { return m_Flare; }
    void SetFlare(Flare* flare) { m_Flare = flare; }
    // The flare's slot in the flare manager (-1: none).
    int32_t GetFlareHandle() const { return m_FlareHandle; }
    // Takes, updates or frees this light's flare slot: drawn while the light has a flare and
    // is enabled on an active game object.
    void SetupFlare();
    // The halo handle in the halo manager (0: none).
    int32_t GetHaloHandle() const { return m_HaloHandle; }
    // Adds, updates or removes this light's halo: drawn while the light draws one and is
    // enabled on an active game object.
    void SetupHalo();

    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // World direction of local +z.
    Vector3f GetWorldForward() const;
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetSpotBoundingFactor() const { return m_SpotBoundingFactor; }
    int GetShaderLightKind() const { return m_ShaderLightKind; }
    int GetLightKeyword() const { return m_LightKeyword; }

    // The cached fixed-function description (filled on first use).
    GfxVertexLight& GetCachedVertexLight() { return m_VertexLight; }
    bool IsVertexLightCached() const { return m_VertexLightValid; }
    void SetVertexLightCached(bool valid) { m_VertexLightValid = valid; }

    IntrusiveListNode<Light>& GetListNode() { return m_ListNode; }

    // --- Shader set-up while the light is drawn ---
    // The world-to-light-texture matrix by shader light kind, times worldToLight; out is left
    // as it was for kinds without one.
    void GetMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;
    // Clears the five light keywords and sets this light's.
    void SetLightKeyword() const;
    // "_LightColor0" = final colour x fade; the light texture as the global "_LightTexture0".
    void SetPropsToShaderLang(float fade) const;
    // The fixed-function description ("Unsupported light type" for types outside 0..3).
    void GetVertexLightData(GfxVertexLight& out);
    // Fills the cached description once, scales its colour by fade and sets device light index.
    void SetupVertexLight(int index, float fade);

private:
    IntrusiveListNode<Light> m_ListNode;
    Matrix4x4f m_WorldToLocal = Matrix4x4f::identity;
    Vector3f m_WorldPosition;
    int32_t m_Shadows = 0;
    float m_ShadowStrength = 1.0F;
    float m_ShadowBias = 0.05F;
    float m_ShadowSoftness = 4.0F;
    float m_ShadowSoftnessFade = 1.0F;
    int32_t m_ShadowResolution = -1;
    ColorRGBAf m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    ColorRGBAf m_FinalColor;
    PPtr<Flare> m_Flare;
    PPtr<Texture> m_Cookie;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    float m_Intensity = 1.0F;
    float m_Range = 10.0F;
    float m_SpotAngle = 30.0F;
    float m_CookieSize = 10.0F;
    float m_CotanHalfSpotAngle = 0.0F;
    float m_SpotBoundingFactor = 1.0F;
    int32_t m_RenderMode = kLightRenderAuto;
    int32_t m_Lightmapping = kLightmappingAuto;
    int32_t m_Type = kLightPoint;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    PPtr<Texture> m_LightTexture;
    int32_t m_ShaderLightKind = kShaderLightPoint;
    int32_t m_LightKeyword = 3;
    GfxVertexLight m_VertexLight;
    bool m_VertexLightValid = false;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
};

// Brings every light's halo and flare up to date (after the render settings were applied).
void SetupAllLightHalos();

// The list of enabled lights, in the order they were enabled.
class LightManager : public IntrusiveList<Light>
{
public:
    // Appends every listed light of that type whose culling mask holds the layer.
    void GetLightsOfType(int type, int layer, std::vector<Light*>& out) const;
};
LightManager& GetLightManager();
