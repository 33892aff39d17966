// The wind that vegetation reads: Perlin noise and the directional and spherical zones.
#include "Runtime/Rendering/PerlinNoise.h"
#include "Runtime/Rendering/WindZone.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"

#include <cmath>

// Checks the noise function against fixed values and the wind force against sums worked out by
// hand. ComputeWindForce is given only a box and a time, so a WindZone counts from its
// construction on, and each test sees the zones alive at that moment. The result carries the force
// in x, y and z and the turbulence in w.
class WindTest : public TerrainTest
{
};

TEST_F(WindTest, PerlinNoiseIsZeroOnTheLatticeAndMirrorsNegativeInputs)
{
    for (float p : {0.0F, 1.0F, 7.0F, 255.0F, 1000.0F})
        EXPECT_EQ(PerlinNoise2D(p, 2.0F * p), 0.0F);
    EXPECT_EQ(PerlinNoise2D(-2.5F, 3.25F), PerlinNoise2D(2.5F, 3.25F));
    EXPECT_EQ(PerlinNoise2D(-0.3F, -0.7F), PerlinNoise2D(0.3F, 0.7F));
    // Values of Perlin's reference improved noise at z = 0 (computed apart from the engine).
    struct Case
    {
        float x, y, expected;
    };
    // The case at 300.7 lies beyond 256, where the reference noise repeats its lattice: cell 300
    // uses the entries of cell 44.
    for (const Case& c : {Case{0.5F, 0.5F, -0.25F}, Case{2.5F, 3.25F, -0.064697265625F}, Case{10.3F, 7.9F, -0.155337579F},
                          Case{300.7F, 41.2F, -0.319466628F}})
        EXPECT_NEAR(PerlinNoise2D(c.x, c.y), c.expected, 2e-5F) << c.x << ", " << c.y;
    EXPECT_TRUE(std::isnan(PerlinNoise2D(INFINITY, 1.0F)));
}

TEST_F(WindTest, DirectionalZonesBlowAlongTheirForwardAxisWithAPulse)
{
    EXPECT_EQ(ComputeWindForce(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)), 5.0F).x, 0.0F); // no zones
    Zozez::GameObject* holder = MakeObject("wind", Vector3f(100, 0, 0));
    // Turned 90 degrees about y: forward is +x.
    TransformOf(*holder).SetPositionAndRotation(Vector3f(100, 0, 0), Quaternionf(0.0F, 0.70710677F, 0.0F, 0.70710677F));
    WindZone zone;
    zone.m_Transform = &TransformOf(*holder);
    zone.m_Strength = 3.0F;
    zone.m_Turbulence = 0.25F;
    // With magnitude 0 the pulse factor is 1, so strength and turbulence come through unscaled.
    zone.m_PulseMagnitude = 0.0F;
    const AABB box(Vector3f(5, 0, 5), Vector3f(1, 1, 1));
    Vector4f f = ComputeWindForce(box, 2.0F);
    EXPECT_NEAR(f.x, 3.0F, 1e-5F);
    EXPECT_NEAR(f.z, 0.0F, 1e-5F);
    EXPECT_NEAR(f.w, 0.25F, 1e-6F);

    zone.m_PulseMagnitude = 0.5F;
    zone.m_PulseFrequency = 0.1F;
    // The box centre enters through its x and z, both 5, so the phase differs from place to place.
    // Here the angle is about 1.628 and the pulse about 1.293, which turns strength 3 into about
    // 3.88 and turbulence 0.25 into about 0.32.
    const float angle = 2.0F * 3.14159265F * 0.1F + 0.1F * 5.0F + 0.1F * 5.0F;
    const float pulse = 0.5F * (std::cos(angle) + std::cos(0.375F * angle) + std::cos(0.05F * angle)) * 0.333F + 1.0F;
    f = ComputeWindForce(box, 2.0F);
    EXPECT_NEAR(f.x, 3.0F * pulse, 1e-5F);
    EXPECT_NEAR(f.w, 0.25F * pulse, 1e-5F);

    // Zones add up.
    WindZone second;
    second.m_Strength = 1.0F;
    second.m_PulseMagnitude = 0.0F;
    second.m_Turbulence = 0.0F;
    f = ComputeWindForce(box, 2.0F);
    EXPECT_NEAR(f.z, 1.0F, 1e-5F);
}

TEST_F(WindTest, SphericalZonesFadeToTheirRadius)
{
    WindZone zone;
    zone.m_Mode = WindZone::kSpherical;
    zone.m_Radius = 10.0F;
    zone.m_Strength = 2.0F;
    zone.m_Turbulence = 1.0F;
    zone.m_PulseMagnitude = 0.0F;
    // Out of reach: nothing.
    const Vector4f far = ComputeWindForce(AABB(Vector3f(20, 0, 0), Vector3f(1, 1, 1)), 0.0F);
    EXPECT_EQ(far.x, 0.0F);
    EXPECT_EQ(far.w, 0.0F);
    // Box 5 m away (6 to the centre, extent 1): a = 1 - 25 / 100, aimed at (6, 0.5, 0).
    const Vector4f f = ComputeWindForce(AABB(Vector3f(6, 0, 0), Vector3f(1, 1, 1)), 0.0F);
    // The direction is normalised, so only a weakens the force: its length is 2 * 0.75 = 1.5,
    // split into about 1.495 along x and 0.125 along y.
    const Vector3f d = Normalize(Vector3f(6, 0.5F, 0));
    EXPECT_NEAR(f.x, d.x * 2.0F * 0.75F, 1e-5F);
    EXPECT_NEAR(f.y, d.y * 2.0F * 0.75F, 1e-5F);
    EXPECT_NEAR(f.w, 0.75F, 1e-5F);
}
