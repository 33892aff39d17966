// Shadow fade values, cascade splits, the shadow keyword switches and the shadow checks
// against the quality level and the capability record.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/Rendering/ShadowSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Gives each test its own quality settings and capability record. Members are destroyed in reverse
// order, so the objects go before the capabilities are reset.
class ShadowSettingsTest : public testing::Test
{
protected:
    ShadowSettingsTest()
    {
        m_Quality = m_Objects.Make<QualitySettings>();
        // The shadow functions take no quality settings as an argument, so the object is put into
        // the manager context for them to find.
        SetManagerInContext(ManagerContext::kQualitySettings, m_Quality);
        Use(QualitySetting());
        GlobalShaderKeywords().Reset();
    }
    ~ShadowSettingsTest() override
    {
        // The destructor body runs before the members are destroyed, so the context lets go of the
        // quality object before m_Objects does.
        SetManagerInContext(ManagerContext::kQualitySettings, nullptr);
        GlobalShaderKeywords().Reset();
    }
    // Replaces the whole list of levels with this single one and selects index 0.
    void Use(QualitySetting level) { m_Quality->SetQualitySettingsForLoading({level}, 0); }
    static QualitySetting Level(int shadows, int projection, float distance)
    {
        QualitySetting level;
        level.shadows = shadows;
        level.shadowProjection = projection;
        level.shadowDistance = distance;
        return level;
    }
    // The shadow keywords that are on, in registration order.
    static std::string OnKeywords()
    {
        // Joining the names into one string lets a single comparison catch a keyword that is
        // missing as well as one that is on by mistake.
        std::string on;
        for (int k = 0; k < kShadowKeywordCount; ++k)
            if (GlobalShaderKeywords().IsEnabled(GetShadowKeywordIndex(ShadowKeyword(k))))
                on += std::string(on.empty() ? "" : " ") + GetShaderKeywordName(GetShadowKeywordIndex(ShadowKeyword(k)));
        return on;
    }

    ScopedRenderCaps m_Caps;
    TestObjectScope m_Objects;
    QualitySettings* m_Quality = nullptr;
};

TEST_F(ShadowSettingsTest, CascadeSplitsForOneTwoAndFourCascades)
{
    // Four cascades have five boundaries, counting the near and the far end.
    float distances[5];
    float fractions[5];
    CalculateCascadeSplits(1.0F, 31.0F, 1, distances, fractions);
    EXPECT_EQ(1.0F, distances[0]);
    EXPECT_EQ(31.0F, distances[1]);
    EXPECT_EQ(1.0F, fractions[1]);
    CalculateCascadeSplits(1.0F, 31.0F, 2, distances, fractions);
    // Each cascade is twice as long as the one before. With two, the first takes 1 of 3 parts, so
    // the split lies at 1 + 30 / 3 = 11.
    EXPECT_FLOAT_EQ(1.0F / 3.0F, fractions[1]);
    EXPECT_FLOAT_EQ(11.0F, distances[1]);
    EXPECT_EQ(31.0F, distances[2]);
    CalculateCascadeSplits(1.0F, 31.0F, 4, distances, fractions);
    // The lengths 1, 2, 4 and 8 add up to 15, which puts the boundaries at 1/15, 3/15, 7/15 and 1.
    const float expected[] = {0.0F, 0.0666667F, 0.2F, 0.4666667F, 1.0F};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(expected[i], fractions[i], 1e-6F) << i;
        EXPECT_NEAR(1.0F + 30.0F * expected[i], distances[i], 1e-5F) << i;
    }
}

TEST_F(ShadowSettingsTest, FadeValuesWithAndWithoutSphereFitting)
{
    ShadowCameraParams camera;
    camera.position = Vector3f(1.0F, 2.0F, 3.0F);
    camera.forward = Vector3f(0.0F, 0.0F, 1.0F);
    camera.farClip = 100.0F;
    camera.fieldOfView = 60.0F;
    Vector4f data;
    Vector4f sphere;

    // The distance of 50 is below the far clip of 100, so y is 100 / 50 = 2. The fade takes the
    // last fifth, 10 units: z is 1 / 10 and w is -(50 - 10) / 10 = -4. x is 1 - 0.25.
    Use(Level(2, 0, 50.0F));
    EXPECT_FALSE(CalculateShadowFadeParameters(camera, 0.25F, data, sphere));
    EXPECT_FLOAT_EQ(0.75F, data.x);
    EXPECT_FLOAT_EQ(2.0F, data.y);
    EXPECT_FLOAT_EQ(0.1F, data.z);
    EXPECT_FLOAT_EQ(-4.0F, data.w);
    EXPECT_EQ(0.0F, sphere.w);
    EXPECT_EQ(3.0F, sphere.z);

    // A distance of 500 is cut to the far clip of 100, which makes y equal to 1.
    Use(Level(2, 1, 500.0F));
    EXPECT_TRUE(CalculateShadowFadeParameters(camera, 1.0F, data, sphere));
    // For 60 degrees the offset is 0.4 * 2/3, about 0.267, and the radius about 73.3. The sphere's
    // centre moves forward from z = 3 to about 29.7.
    const float offset = 0.4F * (1.0F - 60.0F / 180.0F);
    const float radius = (1.0F - offset) * 100.0F;
    EXPECT_FLOAT_EQ(1.0F, data.y);
    EXPECT_FLOAT_EQ(-(radius - 20.0F) / 20.0F, data.w);
    EXPECT_FLOAT_EQ(3.0F + offset * 100.0F, sphere.z);
    EXPECT_EQ(1.0F, sphere.w);

    Use(Level(2, 0, 0.0F));
    CalculateShadowFadeParameters(camera, 0.5F, data, sphere);
    // At distance 0 the division by it gives infinity in y, while z and w still hold the finite
    // values 0 and 1.
    EXPECT_TRUE(std::isinf(data.y));
    EXPECT_EQ(0.0F, data.z);
    EXPECT_EQ(1.0F, data.w);
}

TEST_F(ShadowSettingsTest, KeywordsFollowTheLightAndTheDevice)
{
    struct Case
    {
        int lightType, shadowType, projection;
        bool screenSpace, softAllowed, nativeShadowMap, noSpotNative;
        const char* on;
    };
    // The first row shows that SHADOWS_CUBE comes without SHADOWS_NATIVE even on a device that has
    // native shadow maps. The third asks for soft shadows where they are not allowed. The last two
    // differ only in noSpotNative, and their projection of 1 adds no split spheres without screen
    // space.
    const Case cases[] = {
        {2, 2, 0, false, true, true, false, "SHADOWS_CUBE SHADOWS_SOFT"},
        {1, 1, 1, true, true, true, false, "SHADOWS_SCREEN SHADOWS_SPLIT_SPHERES SHADOWS_NATIVE"},
        {1, 2, 0, false, false, false, false, "SHADOWS_DEPTH"},
        {0, 1, 1, false, true, true, true, "SHADOWS_DEPTH"},
        {0, 1, 1, false, true, true, false, "SHADOWS_DEPTH SHADOWS_NATIVE"},
    };
    for (const Case& c : cases)
    {
        Use(Level(2, c.projection, 50.0F));
        m_Caps->hasNativeShadowMap = c.nativeShadowMap;
        m_Caps->noNativeShadowMapSpot = c.noSpotNative;
        // Every case starts from the off state, so nothing carries over from the row before, and
        // SetShadowsKeywords also has to switch SHADOWS_OFF off.
        SetNoShadowsKeywords();
        EXPECT_EQ("SHADOWS_OFF", OnKeywords());
        SetShadowsKeywords(c.lightType, c.shadowType, c.screenSpace, c.softAllowed);
        EXPECT_EQ(c.on, OnKeywords()) << c.lightType << " " << c.shadowType;
    }
}

TEST_F(ShadowSettingsTest, ShadowKeywordsHaveTheirFixedIndices)
{
    InitShadowKeywords();
    // The indices form one run starting at 5, in the order of the enum.
    for (int keyword = 0; keyword < kShadowKeywordCount; ++keyword)
        EXPECT_EQ(5 + keyword, GetShadowKeywordIndex(ShadowKeyword(keyword))) << keyword;
    EXPECT_EQ(PropertyNameToID("_ShadowProjectionParams"), GetShadowProjectionParamsID());
}

TEST_F(ShadowSettingsTest, SoftShadowsAndShadowSupport)
{
    struct Case
    {
        int shadows;
        float distance;
        bool restricted, expected;
    };
    // The first row meets every condition, and each of the others breaks exactly one: the
    // distance, the shadow level or the device restriction.
    const Case cases[] = {{2, 10.0F, false, true}, {2, 0.0F, false, false}, {1, 10.0F, false, false},
                          {2, 10.0F, true, false}};
    for (const Case& c : cases)
    {
        Use(Level(c.shadows, 1, c.distance));
        m_Caps->noSoftShadows = c.restricted;
        EXPECT_EQ(c.expected, AreSoftShadowsEnabled()) << c.shadows << " " << c.distance << " " << c.restricted;
    }

    EXPECT_TRUE(DeviceSupportsShadows());
    // Losing the depth format alone is enough to end shadow support. The fixture's capability
    // scope undoes the change.
    m_Caps->supportsRenderTextureFormat[kRTFormatDepth] = false;
    EXPECT_FALSE(DeviceSupportsShadows());
}
