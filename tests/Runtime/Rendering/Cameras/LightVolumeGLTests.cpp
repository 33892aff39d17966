// The light pre-pass loop's light volumes on the real OpenGL ES 3 and 2 devices. The lighting
// shader here lights every pixel it runs on in full, so the frame shows exactly where the
// volume and the stencil let it run: a point or spot light inside the clip range lights the
// scene only where the scene lies in its volume (not the wall behind it, not a square in
// front of it, not the corners of its screen rectangle); a light around the camera, drawn
// from inside or as a quad, lights what lies in its reach. Each frame is compared with a
// reference traced from the scene's known geometry.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/GfxDevice/opengles/gles20/GLES20TestContext.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/LightVolumeResources.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/ShadowTestShaders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Named, as the tests are compiled in batches with the other camera scenes.
namespace light_volume_gl
{
namespace
{
constexpr int kTargetSize = 64;

[[maybe_unused]] const bool s_MeshClass = AddCameraTestClasses([] { RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClass); });

// Pass 0 multiplies 2^-4 into the LDR light buffer: a light of 4, which the wall's final
// pass shows as full green.
const char* const kFullLightShader = R"(Shader "Hidden/Internal-PrePassLighting" { SubShader { Pass {
ZWrite Off Blend DstColor Zero
Program "vp" {
SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out highp vec4 fragColor;
void main() { fragColor = vec4(0.0625, 0.0625, 0.0625, 1.0); }
#endif
" }
SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(0.0625, 0.0625, 0.0625, 1.0); }
#endif
" }
}
Program "fp" { SubProgram "gles3 " { "!!GLES3" } SubProgram "gles " { "!!GLES" } }
} } })";

// The scene, all drawn with the wall shader (green where the light buffer holds light),
// seen from the origin down +z with a 90 degree view, near 1 and far 30: a square in front
// at z 2.5, a plate at z 6 reaching from x = -1 to the right, a wall at z 10.
struct Square
{
    float x, y, halfX, halfY, z;
};
constexpr Square kFront = {0.5F, -1.0F, 0.6F, 0.6F, 2.5F};
constexpr Square kPlate = {2.0F, 0.0F, 3.0F, 5.0F, 6.0F};
constexpr Square kWall = {0.0F, 0.0F, 20.0F, 20.0F, 10.0F};

struct LightCase
{
    const char* name;
    int type;
    Vector3f position;
    float range;
    // Full cone angle of the spot light, which points down +z.
    float spotAngle;
};

// The first surface the ray through the viewport point (u, v) in -1..1 meets.
Vector3f TraceScene(float u, float v)
{
    for (const Square& s : {kFront, kPlate, kWall})
        if (std::fabs(u * s.z - s.x) <= s.halfX && std::fabs(v * s.z - s.y) <= s.halfY)
            return Vector3f(u * s.z, v * s.z, s.z);
    return Vector3f(0.0F, 0.0F, 1e6F);
}

// How far out in its volume a point lies: below 1 inside the sphere of the range, or the
// spot's cone pyramid out to the range; above 1 outside.
float VolumeScale(const LightCase& light, const Vector3f& p)
{
    const Vector3f d = p - light.position;
    if (light.type == kLightPoint)
        return Magnitude(d) / light.range;
    if (d.z <= 0.0F)
        return 1e6F;
    const float cotangent = 1.0F / std::tan(light.spotAngle * 0.5F * 3.14159265F / 180.0F);
    return std::max(d.z / light.range, std::max(std::fabs(d.x), std::fabs(d.y)) * cotangent / d.z);
}

enum class Expect
{
    kLit,
    kDark,
    kUnknown,
};

// Lit well inside the volume, dark well outside; between lies the slack of the volume mesh
// around the sphere, and pixels whose samples disagree are left out.
Expect ReferencePixel(const LightCase& light, int x, int y)
{
    const float outside = light.type == kLightPoint ? 1.3F : 1.05F;
    Expect result = Expect::kUnknown;
    for (int sy = -2; sy <= 2; ++sy)
        for (int sx = -2; sx <= 2; ++sx)
        {
            const float u = (float(x) + 0.5F + float(sx) * 0.5F) / (kTargetSize / 2.0F) - 1.0F;
            const float v = (float(y) + 0.5F + float(sy) * 0.5F) / (kTargetSize / 2.0F) - 1.0F;
            const float scale = VolumeScale(light, TraceScene(u, v));
            const Expect e = scale < 0.97F ? Expect::kLit : (scale > outside ? Expect::kDark : Expect::kUnknown);
            const bool first = sx == -2 && sy == -2;
            if (e == Expect::kUnknown || (!first && e != result))
                return Expect::kUnknown;
            result = e;
        }
    return result;
}

struct Comparison
{
    int lit = 0;
    int dark = 0;
    int mismatched = 0;
};
} // namespace

template <class Context>
class LightVolumeGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(kTargetSize, kTargetSize, MakeTestTempDir("light-volume-gl"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    }
    void TearDown() override { m_Gles.Stop(); }

    std::vector<uint8_t> Render(const LightCase& lightCase)
    {
        RenderingScope scope;
        TestObjectScope objects;
        LightVolumeResources volumes;
        EXPECT_EQ(3U, volumes.Count());
        for (const char* name : {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"})
            EXPECT_NE(nullptr, GetBuiltinResourceRegistry().GetResource(kClassIDMesh, name)) << name;
        DeviceSceneFrame frame(m_Gles.Device(), kTargetSize, kTargetSize);
        auto* mapper = objects.Make<ScriptMapper>();
        SetManagerInContext(ManagerContext::kScriptMapper, mapper);
        mapper->AddShader("Hidden/Internal-PrePassLighting", scope.MakeShader(kFullLightShader)->GetInstanceID());
        for (const auto& [file, name] : {std::pair{"Camera-DepthTexture.shader", "Hidden/Camera-DepthTexture"},
                                         std::pair{"Internal-BlitCopy.shader", "Hidden/BlitCopy"}})
        {
            const std::string text = DataShaderText(std::string("shaders/") + file);
            mapper->AddShader(name, scope.MakeShader(text.c_str())->GetInstanceID());
        }
        auto* quality = objects.Make<QualitySettings>();
        QualitySetting level;
        level.shadows = 0;
        level.pixelLightCount = 4;
        quality->SetQualitySettingsForLoading({level}, 0);
        SetManagerInContext(ManagerContext::kQualitySettings, quality);

        Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
        camera->SetNear(1.0F);
        camera->SetFar(30.0F);
        camera->SetFov(90.0F);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetRenderingPath(kRenderPathLightPrePass);
        Material* material = scope.MakeMaterial();
        material->SetShader(scope.MakeShader(ShadowWallShaderText().c_str()));
        for (const Square& s : {kFront, kPlate, kWall})
        {
            // The box's face towards the camera lies at the square's depth.
            TestBoxRenderer* box = scope.MakeRenderer("square", Vector3f(s.x, s.y, s.z + 0.05F), material);
            box->localBounds = AABB(Vector3f::zero, Vector3f(s.halfX, s.halfY, 0.05F));
            box->SetCastShadows(false);
        }
        Light* light = scope.MakeLight(lightCase.type, lightCase.position, 1.0F);
        light->SetRange(lightCase.range);
        light->SetSpotAngle(lightCase.spotAngle);
        light->SetRenderMode(kLightRenderImportant);
        // A spot light's cookie is bound as the lighting material's light texture.
        if (lightCase.type == kLightSpot)
            light->SetCookie(objects.Make<Texture2D>());
        light->Precalc();

        frame.Draw();
        if (lightCase.type == kLightSpot)
            ExpectLightTextureBias(*mapper);
        return m_Gles.ReadBack();
    }

    // The spot light's cookie is bound on the lighting material with bias -8.
    static void ExpectLightTextureBias(ScriptMapper& mapper)
    {
        Shader* lighting = mapper.FindShader("Hidden/Internal-PrePassLighting");
        std::vector<int32_t> ids;
        Object::FindAllDerivedObjectIDs(kClassIDMaterial, &ids, false);
        int checked = 0;
        for (int32_t id : ids)
            if (auto* material = static_cast<Material*>(Object::IDToPointer(id));
                material != nullptr && material->GetShaderReference() == lighting)
                if (const ShaderLang::TextureProperty* texture =
                        material->GetOrBuildProperties().FindTextureProperty(PropertyNameToID("_LightTexture0")))
                {
                    EXPECT_FLOAT_EQ(-8.0F, texture->texEnv->GetMipBias());
                    ++checked;
                }
        EXPECT_EQ(1, checked);
    }

    Comparison Compare(const LightCase& light, const std::vector<uint8_t>& pixels)
    {
        Comparison out;
        for (int y = 0; y < kTargetSize; ++y)
            for (int x = 0; x < kTargetSize; ++x)
            {
                const Expect e = ReferencePixel(light, x, y);
                if (e == Expect::kUnknown)
                    continue;
                const uint8_t green = m_Gles.Pixel(pixels, x, y)[1];
                const bool lit = e == Expect::kLit;
                ++(lit ? out.lit : out.dark);
                if (lit ? green < 240 : green > 16)
                    ++out.mismatched;
            }
        if (std::getenv("ZZ_DUMP_PIXELS") != nullptr)
            // Top row first: '#' lit, '+' partly lit, '.' dark; capitals where the reference disagrees.
            for (int y = kTargetSize - 1; y >= 0; --y)
            {
                std::string row;
                for (int x = 0; x < kTargetSize; ++x)
                {
                    const uint8_t green = m_Gles.Pixel(pixels, x, y)[1];
                    const Expect e = ReferencePixel(light, x, y);
                    const char shown = green > 240 ? '#' : (green > 16 ? '+' : '.');
                    const bool wrong = (e == Expect::kLit && green < 240) || (e == Expect::kDark && green > 16);
                    row += wrong ? (shown == '.' ? 'D' : 'L') : shown;
                }
                std::printf("%s\n", row.c_str());
            }
        return out;
    }

    // Every pixel the reference judges as traced, with at least the given counts of lit and
    // dark ones to judge by.
    void ExpectLitAsTraced(const LightCase& light, int minLit, int minDark)
    {
        SCOPED_TRACE(light.name);
        const Comparison c = Compare(light, Render(light));
        EXPECT_GE(c.lit, minLit) << "the reference holds too few lit pixels to judge";
        EXPECT_GE(c.dark, minDark) << "the reference holds too few dark pixels to judge";
        EXPECT_EQ(0, c.mismatched) << c.mismatched << " of " << c.lit + c.dark << " pixels differ";
    }

    Context m_Gles;
};

using LightVolumeGLContexts = testing::Types<GLES30TestContext, GLES20TestContext>;
TYPED_TEST_SUITE(LightVolumeGLTest, LightVolumeGLContexts);

TYPED_TEST(LightVolumeGLTest, LightsInsideTheClipRangeLightOnlyTheSceneInTheirVolume)
{
    for (const LightCase& light :
         {LightCase{"point light in front of the wall", kLightPoint, Vector3f(0.0F, 0.0F, 6.0F), 2.5F, 30.0F},
          LightCase{"spot light in front of the wall", kLightSpot, Vector3f(0.0F, 0.0F, 3.0F), 5.0F, 60.0F}})
        this->ExpectLitAsTraced(light, 40, 2000);
}

TYPED_TEST(LightVolumeGLTest, LightsAroundTheCameraStillLightTheSceneInTheirReach)
{
    for (const LightCase& light :
         {LightCase{"point light crossing the near plane", kLightPoint, Vector3f(0.0F, 0.0F, 2.0F), 9.0F, 30.0F},
          LightCase{"point light crossing both planes", kLightPoint, Vector3f(0.0F, 0.0F, 2.0F), 40.0F, 30.0F}})
        this->ExpectLitAsTraced(light, 1000, 0);
}
} // namespace light_volume_gl
