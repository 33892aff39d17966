// Writes the navigation mesh seed corpus into the folder given: single tiles (with and
// without a bounding-volume tree, with off-mesh connectors), mesh sets of several tiles, and
// what fuzzing found: a tree leaf naming a connector, bounds beyond the int range of tile
// coordinates.

#include "tests/Runtime/Navigation/NavTestTiles.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool navSeedWrite(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_nav_mesh_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    NavTestTileDesc tile;
    tile.cols = tile.rows = 3;
    tile.connectors.push_back({{0.5f, 0, 0.5f}, {2.5f, 0, 2.5f}, 0.5f});
    NavTestTileDesc flat = tile;
    flat.boundsTree = false;
    flat.connectors.clear();
    std::vector<NavTestSetEntry> entries;
    const dtMeshParams params{{0, 0, 0}, 3, 3, 4, 64};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            NavTestTileDesc d = tile;
            d.tileX = x;
            d.tileY = y;
            d.origin[0] = x * 3.0f;
            d.origin[2] = y * 3.0f;
            d.boundsTree = (x + y) % 2 == 0;
            if (x == 0 && y == 0)
                d.connectors.push_back({{2.5f, 0, 1.5f}, {3.5f, 0, 1.5f}, 0.5f, true, 0});
            entries.push_back({dtTileHandle((1u << 8) | (uint32_t(entries.size()) << 6)), makeNavTestTile(d)});
        }
    // The first tree node made a leaf on the connector polygon (it has no detail mesh).
    std::vector<uint8_t> connectorLeaf = makeNavTestTile(tile);
    {
        const dtTileHeader& h = *navTestHeader(connectorLeaf);
        const size_t nodesAt = sizeof(dtTileHeader) + size_t(h.vertCount) * 12 +
                               size_t(h.polyCount) * sizeof(dtPolygon) + size_t(h.linkCapacity) * sizeof(dtPolyLink) +
                               size_t(h.detailMeshCount) * sizeof(dtDetailMesh) + size_t(h.detailVertCount) * 12 +
                               size_t(h.detailTriCount) * 8;
        const int32_t connector = h.offMeshBase;
        std::memcpy(connectorLeaf.data() + nodesAt + offsetof(dtBoundsNode, index), &connector, 4);
    }
    // Bounds far beyond any tile coordinate: the queries start from their centre.
    std::vector<uint8_t> farBounds = makeNavTestTile(flat);
    navTestHeader(farBounds)->bmax[0] = 3e38f;
    navTestHeader(farBounds)->bmin[2] = -3e38f;
    const bool ok = navSeedWrite(folder + "/tile", makeNavTestTile(tile)) &&
                    navSeedWrite(folder + "/crash-connector-leaf", connectorLeaf) &&
                    navSeedWrite(folder + "/crash-far-bounds", farBounds) &&
                    navSeedWrite(folder + "/tile-flat", makeNavTestTile(flat)) &&
                    navSeedWrite(folder + "/set-2x2", makeNavTestMeshSet(params, entries)) &&
                    navSeedWrite(folder + "/set-empty", makeNavTestMeshSet(params, {}));
    return ok ? 0 : 1;
}
