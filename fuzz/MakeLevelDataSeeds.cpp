// Writes the seed corpus of the level data fuzz target: levels written by the level data
// writer with groups, an empty group, terrain pieces with and without an image, and
// object descriptions.
// Usage: make_level_data_seeds <output folder>

#include "game/levels/LevelData.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Builds a small tree of nodes by value, has the format writer turn it into bytes and stores them.
// One LevelData object serves both seeds: it is saved with its roots filled, then again after they
// are cleared. Terrain supplies the same piece twice, once inside a group without an image and
// once as a root with one.
void Save(const std::string& folder, const char* name, const LevelData& level)
{
    const std::vector<uint8_t> bytes = LevelDataFormat::Write(level);
    std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

LevelNode Terrain(bool image)
{
    LevelNode node;
    node.name = "ground";
    node.prefabIndex = 1;
    node.recordKind = static_cast<uint8_t>(LevelRecordKind::TerrainPiece);
    node.terrain.fill.vertices = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    // Two triangles share the diagonal from corner 0 to corner 2 and cover the 4 by 3 rectangle.
    // Indices must stay within 0 to 3, the four vertices above.
    node.terrain.fill.indices = {0, 1, 2, 0, 2, 3};
    // A strip half a unit high under the top edge, with vertices in upper and lower pairs. Its
    // triangles 0, 1, 2 and 2, 1, 3 meet along the edge from 1 to 2.
    node.terrain.outline.vertices = {{0, 3}, {0, 2.5f}, {4, 3}, {4, 2.5f}};
    node.terrain.outline.indices = {0, 1, 2, 2, 1, 3};
    node.terrain.fillTextureIndex = 2;
    node.terrain.edges = {{.textureIndex = 3}};
    // The eight bytes are just the PNG signature with no chunks after it, so the image is present
    // but holds no picture.
    if (image)
        node.terrain.image = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return node;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);

    LevelData level;
    LevelNode group;
    group.group = true;
    group.name = "Props";
    LevelNode fan;
    fan.name = "Fan";
    fan.recordKind = static_cast<uint8_t>(LevelRecordKind::Description);
    // Tabs carry the nesting, one more for each level down, and the list's size of 1 agrees with
    // its single Element 0.
    fan.description = "GameObject Fan\n\tComponent Game.Blower\n\t\tfloat power = 2.5\n\t\tList targets\n"
                      "\t\t\tint size = 1\n\t\t\tElement 0\n\t\t\t\tVector3 data\n\t\t\t\t\tfloat x = 1\n";
    group.children = {fan, Terrain(false)};
    LevelNode empty;
    empty.group = true;
    empty.name = "Empty";
    // The brace list copies its nodes, so group must have its children before this line.
    level.roots = {group, empty, Terrain(true)};
    Save(folder, "level", level);

    level.roots = {};
    Save(folder, "empty", level);
    return 0;
}
