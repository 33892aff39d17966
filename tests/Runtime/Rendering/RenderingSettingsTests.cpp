// The rendering settings managers: render settings (fog, ambient, textures it publishes),
// lightmap settings (table limit, texture identifiers), graphics settings and scene
// settings with their occlusion data, each through its serialized form.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "platform/umbra/OcclusionKit.h"
#include "tests/Runtime/Rendering/RenderingTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Answers the colour space query with linear. It is a plain function because the query is
// installed by address; UseLinearSpace installs it together with the capability answer below.
bool SettingsLinearSpace(int* out)
{
    *out = kColorSpaceLinear;
    return true;
}

bool SettingsCapable()
{
    return true;
}

// Lives outside the fixture because the hook takes no argument through which it could reach a test
// object. A test must zero it before counting.
int s_LightRefreshes = 0;
void CountLightRefresh()
{
    ++s_LightRefreshes;
}

std::vector<std::string> TopLevel(const std::vector<std::string>& lines)
{
    std::vector<std::string> top;
    for (const std::string& line : lines)
        if (line[0] != ' ')
            top.push_back(line);
    return top;
}

// Builds a block in two passes: the first call has no buffer and yields the size, the second fills
// a buffer of that size. The IDs are copied to a vector to get a pointer to them. An ID's position
// in the list is the object's index in the block, so {1, 0} gives object 0 the user ID 1.
std::vector<uint8_t> OcclusionBlock(std::initializer_list<int32_t> userIDs)
{
    std::vector<int32_t> ids(userIDs);
    std::vector<uint8_t> block(occlusion_kit::WriteBlock(ids.data(), int(ids.size()), nullptr, 0));
    occlusion_kit::WriteBlock(ids.data(), int(ids.size()), block.data(), block.size());
    return block;
}
} // namespace

// Gives each test its own capabilities, device and objects. The colour space functions, the light
// hooks and the scene settings manager are global, so they would outlast a test; the destructor
// puts them back.
class RenderingSettingsTest : public testing::Test
{
protected:
    // Runs even when an ASSERT leaves a test early. Its body comes before the members are
    // destroyed, so the manager pointer is cleared while the object it names still exists, and no
    // later test meets a dangling one.
    ~RenderingSettingsTest() override
    {
        SetPlayerSettingsColorSpaceFunc(nullptr);
        SetColorSpaceCapabilityFunc(nullptr);
        RenderSettings::GetLightHooks() = RenderSettings::LightHooks();
        SetManagerInContext(ManagerContext::kSceneSettings, nullptr);
    }
    // Takes effect at the next ApplyFog or SetupAmbient, which convert colours when they are
    // called. Values already sent to the device stay as they are.
    static void UseLinearSpace()
    {
        SetPlayerSettingsColorSpaceFunc(&SettingsLinearSpace);
        SetColorSpaceCapabilityFunc(&SettingsCapable);
    }
    // Returns a reference into the device's current values, so read it after the call that should
    // have changed them.
    const BuiltinVector& Builtin(int index) { return GetGfxDevice().GetBuiltinParamValues().Vec(index); }

    ScopedRenderCaps m_Caps;
    ScopedRenderTargetDevice m_Device;
    TestObjectScope m_Objects;
};

TEST_F(RenderingSettingsTest, FogReachesTheDeviceBuiltinsAndTheCurrentFogMode)
{
    RenderSettings* settings = m_Objects.Make<RenderSettings>();
    // With fog off the device still gets values, chosen so that no fog shows: start 10000, end
    // 20000 and density 0.
    settings->ApplyFog();
    EXPECT_EQ(0, GetCurrentFogMode());
    EXPECT_EQ(10000.0F, Builtin(kShaderVecFogStart).w);
    EXPECT_EQ(20000.0F, Builtin(kShaderVecFogEnd).x);
    EXPECT_EQ(0.0F, Builtin(kShaderVecFogDensity).y);
    EXPECT_EQ(0.5F, Builtin(kShaderVecFogColor).x);

    settings->SetUseFog(true);
    settings->SetFogMode(kFogLinear);
    settings->SetLinearFogStart(5.0F);
    settings->SetLinearFogEnd(50.0F);
    settings->SetFogDensity(0.25F);
    // One component for each branch of the conversion: 1.5 is above 1 and uses a bare power, 0.02
    // is small and is divided by 12.92 to about 0.00155, and 0.5 takes the usual curve to about
    // 0.214. Alpha is not a colour and stays 0.7.
    settings->SetFogColor(ColorRGBAf(1.5F, 0.02F, 0.5F, 0.7F));
    UseLinearSpace();
    settings->ApplyFog();
    EXPECT_EQ(kFogLinear, GetCurrentFogMode());
    // Start, end and density are read from other components than in the fog-off part, so a value
    // written to only one of them would show.
    EXPECT_EQ(5.0F, Builtin(kShaderVecFogStart).z);
    EXPECT_EQ(50.0F, Builtin(kShaderVecFogEnd).y);
    EXPECT_EQ(0.25F, Builtin(kShaderVecFogDensity).x);
    const BuiltinVector& color = Builtin(kShaderVecFogColor);
    EXPECT_FLOAT_EQ(std::pow(1.5F, 2.4F), color.x);
    EXPECT_FLOAT_EQ(0.02F / 12.92F, color.y);
    EXPECT_FLOAT_EQ(std::pow((0.5F + 0.055F) / 1.055F, 2.4F), color.z);
    EXPECT_EQ(0.7F, color.w);
    // The current fog mode is global, so it is switched off again before the next test starts.
    settings->SetUseFog(false);
    settings->ApplyFog();
}

TEST_F(RenderingSettingsTest, FogFactorIsExponentialSquaredOnlyWithFogOn)
{
    RenderSettings* settings = m_Objects.Make<RenderSettings>();
    // Without fog the factor is 0 at any distance, meaning nothing is fogged.
    EXPECT_EQ(0.0F, settings->CalcFogFactor(100.0F));
    settings->SetUseFog(true);
    // The linear mode is set to show that it has no influence here. The default density of 0.01
    // times a distance of 100 is 1, so the factor is 1 - exp(-1), about 0.632.
    settings->SetFogMode(kFogLinear);
    EXPECT_FLOAT_EQ(1.0F - std::exp(-1.0F), settings->CalcFogFactor(100.0F));
}

TEST_F(RenderingSettingsTest, AmbientIsLinearisedInLinearSpaceAndHalved)
{
    RenderSettings* settings = m_Objects.Make<RenderSettings>();
    settings->SetupAmbient();
    // The default ambient of 0.2 arrives as 0.1, and its alpha of 1 as 0.5: all four components
    // are halved.
    EXPECT_FLOAT_EQ(0.1F, m_Device.Device().ambient[0]);
    EXPECT_FLOAT_EQ(0.5F, m_Device.Device().ambient[3]);

    settings->SetAmbientLight(ColorRGBAf(1.5F, 0.02F, 0.0F, 1.0F));
    // The getter returns the colour as set, neither halved nor converted.
    EXPECT_EQ(1.5F, settings->GetAmbientLight().r);
    // Setting the colour does not touch the device; the old 0.1 stays until SetupAmbient runs.
    EXPECT_FLOAT_EQ(0.1F, m_Device.Device().ambient[0]);
    UseLinearSpace();
    settings->SetupAmbient();
    // Conversion comes first and halving second: 1.5 to the power 2.4 is about 2.646, then 1.323.
    // The curve is not linear, so the other order would give a different result. Alpha is halved
    // without conversion.
    EXPECT_FLOAT_EQ(std::pow(1.5F, 2.4F) * 0.5F, m_Device.Device().ambient[0]);
    EXPECT_FLOAT_EQ(0.02F / 12.92F * 0.5F, m_Device.Device().ambient[1]);
    EXPECT_FLOAT_EQ(0.5F, m_Device.Device().ambient[3]);
}

TEST_F(RenderingSettingsTest, AwakePublishesTexturesAndRefreshesLightsUnlessAsked)
{
    RenderSettings::GetLightHooks().refreshHalosAndFlares = &CountLightRefresh;
    // Reset here because the counter is shared by the whole program run.
    s_LightRefreshes = 0;
    RenderSettings* settings = m_Objects.Make<RenderSettings>();
    Texture2D* halo = m_Objects.Make<Texture2D>();
    settings->SetHaloTexture(halo);
    // Loading from disk and threaded loading leave the lights alone; only the awake after a copy
    // refreshes them, and it does so once.
    settings->AwakeFromLoad(AwakeFromLoadMode(kAwakeLoadedFromDisk));
    EXPECT_EQ(0, s_LightRefreshes);
    settings->AwakeFromLoad(kAwakeLoadedThreaded);
    EXPECT_EQ(0, s_LightRefreshes);
    settings->AwakeFromLoad(kAwakeAfterCopy);
    EXPECT_EQ(1, s_LightRefreshes);

    // The halo reaches shaders through the global property sheet, under a fixed property name.
    ShaderLang::PropertySheet* global = ShaderLang::GetGlobalProperties();
    ASSERT_NE(nullptr, global);
    const ShaderLang::TexEnv* env = global->FindTexEnv(PropertyNameToID("_HaloFalloff"));
    ASSERT_NE(nullptr, env);
    // The entry follows the texture object itself, not just an identifier taken when it was
    // published.
    EXPECT_EQ(halo, env->GetFollowedTexture());
}

TEST_F(RenderingSettingsTest, ConsistencyClampsAndResetRestoresDefaults)
{
    RenderSettings* settings = m_Objects.Make<RenderSettings>();
    // One value above its range and one below: density is cut to 1 and halo strength raised to 0.
    settings->SetFogDensity(3.0F);
    settings->SetHaloStrength(-1.0F);
    settings->CheckConsistency();
    EXPECT_EQ(1.0F, settings->GetFogDensity());
    EXPECT_EQ(0.0F, settings->GetHaloStrength());
    // Reset brings back the defaults, not the clamped values, so density ends at 0.01 rather than
    // 1.
    settings->Reset();
    EXPECT_EQ(0.01F, settings->GetFogDensity());
    EXPECT_EQ(0.5F, settings->GetHaloStrength());
    EXPECT_EQ(kFogExp2, settings->GetFogMode());
    EXPECT_EQ(ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F), settings->GetAmbientLight());
    EXPECT_EQ(nullptr, settings->GetSpotCookie());
    Texture2D* cookie = m_Objects.Make<Texture2D>();
    settings->SetSpotCookie(cookie);
    EXPECT_EQ(cookie, settings->GetSpotCookie());
}

TEST_F(RenderingSettingsTest, RenderSettingsSerializedFormRoundTrips)
{
    RenderSettings* settings = m_Objects.Make<RenderSettings>();
    settings->SetUseFog(true);
    settings->SetFogColor(ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    settings->SetFogMode(kFogExp);
    settings->SetFlareFadeSpeed(7.0F);
    Texture2D* halo = m_Objects.Make<Texture2D>();
    settings->SetHaloTexture(halo);
    // The sizes add up to 88 bytes. The four fog values are the mode, the density, and the linear
    // start and end; each object reference takes 8 bytes.
    const std::vector<uint8_t> bytes = WriteObjectBytes(*settings);
    // bool + padding, colour, 4 fog values, colour, material reference, 3 floats, 2 references.
    ASSERT_EQ(4u + 16u + 16u + 16u + 8u + 12u + 16u, bytes.size());
    EXPECT_EQ(1, bytes[0]);
    float fogColor[4];
    // Offset 4 skips the fog flag and its three padding bytes. Copying avoids reading floats
    // through a byte pointer.
    std::memcpy(fogColor, bytes.data() + 4, sizeof(fogColor));
    EXPECT_EQ(0.3F, fogColor[2]);

    RenderSettings* copy = m_Objects.Make<RenderSettings>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_TRUE(copy->GetUseFog());
    EXPECT_EQ(kFogExp, copy->GetFogMode());
    EXPECT_EQ(ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F), copy->GetFogColor());
    EXPECT_EQ(7.0F, copy->GetFlareFadeSpeed());
    EXPECT_EQ(halo, copy->GetHaloTexture());
    // A second write that matches byte for byte also covers the fields not compared above.
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));

    // The extra argument of the description call appends a number after the slash, and it is
    // compared too: 2048 for the first eight fields, 0 for the last five. The order of the entries
    // is the order in the stored data.
    const std::vector<std::string> expected = {
        "m_Fog:bool/2048",           "m_FogColor:ColorRGBA/2048",       "m_FogMode:int/2048",
        "m_FogDensity:float/2048",   "m_LinearFogStart:float/2048",     "m_LinearFogEnd:float/2048",
        "m_AmbientLight:ColorRGBA/2048", "m_SkyboxMaterial:PPtr<Material>/2048", "m_HaloStrength:float/0",
        "m_FlareStrength:float/0",   "m_FlareFadeSpeed:float/0",        "m_HaloTexture:PPtr<Texture2D>/0",
        "m_SpotCookie:PPtr<Texture2D>/0"};
    EXPECT_EQ(expected, TopLevel(DescribeTypeTreeNodes(*settings, true)));
}

TEST_F(RenderingSettingsTest, LightAttenuationFadesToZeroAtTheRange)
{
    struct Case
    {
        float x, expected;
    };
    // The curve is 1 / (1 + 25x): at 0.2 that is 1 / (1 + 5), a sixth. At 0.82 it would be 1 /
    // 21.5, about 0.047, but only half of that is expected, so the fade to zero has begun before
    // the range is reached. From 1 on the result is exactly 0 instead of the curve's 1 / 26.
    const Case cases[] = {
        {0.0F, 1.0F},
        {0.2F, 1.0F / 6.0F},
        {0.82F, (1.0F / (1.0F + 25.0F * 0.82F)) * 0.5F},
        {1.0F, 0.0F},
        {1.5F, 0.0F},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, LightAttenuateNormalized(c.x), 1e-5F) << c.x;
    // 25 / (10 * 10) is 0.25, the same 25 as in the curve above, spread over the squared range.
    EXPECT_FLOAT_EQ(0.25F, LightAttenuationCoefficient(10.0F));
}

TEST_F(RenderingSettingsTest, AppendingLightmapsStopsAtTheLimit)
{
    LightmapSettings* settings = m_Objects.Make<LightmapSettings>();
    // Starts four below the limit of 254, so an append of ten can be met only in part.
    settings->SetLightmaps(std::vector<LightmapData>(250));
    {
        LogCapture log;
        // An append that does not fit is cut, not refused: 250 + 4 reaches 254 and the other six
        // entries are dropped.
        settings->AppendLightmaps(std::vector<LightmapData>(10));
        EXPECT_TRUE(log.Contains("Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. "
                                 "Appending only 4 lightmaps. Objects that use lightmaps past that limit won't get "
                                 "proper lightmaps."));
    }
    EXPECT_EQ(254u, settings->GetLightmaps().size());
    // The texture identifier table must grow with the lightmaps, or a lookup by lightmap index
    // would run past its end.
    EXPECT_EQ(254, settings->GetLightmapTextureIDCount());
    LogCapture log;
    // On a full table the same message reports 0 appended and the size stays put.
    settings->AppendLightmaps(std::vector<LightmapData>(1));
    EXPECT_TRUE(log.Contains("Can't append 1 lightmaps, since that would exceed the 254 lightmaps limit. Appending "
                             "only 0 lightmaps."));
    EXPECT_EQ(254u, settings->GetLightmaps().size());
}

TEST_F(RenderingSettingsTest, LightmapTextureIDsFollowTheTable)
{
    LightmapSettings* settings = m_Objects.Make<LightmapSettings>();
    Texture2D* indirect = m_Objects.Make<Texture2D>();
    Texture2D* third = m_Objects.Make<Texture2D>();
    LightmapData entry;
    entry.m_IndirectLightmap = indirect;
    entry.m_ThirdLightmap = third;
    settings->AppendLightmaps({entry});
    // Counts entries, not identifiers: each entry takes three in a row.
    ASSERT_EQ(1, settings->GetLightmapTextureIDCount());
    const TextureID* ids = settings->GetLightmapTextureIDs();
    // The order is lightmap, indirect, third. The first texture was not set and gives 0, so an
    // unset texture keeps its place and the others do not shift.
    EXPECT_EQ(0u, ids[0]);
    EXPECT_EQ(indirect->GetTextureID(), ids[1]);
    EXPECT_EQ(third->GetTextureID(), ids[2]);

    struct Case
    {
        int mode;
        bool forward, expected;
    };
    // The forward option counts only in mode 1. In modes 0 and 2 it reads as false although it was
    // switched on.
    const Case cases[] = {{1, true, true}, {1, false, false}, {0, true, false}, {2, true, false}};
    for (const Case& c : cases)
    {
        settings->SetLightmapsMode(c.mode);
        settings->SetUseDualLightmapsInForward(c.forward);
        EXPECT_EQ(c.expected, settings->UseDualLightmapsInForward()) << c.mode << " " << c.forward;
    }
}

TEST_F(RenderingSettingsTest, LightmapSettingsSerializedFormKeepsTwoTexturesPerEntry)
{
    LightmapSettings* settings = m_Objects.Make<LightmapSettings>();
    Texture2D* lightmap = m_Objects.Make<Texture2D>();
    LightmapData entry;
    entry.m_Lightmap = lightmap;
    // Set so that its loss can be seen: the third texture is not stored, and the copy reads null
    // for it.
    entry.m_ThirdLightmap = lightmap;
    // The second entry is empty and must still be stored, since objects refer to lightmaps by
    // position.
    settings->SetLightmaps({entry, LightmapData()});
    settings->SetLightmapsMode(0);
    settings->SetBakedColorSpace(1);
    settings->SetUseDualLightmapsInForward(true);
    settings->SetLightProbesInstanceID(1234);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*settings);
    // Probes reference, count + 2 x 2 references, mode, colour space, bool + padding.
    ASSERT_EQ(8u + 4u + 32u + 4u + 4u + 4u, bytes.size());

    LightmapSettings* copy = m_Objects.Make<LightmapSettings>();
    ReadObjectBytes(*copy, bytes);
    // The identifiers are derived data and not part of the stored bytes, so the copy is woken
    // before they are read.
    copy->AwakeFromLoad(kAwakeLoadedFromDisk);
    ASSERT_EQ(2u, copy->GetLightmaps().size());
    EXPECT_EQ(lightmap, copy->GetLightmaps()[0].m_Lightmap.Get());
    EXPECT_TRUE(copy->GetLightmaps()[0].m_ThirdLightmap.IsNull());
    EXPECT_EQ(lightmap->GetTextureID(), copy->GetLightmapTextureIDs()[0]);
    EXPECT_EQ(0, copy->GetLightmapsMode());
    EXPECT_EQ(1, copy->GetBakedColorSpace());
    EXPECT_TRUE(copy->GetUseDualLightmapsInForward());
    // No object has the ID 1234. The reference keeps its number through the round trip, while
    // looking it up gives null.
    EXPECT_EQ(1234, copy->GetLightProbesInstanceID());
    EXPECT_EQ(nullptr, copy->GetLightProbes());
    EXPECT_EQ((std::vector<std::string>{"m_LightProbes:PPtr<LightProbes>", "m_Lightmaps:vector",
                                        "m_LightmapsMode:int", "m_BakedColorSpace:int",
                                        "m_UseDualLightmapsInForward:bool"}),
              TopLevel(DescribeTypeTreeNodes(*settings)));
}

TEST_F(RenderingSettingsTest, GraphicsSettingsRoundTripAndOwnTheRenderManager)
{
    GraphicsSettings* settings = m_Objects.Make<GraphicsSettings>();
    Shader* shader = m_Objects.Make<Shader>();
    settings->GetAlwaysIncludedShaders().push_back(shader);
    GraphicsSettings* copy = m_Objects.Make<GraphicsSettings>();
    ReadObjectBytes(*copy, WriteObjectBytes(*settings));
    ASSERT_EQ(1u, copy->GetAlwaysIncludedShaders().size());
    // Shaders are matched by instance ID, so the copy recognises the same shader object after
    // loading.
    EXPECT_TRUE(copy->IsAlwaysIncludedShader(shader->GetInstanceID()));
    EXPECT_EQ((std::vector<std::string>{"m_AlwaysIncludedShaders:vector"}), TopLevel(DescribeTypeTreeNodes(*settings)));

    // Static so that the two lambdas below can reach the counters without capturing anything.
    static int created = 0;
    static int destroyed = 0;
    // The hooks must be in place before InitializeClass, which runs the first one; CleanupClass
    // runs the second.
    GraphicsSettings::GetRenderManagerLifetime() = {[] { ++created; }, [] { ++destroyed; }};
    GraphicsSettings::InitializeClass();
    GraphicsSettings::CleanupClass();
    EXPECT_EQ(1, created);
    EXPECT_EQ(1, destroyed);
    // Cleared because the hooks are global: a later initialisation would otherwise still run these
    // lambdas.
    GraphicsSettings::GetRenderManagerLifetime() = {};
}

TEST_F(RenderingSettingsTest, SceneWithoutBakedDataLoadsAndSavesEmpty)
{
    SceneSettings* settings = m_Objects.Make<SceneSettings>();
    const std::vector<uint8_t> bytes = WriteObjectBytes(*settings);
    // Three empty arrays, each stored as nothing but a 4-byte count of 0.
    EXPECT_EQ(std::vector<uint8_t>(12, 0), bytes);
    SceneSettings* copy = m_Objects.Make<SceneSettings>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(nullptr, copy->GetOcclusionData());
    EXPECT_TRUE(copy->GetPVSObjects().empty());
    EXPECT_EQ((std::vector<std::string>{"m_PVSData:vector", "m_PVSObjectsArray:vector", "m_PVSPortalsArray:vector"}),
              TopLevel(DescribeTypeTreeNodes(*settings)));
}

TEST_F(RenderingSettingsTest, OcclusionBlockRoundTripsAndOrdersTheScene)
{
    SceneSettings* settings = m_Objects.Make<SceneSettings>();
    // The user IDs are swapped against the indexes, so that object 0 carries ID 1 and mixing up
    // the two would show.
    const std::vector<uint8_t> block = OcclusionBlock({1, 0});
    settings->SetOcclusionBlock(block.data(), block.size());
    // Two scene objects to go with the two objects in the block.
    settings->GetPVSObjects().resize(2);
    settings->GetPVSObjects()[0].instanceID = 77;
    settings->GetPVSPortals().resize(1);
    settings->GetPVSPortals()[0].instanceID = 99;
    const std::vector<uint8_t> bytes = WriteObjectBytes(*settings);

    SceneSettings* copy = m_Objects.Make<SceneSettings>();
    ReadObjectBytes(*copy, bytes);
    ASSERT_NE(nullptr, copy->GetOcclusionData());
    EXPECT_EQ(2, occlusion_kit::GetObjectCount(copy->GetOcclusionData()));
    EXPECT_EQ(1, occlusion_kit::GetObjectUserID(copy->GetOcclusionData(), 0));
    EXPECT_EQ(77, copy->GetPVSObjects()[0].instanceID);
    EXPECT_EQ(99, copy->GetPVSPortals()[0].instanceID);
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));

    // The scene reads the live settings' data and drops it before the data goes away.
    RendererScene* scene = GetRendererScenePtr();
    ASSERT_NE(nullptr, scene);
    // The copy must be the current manager before it wakes, because the scene takes its data from
    // the live settings.
    SetManagerInContext(ManagerContext::kSceneSettings, copy);
    copy->AwakeFromLoad(kAwakeLoadedFromDisk);
    scene->RebuildIfNeeded();
    EXPECT_EQ(copy->GetOcclusionData(), scene->GetOcclusionData());
    // Loading again replaces the occlusion data. The scene must let go of the old data at once and
    // picks up the new data only at its next rebuild; keeping the old pointer would leave it
    // reading released memory.
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(nullptr, scene->GetOcclusionData());
    scene->RebuildIfNeeded();
    EXPECT_EQ(copy->GetOcclusionData(), scene->GetOcclusionData());
    SetManagerInContext(ManagerContext::kSceneSettings, nullptr);
    // Taken out of the test scope first, so that the scope does not handle the object a second
    // time after it has been unregistered here.
    m_Objects.Forget(copy->GetInstanceID());
    Object::UnregisterObject(copy);
    // Only the scene may be used from here on, not the copy.
    EXPECT_EQ(nullptr, scene->GetOcclusionData());
}

TEST_F(RenderingSettingsTest, DeprecatedOrUnreadableBlocksLeaveNoOcclusionData)
{
    SceneSettings* settings = m_Objects.Make<SceneSettings>();
    std::vector<uint8_t> old = OcclusionBlock({0});
    old[4] = 0; // version 0
    {
        LogCapture log;
        // An old version is the one case here with a message expected, since baking again cures
        // it.
        settings->SetOcclusionBlock(old.data(), old.size());
        EXPECT_TRUE(log.Contains("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion "
                                 "culling data."));
    }
    EXPECT_EQ(nullptr, settings->GetOcclusionData());

    // Bytes without a valid header must be turned down without being read any further.
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    settings->SetOcclusionBlock(junk, sizeof(junk));
    EXPECT_EQ(nullptr, settings->GetOcclusionData());
    std::vector<uint8_t> overlong = OcclusionBlock({0});
    // The block was built for one object but now claims 200. The count has to be checked against
    // the block's real size, or reading the objects would run past its end.
    overlong[8] = 200; // more objects than the block holds
    settings->SetOcclusionBlock(overlong.data(), overlong.size());
    EXPECT_EQ(nullptr, settings->GetOcclusionData());
}
