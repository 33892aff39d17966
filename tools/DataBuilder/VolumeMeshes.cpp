/*
 * Builds one of three closed triangle meshes by name and writes it out as float positions and
 * 16-bit indices. The shapes are worked out in double precision as a Solid of shared corners and
 * index triples. The round ones start on the unit sphere, are split if asked, and are scaled last,
 * since splitting puts new corners back on the sphere. Corner order within a face carries the
 * winding, so each step has to keep it.
 */
#include "tools/DataBuilder/VolumeMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace
{
using Point = std::array<double, 3>;

Point Normalized(const Point& p)
{
    // The length must not be zero, as it is divided by.
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return {p[0] / length, p[1] / length, p[2] / length};
}

Point Cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Point Minus(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double Dot(const Point& a, const Point& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

struct Solid
{
    std::vector<Point> points;
    std::vector<std::array<int, 3>> faces;
};

// The twelve corners on the unit sphere; each face's edge cross product points outwards.
Solid Icosahedron()
{
    // The golden ratio: with it the twelve corners below form a regular icosahedron.
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    Solid s;
    for (const Point& p : {Point{-1, t, 0}, Point{1, t, 0}, Point{-1, -t, 0}, Point{1, -t, 0}, Point{0, -1, t},
                           Point{0, 1, t}, Point{0, -1, -t}, Point{0, 1, -t}, Point{t, 0, -1}, Point{t, 0, 1},
                           Point{-t, 0, -1}, Point{-t, 0, 1}})
        s.points.push_back(Normalized(p));
    s.faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
               {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
               {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    return s;
}

// Each triangle split in four, the new corners pushed out onto the unit sphere.
Solid Subdivide(const Solid& in)
{
    Solid out;
    out.points = in.points;
    std::map<std::pair<int, int>, int> middles;
    // Gives the index of the middle of an edge, making the point on first use. The key is sorted
    // because the two faces at an edge run along it in opposite directions; both then get the same
    // corner and the mesh stays closed without doubled points. One split takes 12 points to 42,
    // the next to 162.
    auto middle = [&](int a, int b)
    {
        const auto key = std::minmax(a, b);
        const auto found = middles.find(key);
        if (found != middles.end())
            return found->second;
        const Point& p = out.points[size_t(a)];
        const Point& q = out.points[size_t(b)];
        // The new point is complete before push_back runs, which may move the storage that p and q
        // refer to; neither may be used after it.
        out.points.push_back(Normalized({(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2}));
        const int index = int(out.points.size()) - 1;
        middles.emplace(key, index);
        return index;
    };
    for (const auto& f : in.faces)
    {
        const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
        // All four triangles run round in the same direction as the face they replace, so their
        // normals still point outwards.
        out.faces.push_back({f[0], ab, ca});
        out.faces.push_back({f[1], bc, ab});
        out.faces.push_back({f[2], ca, bc});
        out.faces.push_back({ab, bc, ca});
    }
    return out;
}

// Scales the solid so that its nearest face plane lies 1 from the origin.
void Enclose(Solid& s)
{
    double nearest = 1.0;
    for (const auto& f : s.faces)
    {
        const Point& a = s.points[size_t(f[0])];
        const Point n = Normalized(Cross(Minus(s.points[size_t(f[1])], a), Minus(s.points[size_t(f[2])], a)));
        // The distance from the origin to the face's plane. After a split the faces are not all
        // equally far, so the smallest counts. For the icosahedron it is about 0.795, and dividing
        // by it moves the corners out to about 1.258.
        nearest = std::min(nearest, std::fabs(Dot(n, a)));
    }
    for (Point& p : s.points)
        p = {p[0] / nearest, p[1] / nearest, p[2] / nearest};
}

Solid Pyramid()
{
    Solid s;
    // The apex is point 0; points 1 to 4 go round the base, which the last two faces close.
    s.points = {{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    s.faces = {{0, 2, 1}, {0, 3, 2}, {0, 4, 3}, {0, 1, 4}, {1, 2, 3}, {1, 3, 4}};
    return s;
}
} // namespace

bool MakeVolumeMesh(const std::string& shape, VolumeMesh& out)
{
    Solid solid;
    if (shape == "icosahedron")
        solid = Icosahedron();
    else if (shape == "icosphere")
        solid = Subdivide(Subdivide(Icosahedron()));
    else if (shape == "pyramid")
        solid = Pyramid();
    else
        return false;
    // The pyramid's sides pass through the origin, so their distance is 0 and Enclose would divide
    // by it.
    if (shape != "pyramid")
        Enclose(solid);
    out.positions.clear();
    out.indices.clear();
    for (const Point& p : solid.points)
        for (double c : p)
            out.positions.push_back(float(c));
    for (const auto& f : solid.faces)
        for (int corner : f)
            out.indices.push_back(uint16_t(corner));
    return true;
}
