#pragma once
// LightProbes (class 197): baked probe positions with their spherical-harmonics
// coefficients and a tetrahedral tessellation whose outer faces run out to infinity along
// per-probe hull rays. The lightmap settings reference one; objects that use probes get the
// SH at their position blended from the corners of the cell containing it, found by walking
// from the renderer's last cell. Data that fails its range checks is refused on load with a
// logged error and the object then lights nothing. Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <vector>

class Renderer;

struct LightProbeTetrahedron
{
    // Corner probes; index 3 negative marks an outer cell (a hull triangle of corners 0..2
    // extended along their hull rays: -1 solves a cubic, other values a quadratic).
    int32_t indices[4] = {0, 0, 0, 0};
    // The cell across the face opposite each corner (-1: none).
    int32_t neighbors[4] = {-1, -1, -1, -1};
    // Inner cell: maps (p - corner 3) to the weights of corners 0..2. Outer cell: with
    // offset, the coefficients of the hull-ray parameter's polynomial.
    float matrix[9] = {};
    float offset[3] = {};

    static const char* GetTypeString() { return "LightProbeTetrahedron"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class LightProbes : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("LightProbes", 197, NamedObject)
public:
    static constexpr int kCoefficientsPerProbe = 27;

    explicit LightProbes(MemoryLabel label) : NamedObject(label) {}
    ~LightProbes() override = default;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Refuses data that fails IsValidData (logged, the tessellation dropped).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Replaces the data; false (logged, nothing kept) when it fails the checks.
    bool SetData(std::vector<Vector3f> positions, std::vector<Vector3f> hullRays, std::vector<float> coefficients,
                 std::vector<LightProbeTetrahedron> tetrahedra);
    // Counts agree and every probe and neighbour index lies in range; else why not.
    static bool IsValidData(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& hullRays,
                            const std::vector<float>& coefficients, const std::vector<LightProbeTetrahedron>& tetrahedra,
                            const char*& outWhyNot);

    int GetProbeCount() const { return int(m_Positions.size()); }
    int GetTetrahedronCount() const { return int(m_Tetrahedra.size()); }
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }

    // SH (27 floats) at position; cellIndex is where the walk starts (out of range: the
    // renderer's cached cell) and where it ended. Zero SH and cell -1 without tetrahedra.
    void GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float outSH[27], int& inOutCellIndex,
                                   float outWeights[4], float& outT) const;
    // Walks to the cell containing position (at most one step per cell).
    void FindCell(const Vector3f& position, int& inOutCellIndex, float outWeights[4], float& outT, int& outSteps) const;
    void GetBarycentricCoordinates(const Vector3f& position, int cell, float outWeights[4], float& outT) const;
    // Adds the corners' coefficients weighted by weights to inOutSH.
    void InterpolateCoefficients(int cell, const float weights[4], float inOutSH[27]) const;

private:
    std::vector<Vector3f> m_Positions;
    std::vector<Vector3f> m_HullRays;
    std::vector<float> m_Coefficients;
    std::vector<LightProbeTetrahedron> m_Tetrahedra;
};

// The light probes the lightmap settings reference, or null.
LightProbes* GetLightProbes();
