/*
 * Finds the cheapest route over a navigation mesh by plain Dijkstra and prices given routes, so
 * that another search's costs can be held against exact numbers. Both paths take their leg prices
 * from costPerUnit. The search also asks navReferencePortalMid where it enters the next polygon,
 * and that point becomes the start of the following leg. Nothing is kept between calls, and the
 * mesh is only read.
 */
#include "tests/Runtime/Navigation/NavReferenceSearch.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <queue>
#include <utility>

namespace
{
float dist(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool polyOf(const dtNavMesh* mesh, dtPolyHandle h, const dtMeshTile** tile, const dtPolygon** poly)
{
    return !dtFailed(mesh->tileAndPolyByHandle(h, tile, poly));
}

// Returns FLT_MAX for a handle that does not resolve. Connector polygons follow the ground ones,
// so polygon 17 in a tile whose offMeshBase is 16 reads offMeshCons[1]. An override of -1 means
// none is set, and the area cost applies.
float costPerUnit(const dtNavMesh* mesh, const dtQueryFilter& filter, dtPolyHandle h)
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (!polyOf(mesh, h, &tile, &poly))
        return FLT_MAX;
    if (poly->type() == kPolyTypeOffMesh)
    {
        const int i = int(poly - tile->polys) - tile->header->offMeshBase;
        if (i >= 0 && i < tile->header->offMeshCount && tile->offMeshCons[i].costOverride != -1.0f)
            return tile->offMeshCons[i].costOverride;
    }
    return filter.areaCost[poly->area() & 31];
}

// Returns the first link in the chain that leads to the target. The pointer goes into the tile's
// own link array, so it must not outlive the tile.
const dtPolyLink* linkTo(const dtMeshTile* tile, const dtPolygon* poly, dtPolyHandle to)
{
    for (uint32_t l = poly->firstLink; l != kNullLink; l = tile->links[l].next)
        if (tile->links[l].target == to)
            return &tile->links[l];
    return nullptr;
}
} // namespace

// Leaves mid untouched when it returns false.
bool navReferencePortalMid(const dtNavMesh* mesh, dtPolyHandle from, dtPolyHandle to, float* mid)
{
    const dtMeshTile *ft, *tt;
    const dtPolygon *fp, *tp;
    if (!polyOf(mesh, from, &ft, &fp) || !polyOf(mesh, to, &tt, &tp))
        return false;
    const dtPolyLink* link = linkTo(ft, fp, to);
    if (!link)
        return false;
    // A connector is entered and left at its end points.
    const float* a = nullptr;
    const float* b = nullptr;
    if (fp->type() == kPolyTypeOffMesh)
    {
        // On a connector the link's edge picks one of its two vertices. Setting a and b to the
        // same vertex makes the average at the bottom return that point.
        a = b = &ft->verts[fp->verts[link->edge] * 3];
    }
    else if (tp->type() == kPolyTypeOffMesh)
    {
        // The ground polygon's link does not tell which connector vertex is meant, so the
        // connector's link back is looked up for it.
        const dtPolyLink* back = linkTo(tt, tp, from);
        if (!back)
            return false;
        a = b = &tt->verts[tp->verts[back->edge] * 3];
    }
    else
    {
        const float* va = &ft->verts[fp->verts[link->edge] * 3];
        // The modulo closes the outline: edge 3 of a quad runs from vertex 3 to vertex 0.
        const float* vb = &ft->verts[fp->verts[(link->edge + 1) % fp->vertCount] * 3];
        // Links across tile borders may cover only part of the edge.
        float t0 = 0.0f, t1 = 1.0f;
        if (link->side != 255)
        {
            // The portal limits are bytes scaled to 0..1 along the edge. Limits 51 and 153 give
            // 0.2 and 0.6, so the midpoint lies at t = 0.4.
            t0 = float(link->portalMin) / 255.0f;
            t1 = float(link->portalMax) / 255.0f;
        }
        const float t = (t0 + t1) * 0.5f;
        for (int k = 0; k < 3; ++k)
            mid[k] = va[k] + (vb[k] - va[k]) * t;
        return true;
    }
    for (int k = 0; k < 3; ++k)
        mid[k] = (a[k] + b[k]) * 0.5f;
    return true;
}

NavReferenceRoute navReferenceShortest(const dtNavMesh* mesh, const dtQueryFilter& filter, dtPolyHandle start,
                                       const float* startPos, dtPolyHandle end, const float* endPos)
{
    struct State
    {
        dtPolyHandle poly;
        float entry[3];
        float cost;
        int parent;
    };
    std::vector<State> states;
    // The entry point decides what later legs cost, so one polygon needs a state per neighbour it
    // was entered from. With a single state per polygon, a cheap arrival at a far portal would
    // hide a dearer one that leads on more cheaply.
    std::map<std::pair<dtPolyHandle, dtPolyHandle>, int> byKey; // (polygon, entered from)
    // Heap entries: cost, state index, and whether the entry is the finished route to the end.
    using Entry = std::pair<float, std::pair<int, bool>>;
    // std::greater turns the queue into a min-heap on cost.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;

    NavReferenceRoute route{FLT_MAX, {}, {}};
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (!polyOf(mesh, start, &tile, &poly) || !polyOf(mesh, end, &tile, &poly))
        return route;
    states.push_back({start, {startPos[0], startPos[1], startPos[2]}, 0.0f, -1});
    // Handle 0 stands for "entered from nowhere"; links with target 0 are skipped below, so no
    // other state gets this key.
    byKey[{start, 0}] = 0;
    open.push({0.0f, {0, false}});
    // Reaching the end polygon does not finish the search, because the last leg is still to pay.
    // An entry at cost 10 with 5 to go makes 15 and loses to one at 12 with 1 to go.
    auto reach = [&](int i)
    {
        if (states[size_t(i)].poly == end)
            open.push({states[size_t(i)].cost + dist(states[size_t(i)].entry, endPos) * costPerUnit(mesh, filter, end),
                       {i, true}});
    };
    reach(0);
    std::vector<bool> done;
    int goal = -1;
    while (!open.empty())
    {
        const auto [cost, what] = open.top();
        open.pop();
        const auto [i, finished] = what;
        if (finished)
        {
            route.cost = cost;
            goal = i;
            break;
        }
        if (done.size() <= size_t(i))
            done.resize(size_t(i) + 1, false);
        // An improved state is pushed again rather than moved in the heap, so outdated entries
        // turn up here and are dropped.
        if (done[size_t(i)] || cost > states[size_t(i)].cost)
            continue;
        done[size_t(i)] = true;
        // A copy is needed, as push_back in the loop below may move the states.
        const State s = states[size_t(i)];
        if (!polyOf(mesh, s.poly, &tile, &poly))
            continue;
        const float perUnit = costPerUnit(mesh, filter, s.poly);
        for (uint32_t l = poly->firstLink; l != kNullLink; l = tile->links[l].next)
        {
            const dtPolyHandle n = tile->links[l].target;
            const dtMeshTile* nt;
            const dtPolygon* np;
            if (!n || !polyOf(mesh, n, &nt, &np) || !(np->flags & filter.includeMask))
                continue;
            float mid[3];
            if (!navReferencePortalMid(mesh, s.poly, n, mid))
                continue;
            const float c = s.cost + dist(s.entry, mid) * perUnit;
            const auto key = std::make_pair(n, s.poly);
            auto it = byKey.find(key);
            if (it != byKey.end() && states[size_t(it->second)].cost <= c)
                continue;
            int j;
            if (it == byKey.end())
            {
                j = int(states.size());
                states.push_back({n, {mid[0], mid[1], mid[2]}, c, i});
                byKey[key] = j;
            }
            else
            {
                // The key fixes both polygons and with them the entry point, so only cost and
                // parent change.
                j = it->second;
                states[size_t(j)].cost = c;
                states[size_t(j)].parent = i;
            }
            open.push({c, {j, false}});
            reach(j);
        }
    }
    // When nothing was found goal is still -1, so the lists stay empty and the cost stays FLT_MAX.
    for (int i = goal; i >= 0; i = states[size_t(i)].parent)
    {
        route.polys.insert(route.polys.begin(), states[size_t(i)].poly);
        route.entries.insert(route.entries.begin(), states[size_t(i)].entry, states[size_t(i)].entry + 3);
    }
    return route;
}

// Expects 3 floats in entries per polygon. Entries at x = 0 and x = 2 with the end at x = 5 and
// polygon costs 1 and 2 give 2 * 1 + 3 * 2 = 8.
float navReferenceRouteCost(const dtNavMesh* mesh, const dtQueryFilter& filter, const dtPolyHandle* polys,
                            const float* entries, int count, const float* endPos)
{
    if (count <= 0)
        return FLT_MAX;
    float cost = 0.0f;
    for (int i = 0; i + 1 < count; ++i)
        cost += dist(&entries[i * 3], &entries[(i + 1) * 3]) * costPerUnit(mesh, filter, polys[i]);
    return cost + dist(&entries[(count - 1) * 3], endPos) * costPerUnit(mesh, filter, polys[count - 1]);
}
