// Light-probe interpolation over a small tessellation (one inner cell and the outer cell on
// its top face): weights against barycentrics computed from signed volumes, the walk from
// a renderer's cached cell, the hull-ray parameter of an outer cell, and refused data.
#include "Runtime/Rendering/LightProbes.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Probes 0..2 span the hull face z = 0 (outward normal +z); probe 3 lies below it.
const Vector3f kProbePositions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0.3F, 0.3F, -1)};

float ProbeDet(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Dot(a, Cross(b, c));
}

// The inverse of the matrix whose columns are the corners 0..2 relative to corner 3.
void ProbeInnerMatrix(float out[9])
{
    const Vector3f c0 = kProbePositions[0] - kProbePositions[3], c1 = kProbePositions[1] - kProbePositions[3], c2 = kProbePositions[2] - kProbePositions[3];
    const float det = ProbeDet(c0, c1, c2);
    const Vector3f r0 = Cross(c1, c2) / det, r1 = Cross(c2, c0) / det, r2 = Cross(c0, c1) / det;
    const Vector3f rows[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i * 3 + j] = rows[i][j];
}

struct ProbeTessellation
{
    std::vector<Vector3f> positions{kProbePositions, kProbePositions + 4};
    std::vector<Vector3f> rays{Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    std::vector<float> coefficients;
    std::vector<LightProbeTetrahedron> cells;

    ProbeTessellation()
    {
        // Probe k's coefficient i is (k + 1) * 100 + i.
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 27; ++i)
                coefficients.push_back(float((k + 1) * 100 + i));
        LightProbeTetrahedron inner;
        inner.indices[0] = 0, inner.indices[1] = 1, inner.indices[2] = 2, inner.indices[3] = 3;
        inner.neighbors[3] = 1;
        ProbeInnerMatrix(inner.matrix);
        // Parallel hull rays make the ray parameter linear: a quadratic with A = 0, B = 1
        // and C = -(n . p - n . P0) / (n . ray), n = (0, 0, 1).
        LightProbeTetrahedron outer;
        outer.indices[0] = 0, outer.indices[1] = 1, outer.indices[2] = 2, outer.indices[3] = -2;
        outer.neighbors[3] = 0;
        outer.matrix[8] = -1.0F;
        outer.offset[1] = 1.0F;
        cells = {inner, outer};
    }
};

// Barycentrics of p in the inner cell from signed volumes.
void ProbeVolumeWeights(const Vector3f& p, float out[4])
{
    const Vector3f& a = kProbePositions[0];
    const Vector3f& b = kProbePositions[1];
    const Vector3f& c = kProbePositions[2];
    const Vector3f& d = kProbePositions[3];
    const float total = ProbeDet(b - a, c - a, d - a);
    out[0] = ProbeDet(b - p, c - p, d - p) / total;
    out[1] = ProbeDet(p - a, c - a, d - a) / total;
    out[2] = ProbeDet(b - a, p - a, d - a) / total;
    out[3] = ProbeDet(b - a, c - a, p - a) / total;
}
} // namespace

TEST(LightProbesTest, InterpolationMatchesVolumeBarycentricsAndWalksBetweenCells)
{
    RenderingScope scope;
    TestObjectScope objects;
    auto* probes = objects.Make<LightProbes>();
    ProbeTessellation t;
    ASSERT_TRUE(probes->SetData(t.positions, t.rays, t.coefficients, t.cells));
    TestBoxRenderer* renderer = scope.MakeRenderer("object", Vector3f::zero, scope.MakeMaterial());

    struct Case
    {
        Vector3f point;
        int cell;
    };
    const Case cases[] = {
        {Vector3f(0.2F, 0.2F, -0.3F), 0},
        {Vector3f(0.3F, 0.3F, -1.0F), 0}, // exactly on probe 3
        {Vector3f(0.2F, 0.3F, 50.0F), 1}, // far above the hull face
        {Vector3f(0.1F, 0.5F, -0.2F), 0}, // and back inside: the walk leaves the outer cell
    };
    for (const Case& c : cases)
    {
        float sh[27], weights[4], rayT = 0.0F;
        int cell = -1;
        probes->GetInterpolatedLightProbe(c.point, renderer, sh, cell, weights, rayT);
        EXPECT_EQ(c.cell, cell);
        EXPECT_EQ(c.cell, renderer->GetLastLightProbeTetIndex());
        float expected[4];
        if (c.cell == 0)
            ProbeVolumeWeights(c.point, expected);
        else
        {
            // Above the face the triangle moved up to the point: barycentrics in the plane.
            expected[1] = c.point.x, expected[2] = c.point.y, expected[0] = 1.0F - c.point.x - c.point.y;
            expected[3] = 0.0F;
            EXPECT_NEAR(c.point.z, rayT, 1e-4F);
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(expected[k], weights[k], 1e-5F) << c.point.x << "," << c.point.y << "," << c.point.z;
        for (int i = 0; i < 27; i += 13)
        {
            float want = 0.0F;
            for (int k = 0; k < 4; ++k)
                want += expected[k] * float((k + 1) * 100 + i);
            EXPECT_NEAR(want, sh[i], 1e-2F);
        }
    }
}

TEST(LightProbesTest, BadDataIsRefusedWithALoggedErrorAndLightsNothing)
{
    RenderingScope scope;
    TestObjectScope objects;
    auto* probes = objects.Make<LightProbes>();
    struct Case
    {
        const char* what;
        void (*spoil)(ProbeTessellation&);
    };
    const Case cases[] = {
        {"probe index past the end", [](ProbeTessellation& t) { t.cells[0].indices[2] = 4; }},
        {"negative probe index", [](ProbeTessellation& t) { t.cells[1].indices[0] = -1; }},
        {"neighbour past the end", [](ProbeTessellation& t) { t.cells[0].neighbors[1] = 2; }},
        {"coefficients short", [](ProbeTessellation& t) { t.coefficients.pop_back(); }},
        {"hull rays short", [](ProbeTessellation& t) { t.rays.pop_back(); }},
    };
    for (const Case& c : cases)
    {
        ProbeTessellation t;
        c.spoil(t);
        LogCapture log;
        EXPECT_FALSE(probes->SetData(t.positions, t.rays, t.coefficients, t.cells)) << c.what;
        EXPECT_TRUE(log.Contains("Light probes refused")) << c.what;
        EXPECT_EQ(0, probes->GetTetrahedronCount()) << c.what;
        float sh[27], weights[4], rayT = 0.0F;
        sh[0] = 1.0F;
        int cell = 0;
        probes->GetInterpolatedLightProbe(Vector3f(0.2F, 0.2F, -0.3F), nullptr, sh, cell, weights, rayT);
        EXPECT_EQ(-1, cell) << c.what;
        EXPECT_EQ(0.0F, sh[0]) << c.what;
    }
}

TEST(LightProbesTest, StoredProbesReadBackAndBadStoredIndicesAreRefusedOnLoad)
{
    RenderingScope scope;
    TestObjectScope objects;
    auto* probes = objects.Make<LightProbes>();
    ProbeTessellation t;
    ASSERT_TRUE(probes->SetData(t.positions, t.rays, t.coefficients, t.cells));
    const std::vector<uint8_t> bytes = WriteObjectBytes(*probes);

    auto* copy = objects.Make<LightProbes>();
    ReadObjectBytes(*copy, bytes);
    copy->AwakeFromLoad(kAwakeLoadedFromDisk);
    ASSERT_EQ(2, copy->GetTetrahedronCount());
    float sh[27], weights[4], rayT = 0.0F;
    int cell = -1;
    copy->GetInterpolatedLightProbe(Vector3f(0.2F, 0.3F, 50.0F), nullptr, sh, cell, weights, rayT);
    EXPECT_EQ(1, cell);
    EXPECT_NEAR(0.3F, weights[2], 1e-5F);

    // The same bytes with the first cell naming probe 9 of 4: the cells are stored last,
    // 20 words each, so the first cell's first index starts two cells before the end.
    std::vector<uint8_t> bad = bytes;
    const size_t at = bad.size() - 2 * sizeof(LightProbeTetrahedron);
    int32_t stored = -1;
    std::memcpy(&stored, &bad[at], 4);
    ASSERT_EQ(0, stored);
    const int32_t wrong = 9;
    std::memcpy(&bad[at], &wrong, 4);
    auto* spoilt = objects.Make<LightProbes>();
    ReadObjectBytes(*spoilt, bad);
    LogCapture log;
    spoilt->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_TRUE(log.Contains("Light probes refused"));
    EXPECT_EQ(0, spoilt->GetTetrahedronCount());
}
