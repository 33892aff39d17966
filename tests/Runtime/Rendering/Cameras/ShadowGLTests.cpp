// Shadows on the real OpenGL ES 3 and 2 devices: a red square casts the shadow of a
// directional (1, 2 and 4 cascades, collected in screen space and blurred when soft),
// spot or point light onto a green wall behind it, in the forward and light pre-pass loops
// (LDR and HDR light buffers), with a test caster shader or the shipped "Diffuse" and
// "Nature/Tree" (whose leaves cut away by its alpha cut-off cast nothing). Each frame is
// compared with a reference traced from the scene's known geometry: every pixel is the
// square, lit wall or shadowed wall, and pixels near an edge (where the map's resolution
// or the softening decides) are left out.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/GfxDevice/opengles/gles20/GLES20TestContext.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/ShadowTestShaders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
// A ShadowScene value drives two independent paths: Render builds the scene with engine objects
// and reads the frame back, while TraceShadowScene works out by plain geometry what each viewport
// point should show. ReferencePixel samples the trace around a pixel, and Compare sets the two
// side by side and returns counts that the tests judge. The constants here and the light
// directions below feed both paths, so a camera, wall, caster or light value written only in
// Render must stay in step with the trace by hand. Each Render call creates its own objects, but
// the calls of one test share the fixture's device.
constexpr int kShadowTargetSize = 64;
// Depth of the caster's front side. At a 90 degree view it reaches 2 / 5.5 = 0.364 of the
// half-viewport, about 11.6 of 32 pixels either side of the middle.
constexpr float kCasterZ = 5.5F;
constexpr float kCasterHalf = 2.0F;
constexpr float kWallZ = 9.9F;

// What a viewport point or pixel should show. kUnknown means "do not judge" and is left out of the
// comparison.
enum class Expect
{
    kCaster,
    kLit,
    kShadowed,
    kUnknown,
};

struct ShadowScene
{
    // The defaults are a hard-shadowed directional light with one cascade on the forward path, so
    // a test sets only what it varies.
    int lightType = kLightDirectional;
    // 1 gives the hard shadows and 2 the soft ones; Render passes it to both the quality level and
    // the light.
    int shadowType = 1;
    int cascades = 1;
    int projection = 1;
    // Used by spot and point lights only. The trace needs it in front of the caster's plane (z
    // below 5.5), or the line from wall to light would not cross that plane between the two.
    Vector3f lightPosition = Vector3f(-3.0F, 0.0F, 2.0F);
    int renderingPath = kRenderPathForward;
    // The vertex-lit path draws no shadows.
    bool shadowsDrawn = true;
    bool hdr = false;
    // The caster shaded by a shipped shader, tinted red, instead of the test caster shader:
    // "Diffuse", or "Nature/Tree" whose tint alpha below its cut-off leaves nothing drawn.
    const char* shippedCaster = nullptr;
    float casterAlpha = 1.0F;
    // Soft screen-space shadows blurred by "Hidden/Shadow-ScreenBlurRotated" (found first
    // when present) instead of "Hidden/Shadow-ScreenBlur".
    bool rotatedBlur = false;
};

// The 0.3 here has to equal the "_Cutoff" that Render sets on the caster's material. The test
// caster shader never receives casterAlpha, so without a shipped shader the alpha has no say.
bool CasterCutAway(const ShadowScene& scene)
{
    return scene.shippedCaster != nullptr && scene.casterAlpha < 0.3F;
}

// Forward direction of the directional light: 45 degrees to the right of the view.
const Vector3f kSunDirection = Normalize(Vector3f(1.0F, 0.0F, 1.0F));
// The spot light aims at the wall's middle.
const Vector3f kSpotTarget = Vector3f(2.0F, 0.0F, kWallZ);

// One scene per rendering path and light type, each light type on every path.
std::vector<ShadowScene> ScenesOnPaths(std::initializer_list<int> paths)
{
    std::vector<ShadowScene> scenes;
    for (int path : paths)
        for (int type : {kLightDirectional, kLightSpot, kLightPoint})
        {
            ShadowScene scene;
            scene.renderingPath = path;
            scene.lightType = type;
            scenes.push_back(scene);
        }
    return scenes;
}

testing::Message Describe(const ShadowScene& scene)
{
    return testing::Message() << "path " << scene.renderingPath << ", light type " << scene.lightType
                              << (scene.hdr ? ", HDR" : "");
}

// What the camera (at the origin, looking down +z, 90 degree view) sees through the
// viewport point (u, v) in -1..1.
Expect TraceShadowScene(const ShadowScene& scene, float u, float v)
{
    if (CasterCutAway(scene))
        return Expect::kLit;
    // The caster is tested first because it hides the wall behind it, part of its own shadow
    // included. At 90 degrees the half-width of the view at depth z is z itself, so u * z is the x
    // seen there.
    if (std::fabs(u * kCasterZ) <= kCasterHalf && std::fabs(v * kCasterZ) <= kCasterHalf)
        return Expect::kCaster;
    const Vector3f p(u * kWallZ, v * kWallZ, kWallZ);
    Vector3f q;
    // Steps back against the light from the wall to the caster's plane. With the sun at 45 degrees
    // the shift in x is 9.9 - 5.5 = 4.4: wall x = 5 comes from 0.6, inside the square, and x = 8
    // from 3.6, outside it.
    if (scene.lightType == kLightDirectional)
        q = p - kSunDirection * ((kWallZ - kCasterZ) / kSunDirection.z);
    else
    {
        const Vector3f l = scene.lightPosition;
        if (scene.lightType == kLightSpot)
        {
            // Only inside the cone, well away from its rim.
            const Vector3f axis = Normalize(kSpotTarget - l);
            // Render gives the spot an angle of 120 degrees, 60 to each side of its axis; stopping
            // at 50 leaves out the outer 10 degrees, where the wall is neither surely lit nor
            // surely dark.
            if (Dot(Normalize(p - l), axis) < std::cos(50.0F * 3.14159265F / 180.0F))
                return Expect::kUnknown;
        }
        // Point where the line from the wall to the light crosses the caster's plane. With the
        // light at z = 2 the fraction is 4.4 / 7.9 = 0.557, so wall x = 8 gives 8 - 11 * 0.557 =
        // 1.87 (shadowed) and x = 9 gives 2.32 (lit).
        q = p + (l - p) * ((kCasterZ - p.z) / (l.z - p.z));
    }
    const bool behindCaster = std::fabs(q.x) <= kCasterHalf && std::fabs(q.y) <= kCasterHalf;
    return behindCaster && scene.shadowsDrawn ? Expect::kShadowed : Expect::kLit;
}

// The reference class of a pixel, or unknown when samples within margin pixels disagree.
Expect ReferencePixel(const ShadowScene& scene, int x, int y, float margin)
{
    Expect result = Expect::kUnknown;
    bool first = true;
    // Takes 5 by 5 samples spread evenly from -margin to +margin around the pixel's centre. For x
    // = 43 the centre 43.5 maps to u = 0.359 and hits the caster, but with a margin of 1 the
    // sample at 44.5 maps to 0.391 and misses it, so the pixel is unknown.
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

// All channels full, so where a shader multiplies texture and tint the result is the tint, alpha
// included.
void ShadowTestWhite(Texture2D&, uint8_t* t, int, int, int, int)
{
    t[0] = t[1] = t[2] = t[3] = 255;
}

struct Comparison
{
    // Counts only pixels whose reference class is known; mismatched and shadowed are subsets of
    // it.
    int compared = 0;
    // Pixels the reference calls shadowed, whatever was drawn there.
    int shadowed = 0;
    int mismatched = 0;
    // Counted from the image alone, over all pixels, as is dark: the softened edge lies just where
    // the reference gives no answer.
    int intermediate = 0;
    // Wall pixels as dark as full shadow.
    int dark = 0;
};
} // namespace

// Runs every test below once per device context type. A Context has to offer the Start, Stop,
// Device, ReadBack and Pixel calls used here.
template <class Context>
class ShadowGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(kShadowTargetSize, kShadowTargetSize, MakeTestTempDir("shadow-gl"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    }
    // GoogleTest calls this even when SetUp skipped or failed, so Stop also follows a Start that
    // returned false.
    void TearDown() override { m_Gles.Stop(); }

    // Draws one frame of the scene and returns its pixels. The three locals are destroyed in
    // reverse order, the frame before the objects it drew, so whatever a test needs afterwards
    // must be returned or kept in a member.
    std::vector<uint8_t> Render(const ShadowScene& scene)
    {
        RenderingScope scope;
        TestObjectScope objects;
        DeviceSceneFrame frame(m_Gles.Device(), kShadowTargetSize, kShadowTargetSize);
        auto* mapper = objects.Make<ScriptMapper>();
        SetManagerInContext(ManagerContext::kScriptMapper, mapper);
        Shader* blur = scope.MakeShader(DataShaderText("shaders/Shadow-ScreenBlur.shader").c_str());
        mapper->AddShader("Hidden/Shadow-ScreenBlur", blur->GetInstanceID());
        // The mapper is new for each call, so a rotated blur registered for one scene cannot leak
        // into the next.
        if (scene.rotatedBlur)
        {
            const std::string text = DataShaderText("shaders/Shadow-ScreenBlurRotated.shader");
            mapper->AddShader("Hidden/Shadow-ScreenBlurRotated", scope.MakeShader(text.c_str())->GetInstanceID());
        }
        // std::pair deduces const char* from the literals; that gives all the entries one type
        // although the strings differ in length, as the braced list needs.
        for (const auto& [file, name] : {std::pair{"Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting"},
                                         std::pair{"Internal-PrePassCollectShadows.shader",
                                                   "Hidden/Internal-PrePassCollectShadows"},
                                         std::pair{"Camera-DepthTexture.shader", "Hidden/Camera-DepthTexture"},
                                         std::pair{"Internal-BlitCopy.shader", "Hidden/BlitCopy"}})
        {
            const std::string text = DataShaderText(std::string("shaders/") + file);
            mapper->AddShader(name, scope.MakeShader(text.c_str())->GetInstanceID());
        }
        auto* quality = objects.Make<QualitySettings>();
        QualitySetting level;
        level.shadows = scene.shadowType;
        // Covers the whole visible wall: its corners are 9.9 * sqrt(3) = 17.1 from the camera, so
        // no shadow is lost to distance.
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
        // The trace relies on this angle, on the square target and on the camera standing
        // unrotated at the origin.
        camera->SetFov(90.0F);
        camera->SetClearFlags(2);
        // Black is also the colour of full shadow, so a wall that was not drawn counts as dark and
        // fails wherever the reference expects it lit.
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetRenderingPath(scene.renderingPath);
        camera->SetHDR(scene.hdr);
        Material* wallMaterial = scope.MakeMaterial();
        wallMaterial->SetShader(scope.MakeShader(ShadowWallShaderText().c_str()));
        // The centre lies 0.1 behind kWallZ and the bounds reach 0.1 forward again, which puts the
        // front side at 9.9. Its half-size of 20 is more than the 9.9 visible at that depth, so
        // the wall fills the view.
        TestBoxRenderer* wall = scope.MakeRenderer("wall", Vector3f(0, 0, kWallZ + 0.1F), wallMaterial);
        wall->localBounds = AABB(Vector3f::zero, Vector3f(20, 20, 0.1F));
        wall->SetCastShadows(false);
        Material* casterMaterial = scope.MakeMaterial();
        Texture2D* white = nullptr;
        if (scene.shippedCaster != nullptr)
        {
            const std::string text = DataShaderText(std::string("assets/shaders/") + scene.shippedCaster);
            casterMaterial->SetShader(scope.MakeShader(text.c_str()));
            casterMaterial->SetColor(PropertyNameToID("_Color"), ColorRGBAf(1, 0, 0, scene.casterAlpha));
            white = CreateTextureFromPixelFunction(4, 4, RGBA32, &ShadowTestWhite, false);
            casterMaterial->SetTexture(PropertyNameToID("_MainTex"), white);
            // A tree as the terrain draws one unbent, unscaled and not squashed.
            casterMaterial->SetMatrix(PropertyNameToID("_TerrainEngineBendTree"), Matrix4x4f::identity);
            casterMaterial->SetColor(PropertyNameToID("_Scale"), ColorRGBAf(1, 1, 1, 1));
            casterMaterial->SetFloat(PropertyNameToID("_SquashAmount"), 1.0F);
            casterMaterial->SetFloat(PropertyNameToID("_Cutoff"), 0.3F);
        }
        else
            casterMaterial->SetShader(scope.MakeShader(ShadowCasterShaderText().c_str()));
        // As with the wall, the centre is moved back by the half-depth: 6.0 - 0.5 puts the front
        // side at kCasterZ.
        TestBoxRenderer* caster = scope.MakeRenderer("caster", Vector3f(0, 0, kCasterZ + 0.5F), casterMaterial);
        caster->localBounds = AABB(Vector3f::zero, Vector3f(kCasterHalf, kCasterHalf, 0.5F));
        // The reference expects one plain red over the whole square, so no shadow may fall on it.
        caster->SetReceiveShadows(false);

        const Vector3f position = scene.lightType == kLightDirectional ? Vector3f::zero : scene.lightPosition;
        // Bright enough that attenuation and grazing angles still saturate the lit wall.
        Light* light = scope.MakeLight(scene.lightType, position, 4.0F);
        const Vector3f forward = scene.lightType == kLightDirectional ? kSunDirection
                                                                      : Normalize(kSpotTarget - scene.lightPosition);
        Quaternionf rotation;
        // The up vector must not be parallel to the forward one. Both directions used here lie in
        // the y = 0 plane, so they are at right angles to it.
        LookRotationToQuaternion(forward, Vector3f(0, 1, 0), &rotation);
        static_cast<Transform*>(light->GetGameObjectPtr()->GetTransform())->SetRotation(rotation);
        // The farthest visible wall corner is about 18.1 from the default light position, well
        // inside the range.
        light->SetRange(30.0F);
        light->SetSpotAngle(120.0F);
        light->SetShadowType(scene.shadowType);
        light->SetShadowStrength(1.0F);
        light->SetShadowBias(0.01F);
        light->SetRenderMode(kLightRenderImportant);
        light->Precalc();

        frame.Draw();
        // The camera belongs to this call, so its answer is kept for a test to check once Render
        // has returned.
        m_UsedHdr = camera->GetUsingHDR();
        // The texture was created outside both scopes and has to be destroyed by hand, after the
        // draw that samples it.
        if (white != nullptr)
            DestroyObjectHighLevel(white, true);
        std::vector<uint8_t> pixels = m_Gles.ReadBack();
        // With the variable set, prints the image top row first: R for the caster, # for lit, +
        // for partly lit and . for dark. Every second row is skipped because a text character is
        // taller than it is wide.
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
        return pixels;
    }

    // Judges the drawn pixels against the reference. The margin is in pixels: a larger one
    // forgives blurrier edges but leaves fewer pixels to judge.
    Comparison Compare(const ShadowScene& scene, const std::vector<uint8_t>& pixels, float margin)
    {
        Comparison out;
        for (int y = 0; y < kShadowTargetSize; ++y)
            for (int x = 0; x < kShadowTargetSize; ++x)
            {
                const uint8_t* p = m_Gles.Pixel(pixels, x, y);
                // Low red rules out the fully red caster. The green limits lie inside those for
                // full shadow (below 16) and full light (above 240), so small rounding errors do
                // not pass for penumbra.
                if (p[0] < 128 && p[1] > 30 && p[1] < 225)
                    ++out.intermediate;
                if (p[0] < 16 && p[1] < 16)
                    ++out.dark;
                const Expect e = ReferencePixel(scene, x, y, margin);
                // Must come after the two image counts above, which need the edge pixels that are
                // dropped here.
                if (e == Expect::kUnknown)
                    continue;
                ++out.compared;
                bool ok = false;
                switch (e)
                {
                case Expect::kCaster:
                    // The shipped shaders shade the square's face at the sun's 0.35 ambient floor.
                    ok = (scene.shippedCaster != nullptr ? p[0] > 60 : p[0] > 240) && p[1] < 16;
                    break;
                case Expect::kLit:
                    ok = p[0] < 16 && p[1] > 240;
                    break;
                case Expect::kShadowed:
                    ++out.shadowed;
                    ok = p[0] < 16 && p[1] < 16;
                    break;
                // Cannot be reached after the continue above; it keeps the switch complete for all
                // values of Expect.
                case Expect::kUnknown:
                    break;
                }
                if (!ok)
                {
                    ++out.mismatched;
                    if (std::getenv("ZZ_DUMP_PIXELS") != nullptr)
                        std::printf("mismatch %d,%d class %d rgb %d %d %d\n", x, y, int(e), p[0], p[1], p[2]);
                }
            }
        return out;
    }

    // Passes if at most one in a hundred judged pixels differs. The division is by whole numbers:
    // 3250 compared pixels allow 32, fewer than 100 allow none.
    void ExpectMatchesReference(const ShadowScene& scene, float margin)
    {
        const std::vector<uint8_t> pixels = Render(scene);
        const Comparison c = Compare(scene, pixels, margin);
        // Without this check a scene whose reference lost its shadow could pass on lit wall alone.
        // With the directional light a margin of 1 leaves 7 by 10 shadowed pixels and a margin of
        // 2 leaves 5 by 8.
        EXPECT_GT(c.shadowed, 20) << "the reference holds too few shadowed pixels to judge";
        EXPECT_LE(c.mismatched, c.compared / 100) << c.mismatched << " of " << c.compared << " pixels differ";
    }

    Context m_Gles;
    // Set by each Render call, so it tells only about the latest scene.
    bool m_UsedHdr = false;
};

using ShadowGLContexts = testing::Types<GLES30TestContext, GLES20TestContext>;
TYPED_TEST_SUITE(ShadowGLTest, ShadowGLContexts);

// Neither the cascade count nor the fit enters the trace, so all six combinations must give the
// same picture within the tolerance.
TYPED_TEST(ShadowGLTest, DirectionalLightShadowMatchesTheReferenceWithOneTwoAndFourCascades)
{
    for (int cascades : {1, 2, 4})
        for (int projection : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << cascades << " cascades, fit " << projection);
            ShadowScene scene;
            scene.cascades = cascades;
            scene.projection = projection;
            this->ExpectMatchesReference(scene, 1.0F);
        }
}

TYPED_TEST(ShadowGLTest, SpotAndPointLightShadowsMatchTheReference)
{
    for (int type : {kLightSpot, kLightPoint})
    {
        SCOPED_TRACE(testing::Message() << "light type " << type);
        ShadowScene scene;
        scene.lightType = type;
        // The spot map's texels reach about two pixels at the wall's far edge.
        this->ExpectMatchesReference(scene, 2.0F);
    }
}

TYPED_TEST(ShadowGLTest, SoftShadowsMatchTheReferenceAwayFromEdgesAndSoftenThem)
{
    for (const ShadowScene& hard : ScenesOnPaths({kRenderPathForward, kRenderPathLightPrePass}))
    {
        SCOPED_TRACE(Describe(hard));
        // The hard and the soft image are compared with the same margin and geometry, so the
        // counts differ only through the softening.
        const Comparison sharp = this->Compare(hard, this->Render(hard), 2.5F);
        ShadowScene soft = hard;
        soft.shadowType = 2;
        const Comparison blurred = this->Compare(soft, this->Render(soft), 2.5F);
        // The limit is lower than in ExpectMatchesReference because the wide margin eats into the
        // shadow: for the directional light 2.5 pixels leave 4 by 8 = 32.
        EXPECT_GT(blurred.shadowed, 10);
        EXPECT_LE(blurred.mismatched, blurred.compared / 100) << blurred.mismatched << " of " << blurred.compared;
        if (hard.renderingPath == kRenderPathForward)
            EXPECT_GT(blurred.intermediate, sharp.intermediate) << "soft shadows have no wider penumbra";
        else
            // The light buffer holds the shadowed light, several times what saturates the
            // wall: a partly lit edge pixel shows lit, so softening shrinks the dark area.
            EXPECT_LT(blurred.dark, sharp.dark) << "soft shadows leave the shadow's edge as dark";
    }
}

TYPED_TEST(ShadowGLTest, RotatedBlurSoftensDirectionalShadowsOtherwiseThanThePlainBlur)
{
    // Taken by value because the shadow type is changed below.
    for (ShadowScene plain : ScenesOnPaths({kRenderPathForward, kRenderPathLightPrePass}))
    {
        // Leaves one scene per path: the screen-space blur being swapped serves the directional
        // light's collected shadows.
        if (plain.lightType != kLightDirectional)
            continue;
        SCOPED_TRACE(Describe(plain));
        plain.shadowType = 2;
        const std::vector<uint8_t> plainPixels = this->Render(plain);
        ShadowScene rotated = plain;
        rotated.rotatedBlur = true;
        const std::vector<uint8_t> rotatedPixels = this->Render(rotated);
        const Comparison c = this->Compare(rotated, rotatedPixels, 2.5F);
        EXPECT_GT(c.shadowed, 10);
        EXPECT_LE(c.mismatched, c.compared / 100) << c.mismatched << " of " << c.compared;
        // The two scenes differ in the rotatedBlur flag alone, so equal images would mean that
        // registering the second blur had no effect. The reference check cannot show this, as it
        // skips the edges where the blurs differ.
        EXPECT_NE(plainPixels, rotatedPixels) << "the rotated blur was not used";
    }
}

TYPED_TEST(ShadowGLTest, LightPrePassPathDrawsTheSameShadowsAsTheReferenceWithLdrAndHdrLightBuffers)
{
    for (bool hdr : {false, true})
        for (ShadowScene scene : ScenesOnPaths({kRenderPathLightPrePass}))
        {
            scene.hdr = hdr;
            SCOPED_TRACE(Describe(scene));
            this->ExpectMatchesReference(scene, 2.0F);
            // Guards against a fallback that would still match the reference: the light buffer
            // format under test depends on what the camera really used. ExpectMatchesReference has
            // just rendered this scene, so the member is current.
            EXPECT_EQ(hdr, this->m_UsedHdr) << "the camera's HDR use";
        }
}

TYPED_TEST(ShadowGLTest, ObjectsShadedByTheShippedShadersCastShadowsInTheForwardAndPrePassLoops)
{
    for (ShadowScene scene : ScenesOnPaths({kRenderPathForward, kRenderPathLightPrePass}))
        for (const char* shader : {"Diffuse.shader", "TreeMesh.shader"})
        {
            // Render builds the path from this file name; setting it also relaxes the red limit in
            // Compare, as these shaders light the square's face instead of filling it with plain
            // red.
            scene.shippedCaster = shader;
            SCOPED_TRACE(Describe(scene) << ", " << shader);
            this->ExpectMatchesReference(scene, 2.0F);
        }
}

TYPED_TEST(ShadowGLTest, TreeLeavesCutAwayByTheAlphaCutOffCastNoShadow)
{
    for (ShadowScene scene : ScenesOnPaths({kRenderPathForward}))
    {
        scene.shippedCaster = "TreeMesh.shader";
        scene.casterAlpha = 0.1F;
        SCOPED_TRACE(Describe(scene));
        const Comparison c = this->Compare(scene, this->Render(scene), 1.0F);
        EXPECT_GT(c.compared, 3000);
        EXPECT_EQ(0, c.dark);
        EXPECT_LE(c.mismatched, c.compared / 100) << c.mismatched << " of " << c.compared << " pixels differ";
    }
}

TYPED_TEST(ShadowGLTest, VertexLitPathLightsTheSameSceneWithoutShadows)
{
    ShadowScene scene;
    scene.renderingPath = kRenderPathVertexLit;
    // Makes the trace return lit where the caster would block the light, so a shadow drawn on this
    // path would show up as mismatched pixels.
    scene.shadowsDrawn = false;
    const Comparison c = this->Compare(scene, this->Render(scene), 1.0F);
    EXPECT_GT(c.compared, 1000);
    // Checks the reference, not the image: it holds no shadowed class once shadowsDrawn is off.
    // The image itself is judged by the mismatch count below.
    EXPECT_EQ(0, c.shadowed);
    EXPECT_LE(c.mismatched, c.compared / 100) << c.mismatched << " of " << c.compared << " pixels differ";
}
