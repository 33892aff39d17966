#include "Runtime/Rendering/LightProbes.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cmath>
#include <cstring>

ZZ_IMPLEMENT_OBJECT_CLASS(LightProbes, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

template <class TransferFunction> void LightProbeTetrahedron::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(indices[0], "indices[0]");
    transfer.Transfer(indices[1], "indices[1]");
    transfer.Transfer(indices[2], "indices[2]");
    transfer.Transfer(indices[3], "indices[3]");
    transfer.Transfer(neighbors[0], "neighbors[0]");
    transfer.Transfer(neighbors[1], "neighbors[1]");
    transfer.Transfer(neighbors[2], "neighbors[2]");
    transfer.Transfer(neighbors[3], "neighbors[3]");
    static const char* const kMatrixNames[9] = {"matrix.e00", "matrix.e01", "matrix.e02", "matrix.e10", "matrix.e11",
                                                "matrix.e12", "matrix.e20", "matrix.e21", "matrix.e22"};
    for (int i = 0; i < 9; ++i)
        transfer.Transfer(matrix[i], kMatrixNames[i]);
    transfer.Transfer(offset[0], "offset.x");
    transfer.Transfer(offset[1], "offset.y");
    transfer.Transfer(offset[2], "offset.z");
}

namespace
{
// A point in the stored form: three floats.
struct StoredProbePoint
{
    float x = 0.0F, y = 0.0F, z = 0.0F;

    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

template <class TransferFunction>
void TransferProbePoints(TransferFunction& transfer, std::vector<Vector3f>& points, const char* name)
{
    std::vector<StoredProbePoint> stored;
    if constexpr (!TransferFunction::kIsReading)
        for (const Vector3f& p : points)
            stored.push_back({p.x, p.y, p.z});
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::kIsReading)
    {
        points.clear();
        points.reserve(stored.size());
        for (const StoredProbePoint& p : stored)
            points.emplace_back(p.x, p.y, p.z);
    }
}
} // namespace

template <class TransferFunction> void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferProbePoints(transfer, m_Positions, "m_Positions");
    TransferProbePoints(transfer, m_HullRays, "m_HullRays");
    transfer.Transfer(m_Coefficients, "m_Coefficients");
    transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
}

namespace
{
bool ProbeIndexInRange(int32_t index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}

float RowDot(const float* row, const Vector3f& p)
{
    return row[0] * p.x + row[1] * p.y + row[2] * p.z;
}

// Real root of t^3 + a t^2 + b t + c by Cardano's method, in double precision.
double SolveProbeCubic(double a3, double b, double c)
{
    const double a = a3 / 3.0;
    const double q = b / 3.0 - a * a;
    const double r = a * a * a - a * b / 2.0 + c / 2.0;
    const double d = q * q * q + r * r;
    if (d >= 0.0)
    {
        const double u = std::cbrt(std::sqrt(d) - r);
        return u - q / u - a;
    }
    const double s = std::sqrt(-q * q * q);
    const double theta = std::acos(-r / s);
    const double rho = std::cbrt(s);
    return (rho - q / rho) * std::cos(theta / 3.0) - a;
}

double SolveProbeQuadratic(double a, double b, double c)
{
    if (std::fabs(a) >= 1e-5)
    {
        const double disc = b * b - 4.0 * a * c;
        return disc < 0.0 ? 0.0 : (std::sqrt(disc) - b) * 0.5 / a;
    }
    return std::fabs(b) > 1e-5 ? -c / b : 0.0;
}
} // namespace

bool LightProbes::IsValidData(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& hullRays,
                              const std::vector<float>& coefficients,
                              const std::vector<LightProbeTetrahedron>& tetrahedra, const char*& outWhyNot)
{
    const size_t probes = positions.size();
    if (hullRays.size() != probes)
    {
        outWhyNot = "the hull ray count differs from the probe count";
        return false;
    }
    if (coefficients.size() != probes * kCoefficientsPerProbe)
    {
        outWhyNot = "the coefficient count is not 27 per probe";
        return false;
    }
    for (const LightProbeTetrahedron& cell : tetrahedra)
    {
        for (int i = 0; i < 3; ++i)
            if (!ProbeIndexInRange(cell.indices[i], probes))
            {
                outWhyNot = "a cell names a probe that does not exist";
                return false;
            }
        if (cell.indices[3] >= 0 && !ProbeIndexInRange(cell.indices[3], probes))
        {
            outWhyNot = "a cell names a probe that does not exist";
            return false;
        }
        for (int i = 0; i < 4; ++i)
            if (cell.neighbors[i] != -1 && !ProbeIndexInRange(cell.neighbors[i], tetrahedra.size()))
            {
                outWhyNot = "a cell names a neighbour that does not exist";
                return false;
            }
    }
    return true;
}

bool LightProbes::SetData(std::vector<Vector3f> positions, std::vector<Vector3f> hullRays,
                          std::vector<float> coefficients, std::vector<LightProbeTetrahedron> tetrahedra)
{
    const char* whyNot = "";
    m_Positions.clear();
    m_HullRays.clear();
    m_Coefficients.clear();
    m_Tetrahedra.clear();
    if (!IsValidData(positions, hullRays, coefficients, tetrahedra, whyNot))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Light probes refused: %s.", whyNot);
        return false;
    }
    m_Positions = std::move(positions);
    m_HullRays = std::move(hullRays);
    m_Coefficients = std::move(coefficients);
    m_Tetrahedra = std::move(tetrahedra);
    return true;
}

void LightProbes::AwakeFromLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeFromLoad(mode);
    SetData(std::move(m_Positions), std::move(m_HullRays), std::move(m_Coefficients), std::move(m_Tetrahedra));
}

void LightProbes::GetBarycentricCoordinates(const Vector3f& p, int cellIndex, float w[4], float& outT) const
{
    const LightProbeTetrahedron& cell = m_Tetrahedra[size_t(cellIndex)];
    if (cell.indices[3] >= 0)
    {
        const Vector3f d = p - m_Positions[size_t(cell.indices[3])];
        w[0] = RowDot(cell.matrix, d);
        w[1] = RowDot(cell.matrix + 3, d);
        w[2] = RowDot(cell.matrix + 6, d);
        w[3] = 1.0F - w[0] - w[1] - w[2];
        outT = 0.0F;
        return;
    }
    const Vector3f& p0 = m_Positions[size_t(cell.indices[0])];
    const Vector3f& p1 = m_Positions[size_t(cell.indices[1])];
    const Vector3f& p2 = m_Positions[size_t(cell.indices[2])];
    const Vector3f n = Cross(p1 - p0, p2 - p0);
    outT = Dot(p - p0, n);
    if (outT < 0.0F)
    {
        w[0] = w[1] = w[2] = 0.0F;
        w[3] = -1.0F;
        return;
    }
    const double a = double(RowDot(cell.matrix, p)) + double(cell.offset[0]);
    const double b = double(RowDot(cell.matrix + 3, p)) + double(cell.offset[1]);
    const double c = double(RowDot(cell.matrix + 6, p)) + double(cell.offset[2]);
    const double t = cell.indices[3] == -1 ? SolveProbeCubic(a, b, c) : SolveProbeQuadratic(a, b, c);
    outT = float(t);
    Vector3f q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = m_Positions[size_t(cell.indices[i])] + m_HullRays[size_t(cell.indices[i])] * float(t);
    // Barycentric coordinates in the coordinate plane the moved triangle faces most.
    const Vector3f normal = Cross(q[1] - q[0], q[2] - q[0]);
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    const int drop = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
    const int u = drop == 0 ? 1 : 0;
    const int v = drop == 2 ? 1 : 2;
    const float v0u = q[1][u] - q[0][u], v0v = q[1][v] - q[0][v];
    const float v1u = q[2][u] - q[0][u], v1v = q[2][v] - q[0][v];
    const float v2u = p[u] - q[0][u], v2v = p[v] - q[0][v];
    const float den = v0u * v1v - v1u * v0v;
    const float wb = den != 0.0F ? (v2u * v1v - v1u * v2v) / den : 0.0F;
    const float wc = den != 0.0F ? (v0u * v2v - v2u * v0v) / den : 0.0F;
    w[0] = 1.0F - wb - wc;
    w[1] = wb;
    w[2] = 1.0F - w[0] - w[1];
    w[3] = 0.0F;
}

void LightProbes::FindCell(const Vector3f& position, int& inOutCellIndex, float w[4], float& outT, int& outSteps) const
{
    const int count = GetTetrahedronCount();
    outSteps = 0;
    if (count == 0)
        return;
    int cell = inOutCellIndex >= 0 && inOutCellIndex < count ? inOutCellIndex : 0;
    int previous = -1, beforePrevious = -1;
    for (int i = 0; i < count; ++i)
    {
        GetBarycentricCoordinates(position, cell, w, outT);
        if (w[0] >= 0.0F && w[1] >= 0.0F && w[2] >= 0.0F && w[3] >= 0.0F)
            break;
        // Back where the walk was two steps ago: it oscillates between two cells.
        if (cell == beforePrevious)
            break;
        int corner = 0;
        for (int k = 1; k < 4; ++k)
            if (w[k] < w[corner])
                corner = k;
        const int next = m_Tetrahedra[size_t(cell)].neighbors[corner];
        if (next < 0)
            break;
        beforePrevious = previous;
        previous = cell;
        cell = next;
        ++outSteps;
    }
    inOutCellIndex = cell;
}

void LightProbes::InterpolateCoefficients(int cellIndex, const float weights[4], float inOutSH[27]) const
{
    const LightProbeTetrahedron& cell = m_Tetrahedra[size_t(cellIndex)];
    const int corners = cell.indices[3] >= 0 ? 4 : 3;
    for (int k = 0; k < corners; ++k)
    {
        const float* c = m_Coefficients.data() + size_t(cell.indices[k]) * kCoefficientsPerProbe;
        for (int i = 0; i < kCoefficientsPerProbe; ++i)
            inOutSH[i] += weights[k] * c[i];
    }
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float outSH[27],
                                            int& inOutCellIndex, float outWeights[4], float& outT) const
{
    std::memset(outSH, 0, sizeof(float) * kCoefficientsPerProbe);
    outT = 0.0F;
    const int count = GetTetrahedronCount();
    if (count == 0)
    {
        inOutCellIndex = -1;
        outWeights[0] = outWeights[1] = outWeights[2] = outWeights[3] = 0.0F;
        return;
    }
    if ((inOutCellIndex < 0 || inOutCellIndex >= count) && renderer != nullptr)
        inOutCellIndex = renderer->GetLastLightProbeTetIndex();
    int steps = 0;
    FindCell(position, inOutCellIndex, outWeights, outT, steps);
    if (inOutCellIndex < 0 || inOutCellIndex >= count)
        return;
    if (renderer != nullptr)
        renderer->SetLastLightProbeTetIndex(inOutCellIndex);
    InterpolateCoefficients(inOutCellIndex, outWeights, outSH);
}

LightProbes* GetLightProbes()
{
    auto* settings = static_cast<LightmapSettings*>(GetManagerFromContext(ManagerContext::kLightmapSettings));
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}
