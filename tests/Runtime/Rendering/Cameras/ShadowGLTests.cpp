// Forward-loop shadows on the real OpenGL ES 3 device: a red square casts the shadow of a
// directional (1, 2 and 4 cascades, collected in screen space and blurred when soft),
// spot or point light onto a green wall behind it. Each frame is compared with a
// reference traced from the scene's known geometry: every pixel is the square, lit wall
// or shadowed wall, and pixels near an edge (where the map's resolution or the softening
// decides) are left out.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
constexpr int kShadowTargetSize = 64;
constexpr float kCasterZ = 5.5F;
constexpr float kCasterHalf = 2.0F;
constexpr float kWallZ = 9.9F;

// One pass program in every keyword combination given; body is GLSL ES 3 with VERTEX and
// FRAGMENT sections that test the keywords with #ifdef.
std::string VariantPrograms(const std::vector<std::vector<std::string>>& variants, const std::string& body)
{
    std::string vp = "Program \"vp\" {\n", fp = "Program \"fp\" {\n";
    for (const auto& keywords : variants)
    {
        std::string list, defines;
        for (const std::string& k : keywords)
        {
            list += " \"" + k + "\"";
            defines += "#define " + k + "\n";
        }
        vp += "SubProgram \"gles3 \" { Keywords {" + list + " } \"!!GLES3#version 300 es\n" + defines + body + "\" }\n";
        fp += "SubProgram \"gles3 \" { Keywords {" + list + " } \"!!GLES3\" }\n";
    }
    return vp + "}\n" + fp + "}\n";
}

const char* const kVertex = R"(#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp vec4 zozez_LightShadowBias;
out highp vec3 worldPos;
out highp float viewDepth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  worldPos = (_Object2World * _glesVertex).xyz;
  viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
#ifdef CASTER
#ifndef SHADOWS_CUBE
  gl_Position.z += zozez_LightShadowBias.x * gl_Position.w;
#endif
#endif
}
#endif
#ifdef FRAGMENT
in highp vec3 worldPos;
in highp float viewDepth;
out highp vec4 fragColor;
uniform highp vec4 _LightColor0;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 zozez_ShadowSplitSpheres0;
uniform highp vec4 zozez_ShadowSplitSpheres1;
uniform highp vec4 zozez_ShadowSplitSpheres2;
uniform highp vec4 zozez_ShadowSplitSpheres3;
uniform highp vec4 zozez_ShadowSplitSqRadii;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
highp vec4 EncodeDistance(highp float v) {
  highp vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(v, 0.9999));
  return e - e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
highp float DecodeDistance(highp vec4 e) { return dot(e, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }
#if defined(SHADOWS_SCREEN) && !defined(COLLECTOR)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) { return DecodeDistance(texture(_ShadowMapTexture, v)) < d ? 0.0 : 1.0; }
#elif defined(SHADOWS_DEPTH) || defined(COLLECTOR)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
highp float Attenuation() {
  highp float atten = 1.0;
#if defined(SHADOWS_SCREEN) && !defined(COLLECTOR)
  atten = texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  atten = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) +
                  CubeTap(v + vec3(-k, k, -k), d) + CubeTap(v + vec3(k, -k, -k), d));
#else
  atten = CubeTap(v, d);
#endif
  atten = mix(_LightShadowData.x, 1.0, atten);
#elif defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  atten = 0.25 * (Tap(c, _ShadowOffsets0.xy) + Tap(c, _ShadowOffsets1.xy) + Tap(c, _ShadowOffsets2.xy) +
                  Tap(c, _ShadowOffsets3.xy));
#else
  atten = Tap(c, vec2(0.0));
#endif
  atten = mix(_LightShadowData.x, 1.0, atten);
#endif
  return atten;
}
void main() {
#if defined(CASTER)
#ifdef SHADOWS_CUBE
  fragColor = EncodeDistance(length(worldPos - _LightPositionRange.xyz) * _LightPositionRange.w);
#else
  fragColor = vec4(0.0);
#endif
#elif defined(COLLECTOR)
  highp vec4 p = vec4(worldPos, 1.0);
#ifdef SHADOWS_SPLIT_SPHERES
  highp vec3 d0 = worldPos - zozez_ShadowSplitSpheres0.xyz;
  highp vec3 d1 = worldPos - zozez_ShadowSplitSpheres1.xyz;
  highp vec3 d2 = worldPos - zozez_ShadowSplitSpheres2.xyz;
  highp vec3 d3 = worldPos - zozez_ShadowSplitSpheres3.xyz;
  highp vec4 w = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), zozez_ShadowSplitSqRadii));
  w.yzw = clamp(w.yzw - w.xyz, 0.0, 1.0);
#else
  highp vec4 w = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear)) * vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
#endif
  highp vec3 c = (_World2Shadow * p).xyz * w.x + (_World2Shadow1 * p).xyz * w.y + (_World2Shadow2 * p).xyz * w.z +
                 (_World2Shadow3 * p).xyz * w.w;
  highp float s = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
  fragColor = vec4(s, viewDepth * _ProjectionParams.w, 0.0, 1.0);
#elif defined(CASTER_COLOUR)
  fragColor = vec4(1.0, 0.0, 0.0, 1.0);
#else
  fragColor = vec4(0.0, min(_LightColor0.g, 1.0) * Attenuation(), 0.0, 1.0);
#endif
}
#endif
)";

std::string WallShader()
{
    const std::vector<std::vector<std::string>> base = {{"SHADOWS_OFF"}, {"SHADOWS_SCREEN"}};
    const std::vector<std::vector<std::string>> add = {
        {"SHADOWS_OFF"}, {"SHADOWS_DEPTH"}, {"SHADOWS_DEPTH", "SHADOWS_SOFT"}, {"SHADOWS_CUBE"},
        {"SHADOWS_CUBE", "SHADOWS_SOFT"}, {"SHADOWS_SCREEN"}};
    const std::vector<std::vector<std::string>> collector = {{"COLLECTOR"}, {"COLLECTOR", "SHADOWS_SPLIT_SPHERES"}};
    return "Shader \"Test/ShadowWall\" { SubShader {\n"
           "Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n" + VariantPrograms(base, kVertex) + "}\n"
           "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Blend One One ZWrite Off\n" + VariantPrograms(add, kVertex) + "}\n"
           "Pass { Tags { \"LightMode\" = \"ShadowCollector\" }\n" + VariantPrograms(collector, kVertex) + "}\n"
           "} }";
}

std::string CasterShader()
{
    const std::vector<std::vector<std::string>> colour = {{"CASTER_COLOUR"}};
    const std::vector<std::vector<std::string>> caster = {{"CASTER", "SHADOWS_DEPTH"}, {"CASTER", "SHADOWS_CUBE"}};
    return "Shader \"Test/ShadowCaster\" { SubShader {\n"
           "Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n" + VariantPrograms(colour, kVertex) + "}\n"
           "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Cull Off\n" + VariantPrograms(caster, kVertex) + "}\n"
           "} }";
}

std::string ReadShadowShaderSource(const char* file)
{
    std::ifstream stream(TestSourceDir() + "/data/shaders/" + file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

enum class Expect
{
    kCaster,
    kLit,
    kShadowed,
    kUnknown,
};

struct ShadowScene
{
    int lightType = kLightDirectional;
    int shadowType = 1;
    int cascades = 1;
    int projection = 1;
    Vector3f lightPosition = Vector3f(-3.0F, 0.0F, 2.0F);
};

// Forward direction of the directional light: 45 degrees to the right of the view.
const Vector3f kSunDirection = Normalize(Vector3f(1.0F, 0.0F, 1.0F));
// The spot light aims at the wall's middle.
const Vector3f kSpotTarget = Vector3f(2.0F, 0.0F, kWallZ);

// What the camera (at the origin, looking down +z, 90 degree view) sees through the
// viewport point (u, v) in -1..1.
Expect TraceShadowScene(const ShadowScene& scene, float u, float v)
{
    if (std::fabs(u * kCasterZ) <= kCasterHalf && std::fabs(v * kCasterZ) <= kCasterHalf)
        return Expect::kCaster;
    const Vector3f p(u * kWallZ, v * kWallZ, kWallZ);
    Vector3f q;
    if (scene.lightType == kLightDirectional)
        q = p - kSunDirection * ((kWallZ - kCasterZ) / kSunDirection.z);
    else
    {
        const Vector3f l = scene.lightPosition;
        if (scene.lightType == kLightSpot)
        {
            // Only inside the cone, well away from its rim.
            const Vector3f axis = Normalize(kSpotTarget - l);
            if (Dot(Normalize(p - l), axis) < std::cos(50.0F * 3.14159265F / 180.0F))
                return Expect::kUnknown;
        }
        q = p + (l - p) * ((kCasterZ - p.z) / (l.z - p.z));
    }
    return std::fabs(q.x) <= kCasterHalf && std::fabs(q.y) <= kCasterHalf ? Expect::kShadowed : Expect::kLit;
}

// The reference class of a pixel, or unknown when samples within margin pixels disagree.
Expect ReferencePixel(const ShadowScene& scene, int x, int y, float margin)
{
    Expect result = Expect::kUnknown;
    bool first = true;
    for (int sy = -2; sy <= 2; ++sy)
        for (int sx = -2; sx <= 2; ++sx)
        {
            const float px = float(x) + 0.5F + float(sx) * margin / 2.0F;
            const float py = float(y) + 0.5F + float(sy) * margin / 2.0F;
            const Expect e = TraceShadowScene(scene, px / (kShadowTargetSize / 2.0F) - 1.0F,
                                              py / (kShadowTargetSize / 2.0F) - 1.0F);
            if (first)
                result = e, first = false;
            else if (e != result)
                return Expect::kUnknown;
        }
    return result;
}

struct Comparison
{
    int compared = 0;
    int shadowed = 0;
    int mismatched = 0;
    int intermediate = 0;
};
} // namespace

class ShadowGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(kShadowTargetSize, kShadowTargetSize, MakeTestTempDir("shadow-gl"), whyNot))
            GTEST_SKIP() << "EGL could not start: " << whyNot;
    }
    void TearDown() override { m_Gles.Stop(); }

    std::vector<uint8_t> Render(const ShadowScene& scene)
    {
        RenderingScope scope;
        GfxDevice& device = m_Gles.Device();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        InitRenderBufferManager();
        GlobalShaderKeywords().Reset();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kShadowTargetSize, kShadowTargetSize));
        TestObjectScope objects;
        auto* mapper = objects.Make<ScriptMapper>();
        SetManagerInContext(ManagerContext::kScriptMapper, mapper);
        Shader* blur = scope.MakeShader(ReadShadowShaderSource("Internal-ShadowScreenBlur.shader").c_str());
        mapper->AddShader("Hidden/Shadow-ScreenBlur", blur->GetInstanceID());
        auto* quality = objects.Make<QualitySettings>();
        QualitySetting level;
        level.shadows = scene.shadowType;
        level.shadowDistance = 25.0F;
        level.shadowCascades = scene.cascades;
        level.shadowProjection = scene.projection;
        level.shadowResolution = 3;
        level.pixelLightCount = 4;
        quality->SetQualitySettingsForLoading({level}, 0);
        SetManagerInContext(ManagerContext::kQualitySettings, quality);

        Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
        camera->SetNear(1.0F);
        camera->SetFar(30.0F);
        camera->SetFov(90.0F);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        Material* wallMaterial = scope.MakeMaterial();
        wallMaterial->SetShader(scope.MakeShader(WallShader().c_str()));
        TestBoxRenderer* wall = scope.MakeRenderer("wall", Vector3f(0, 0, kWallZ + 0.1F), wallMaterial);
        wall->localBounds = AABB(Vector3f::zero, Vector3f(20, 20, 0.1F));
        wall->SetCastShadows(false);
        Material* casterMaterial = scope.MakeMaterial();
        casterMaterial->SetShader(scope.MakeShader(CasterShader().c_str()));
        TestBoxRenderer* caster = scope.MakeRenderer("caster", Vector3f(0, 0, kCasterZ + 0.5F), casterMaterial);
        caster->localBounds = AABB(Vector3f::zero, Vector3f(kCasterHalf, kCasterHalf, 0.5F));
        caster->SetReceiveShadows(false);

        const Vector3f position = scene.lightType == kLightDirectional ? Vector3f::zero : scene.lightPosition;
        Light* light = scope.MakeLight(scene.lightType, position, 1.0F);
        const Vector3f forward = scene.lightType == kLightDirectional ? kSunDirection
                                                                      : Normalize(kSpotTarget - scene.lightPosition);
        Quaternionf rotation;
        LookRotationToQuaternion(forward, Vector3f(0, 1, 0), &rotation);
        static_cast<Transform*>(light->GetGameObjectPtr()->GetTransform())->SetRotation(rotation);
        light->SetRange(30.0F);
        light->SetSpotAngle(120.0F);
        light->SetShadowType(scene.shadowType);
        light->SetShadowStrength(1.0F);
        light->SetShadowBias(0.01F);
        light->SetRenderMode(kLightRenderImportant);
        light->Precalc();

        device.BeginFrame();
        RenderOneFrame();
        device.EndFrame();
        std::vector<uint8_t> pixels = m_Gles.ReadBack();
        if (std::getenv("ZZ_DUMP_PIXELS") != nullptr)
            for (int y = kShadowTargetSize - 1; y >= 0; y -= 2)
            {
                std::string row;
                for (int x = 0; x < kShadowTargetSize; x += 1)
                {
                    const uint8_t* p = m_Gles.Pixel(pixels, x, y);
                    row += p[0] > 128 ? 'R' : (p[1] > 200 ? '#' : (p[1] > 30 ? '+' : '.'));
                }
                std::printf("%s\n", row.c_str());
            }
        SetManagerInContext(ManagerContext::kQualitySettings, nullptr);
        SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
        EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
        CleanupRenderBufferManager();
        GlobalShaderKeywords().Reset();
        return pixels;
    }

    Comparison Compare(const ShadowScene& scene, const std::vector<uint8_t>& pixels, float margin)
    {
        Comparison out;
        for (int y = 0; y < kShadowTargetSize; ++y)
            for (int x = 0; x < kShadowTargetSize; ++x)
            {
                const uint8_t* p = m_Gles.Pixel(pixels, x, y);
                if (p[0] < 128 && p[1] > 30 && p[1] < 225)
                    ++out.intermediate;
                const Expect e = ReferencePixel(scene, x, y, margin);
                if (e == Expect::kUnknown)
                    continue;
                ++out.compared;
                bool ok = false;
                switch (e)
                {
                case Expect::kCaster:
                    ok = p[0] > 240 && p[1] < 16;
                    break;
                case Expect::kLit:
                    ok = p[0] < 16 && p[1] > 240;
                    break;
                case Expect::kShadowed:
                    ++out.shadowed;
                    ok = p[0] < 16 && p[1] < 16;
                    break;
                case Expect::kUnknown:
                    break;
                }
                if (!ok)
                    ++out.mismatched;
            }
        return out;
    }

    void ExpectMatchesReference(const ShadowScene& scene, float margin)
    {
        const std::vector<uint8_t> pixels = Render(scene);
        const Comparison c = Compare(scene, pixels, margin);
        EXPECT_GT(c.shadowed, 20) << "the reference holds too few shadowed pixels to judge";
        EXPECT_LE(c.mismatched, c.compared / 100) << c.mismatched << " of " << c.compared << " pixels differ";
    }

    GLES30TestContext m_Gles;
};

TEST_F(ShadowGLTest, DirectionalLightShadowMatchesTheReferenceWithOneTwoAndFourCascades)
{
    for (int cascades : {1, 2, 4})
        for (int projection : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << cascades << " cascades, fit " << projection);
            ShadowScene scene;
            scene.cascades = cascades;
            scene.projection = projection;
            ExpectMatchesReference(scene, 1.0F);
        }
}

TEST_F(ShadowGLTest, SpotAndPointLightShadowsMatchTheReference)
{
    for (int type : {kLightSpot, kLightPoint})
    {
        SCOPED_TRACE(testing::Message() << "light type " << type);
        ShadowScene scene;
        scene.lightType = type;
        // The spot map's texels reach about two pixels at the wall's far edge.
        ExpectMatchesReference(scene, 2.0F);
    }
}

TEST_F(ShadowGLTest, SoftShadowsMatchTheReferenceAwayFromEdgesAndSoftenThem)
{
    for (int type : {kLightDirectional, kLightSpot, kLightPoint})
    {
        SCOPED_TRACE(testing::Message() << "light type " << type);
        ShadowScene hard;
        hard.lightType = type;
        const Comparison sharp = Compare(hard, Render(hard), 2.5F);
        ShadowScene soft = hard;
        soft.shadowType = 2;
        const Comparison blurred = Compare(soft, Render(soft), 2.5F);
        EXPECT_GT(blurred.shadowed, 10);
        EXPECT_LE(blurred.mismatched, blurred.compared / 100) << blurred.mismatched << " of " << blurred.compared;
        EXPECT_GT(blurred.intermediate, sharp.intermediate) << "soft shadows have no wider penumbra";
    }
}
