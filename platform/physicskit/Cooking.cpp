/*
 * Checks the caller's meshes, copies them into packed arrays and writes them to a stream in the
 * cooked format. Triangle and cloth meshes share CookingReadTriangles; a convex mesh goes through
 * Bullet's hull computer, is cut into triangles and gets its mass properties. The write comes last
 * in each path, so rejected input leaves the stream untouched. The error sink and the open flag
 * are shared between threads and therefore atomic; cooking works without InitCooking.
 */
#include "platform/physicskit/Cooking.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include <LinearMath/btConvexHullComputer.h>

#include "foundation/Logging/LogAssert.h"
#include "platform/physicskit/ClothDesc.h"
#include "platform/physicskit/KitCallbacks.h"
#include "platform/physicskit/detail/CookedFormat.h"

namespace PhysicsKit
{
namespace
{
std::atomic<OutputStream*> s_CookingErrors{nullptr};
std::atomic<bool> s_CookingOpen{false};

void CookingError(OutputStream* errors, const char* message)
{
    // A sink passed by the caller wins over the shared one. The acquire load pairs with the
    // release store in InitCooking, so a thread that sees the pointer also sees the sink as it was
    // when stored.
    if (errors == nullptr)
        errors = s_CookingErrors.load(std::memory_order_acquire);
    if (errors)
        errors->ReportError(ErrorCode::InvalidParameter, message, __FILE__, __LINE__);
    else
        ZZ_LOG_ERROR("Physics cooking: %s", message);
}

bool CookingReadPoints(const void* points, uint32_t count, uint32_t stride, std::vector<float>& out)
{
    // Callers have already checked that points is not null and that stride is at least 12, the
    // size of three floats. On false, out is only partly filled.
    out.resize(size_t(count) * 3);
    const uint8_t* base = static_cast<const uint8_t*>(points);
    for (uint32_t i = 0; i < count; ++i)
    {
        // memcpy copes with rows at any alignment. With a stride of 32, point 2 is read from byte
        // 64.
        std::memcpy(&out[size_t(i) * 3], base + size_t(i) * stride, 12);
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(out[size_t(i) * 3 + k]))
                return false;
    }
    return true;
}

// Volume, centre and inertia of a closed triangle surface at unit density, from the
// signed tetrahedra each triangle forms with the origin.
void CookingMassProperties(detail::CookedConvexMesh& mesh)
{
    // The sums run in double because large signed parts cancel when the mesh lies far from the
    // origin.
    double volume = 0.0;
    double centroid[3] = {};
    double cov[3][3] = {};
    const float* p = mesh.points.data();
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
    {
        const float* a = p + size_t(mesh.triangles[t]) * 3;
        const float* b = p + size_t(mesh.triangles[t + 1]) * 3;
        const float* c = p + size_t(mesh.triangles[t + 2]) * 3;
        // det is the dot product of a with b cross c, six times the signed volume. For a =
        // (1,0,0), b = (0,1,0), c = (0,0,1) it is 1, so v is 1/6.
        const double det = double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                           double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                           double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
        const double v = det / 6.0;
        volume += v;
        double sum[3];
        for (int i = 0; i < 3; ++i)
        {
            sum[i] = double(a[i]) + b[i] + c[i];
            // A tetrahedron's centroid is the mean of its four corners, and the origin adds
            // nothing to the sum. The example above gains 1/24 on each axis, and 1/24 divided by
            // 1/6 puts its centre at 1/4.
            centroid[i] += v * sum[i] / 4.0;
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                cov[i][j] += v / 20.0 * (double(a[i]) * a[j] + double(b[i]) * b[j] + double(c[i]) * c[j] + sum[i] * sum[j]);
    }
    if (volume < 0.0)
    {
        // Faces wound inwards: flip every sign.
        volume = -volume;
        for (int i = 0; i < 3; ++i)
        {
            centroid[i] = -centroid[i];
            for (int j = 0; j < 3; ++j)
                cov[i][j] = -cov[i][j];
        }
    }
    mesh.volume = static_cast<float>(volume);
    // Written this way, the test also catches NaN. Centre and inertia are then left as they were,
    // and CookConvexMesh refuses the mesh by its volume.
    if (!(volume > 0.0))
        return;
    double com[3];
    for (int i = 0; i < 3; ++i)
        com[i] = centroid[i] / volume;
    // Parallel axis shift: the sums so far are about the origin, the stored tensor is about the
    // centre of mass.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cov[i][j] -= volume * com[i] * com[j];
    const double trace = cov[0][0] + cov[1][1] + cov[2][2];
    for (int i = 0; i < 3; ++i)
    {
        mesh.centerOfMass[i] = static_cast<float>(com[i]);
        // Inertia is the trace on the diagonal minus the covariance. A unit cube has 1/12 on the
        // covariance diagonal, so each diagonal term becomes 1/4 - 1/12 = 1/6.
        for (int j = 0; j < 3; ++j)
            mesh.inertia[i * 3 + j] = static_cast<float>((i == j ? trace : 0.0) - cov[i][j]);
    }
}

// The triangles of a description, checked; false (reported) for an unusable one.
bool CookingReadTriangles(const SimpleTriangleMeshDesc& desc, detail::CookedTriangleMesh& mesh, OutputStream* errors)
{
    if (desc.numVertices < 3 || desc.numTriangles == 0 || !desc.points || !desc.triangles)
    {
        CookingError(errors, "a triangle mesh needs at least three vertices and one triangle");
        return false;
    }
    if (desc.numVertices > detail::kMaxCookedVertices || desc.numTriangles > detail::kMaxCookedTriangles)
    {
        CookingError(errors, "the triangle mesh is too large");
        return false;
    }
    const bool small = (desc.flags & kMesh16BitIndices) != 0;
    // A packed row holds three indices: 6 bytes at 16 bits each, 12 bytes at 32.
    if (desc.pointStrideBytes < 12 || desc.triangleStrideBytes < (small ? 6u : 12u))
    {
        CookingError(errors, "the triangle mesh strides are too small");
        return false;
    }
    if (!CookingReadPoints(desc.points, desc.numVertices, desc.pointStrideBytes, mesh.vertices))
    {
        CookingError(errors, "the triangle mesh has a non-finite vertex");
        return false;
    }
    mesh.indices.resize(size_t(desc.numTriangles) * 3);
    const uint8_t* tris = static_cast<const uint8_t*>(desc.triangles);
    for (uint32_t t = 0; t < desc.numTriangles; ++t)
    {
        const uint8_t* row = tris + size_t(t) * desc.triangleStrideBytes;
        uint32_t idx[3];
        for (int k = 0; k < 3; ++k)
        {
            if (small)
            {
                uint16_t v;
                std::memcpy(&v, row + k * 2, 2);
                idx[k] = v;
            }
            else
                std::memcpy(&idx[k], row + k * 4, 4);
            if (idx[k] >= desc.numVertices)
            {
                CookingError(errors, "the triangle mesh has an index out of range");
                return false;
            }
        }
        // Swapping two corners reverses the winding and so turns the normal round: 0, 1, 2 becomes
        // 0, 2, 1.
        if (desc.flags & kMeshFlipNormals)
            std::swap(idx[1], idx[2]);
        std::memcpy(&mesh.indices[size_t(t) * 3], idx, sizeof idx);
    }
    return true;
}

} // namespace

bool InitCooking(Allocator* /*allocator: cooked data lives in the caller's stream*/, OutputStream* errors)
{
    s_CookingErrors.store(errors, std::memory_order_release);
    s_CookingOpen.store(true, std::memory_order_release);
    return true;
}

void CloseCooking()
{
    s_CookingOpen.store(false, std::memory_order_release);
    s_CookingErrors.store(nullptr, std::memory_order_release);
}

bool IsCookingInitialized()
{
    return s_CookingOpen.load(std::memory_order_acquire);
}

bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream, OutputStream* errors)
{
    detail::CookedTriangleMesh mesh;
    if (!CookingReadTriangles(desc, mesh, errors))
        return false;
    if (!detail::WriteCookedTriangleMesh(stream, mesh))
    {
        CookingError(errors, "the stream refused the cooked triangle mesh");
        return false;
    }
    return true;
}

bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream, OutputStream* errors)
{
    if (desc.numVertices > kMaxClothVertices)
    {
        CookingError(errors, "the cloth mesh has more vertices than 16-bit indices reach");
        return false;
    }
    detail::CookedTriangleMesh mesh;
    if (!CookingReadTriangles(desc, mesh, errors))
        return false;
    // Only these two flags are passed on. A normal flip is already in the index order by now.
    if (!detail::WriteCookedClothMesh(stream, mesh, desc.flags & (kClothMeshTearable | kMesh16BitIndices)))
    {
        CookingError(errors, "the stream refused the cooked cloth mesh");
        return false;
    }
    return true;
}

bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream, OutputStream* errors)
{
    if (desc.numVertices < 4 || !desc.points || desc.pointStrideBytes < 12 || desc.numVertices > detail::kMaxCookedVertices)
    {
        CookingError(errors, "a convex mesh needs at least four points");
        return false;
    }
    std::vector<float> points;
    if (!CookingReadPoints(desc.points, desc.numVertices, desc.pointStrideBytes, points))
    {
        CookingError(errors, "the convex mesh has a non-finite point");
        return false;
    }
    btConvexHullComputer hull;
    // The two zeros are the shrink distance and its clamp, so the hull is not pulled inwards.
    hull.compute(points.data(), 12, static_cast<int>(desc.numVertices), 0.0f, 0.0f);
    detail::CookedConvexMesh mesh;
    for (int i = 0; i < hull.vertices.size(); ++i)
    {
        mesh.points.push_back(hull.vertices[i].x());
        mesh.points.push_back(hull.vertices[i].y());
        mesh.points.push_back(hull.vertices[i].z());
    }
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        // Each entry of faces is the index of one edge, from which getNextEdgeOfFace goes round
        // the face and back. The face is cut as a fan from corner a: a quad 0, 1, 2, 3 gives 0, 1,
        // 2 and 0, 2, 3, and n corners give n - 2 triangles.
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const int a = first->getSourceVertex();
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        int b = e->getSourceVertex();
        for (e = e->getNextEdgeOfFace(); e != first; e = e->getNextEdgeOfFace())
        {
            const int c = e->getSourceVertex();
            mesh.triangles.push_back(static_cast<uint32_t>(a));
            mesh.triangles.push_back(static_cast<uint32_t>(b));
            mesh.triangles.push_back(static_cast<uint32_t>(c));
            b = c;
        }
    }
    CookingMassProperties(mesh);
    // The smallest solid, a tetrahedron, has 4 points (12 floats) and 4 triangles (12 indices).
    // Flat input with enough points is caught here, which is why the volume must be computed
    // first.
    if (mesh.points.size() < 12 || mesh.triangles.size() < 12 || !(mesh.volume > 1e-12f))
    {
        CookingError(errors, "the convex mesh points span no volume");
        return false;
    }
    if (!detail::WriteCookedConvexMesh(stream, mesh))
    {
        CookingError(errors, "the stream refused the cooked convex mesh");
        return false;
    }
    return true;
}

} // namespace PhysicsKit
