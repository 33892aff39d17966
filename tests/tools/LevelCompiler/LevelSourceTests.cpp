// Level sources compiled to level data: every shipped source reads back equal, terrain fills
// keep the outline's own points and face -z, descriptions come out as the builder reads
// them, and every unknown name or unusable shape fails at its file, line and node.

#include "tools/LevelCompiler/LevelSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// The path is relative to the source root. A file that cannot be opened gives an empty string
// rather than an error.
std::string ReadSource(const std::string& relative)
{
    std::ifstream file(std::string(ZZ_SOURCE_ROOT) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A level of one node with the given fields after its name and prefab.
std::string OneNode(const std::string& fields, const std::string& prefab = "Crate")
{
    return "{\"name\": \"L\", \"prefabs\": [\"Crate\", \"Ground\"], \"assets\": [\"Fill\", \"Edge\"],\n"
           "\"nodes\": [{\"group\": \"Stage\", \"children\": [\n{\"name\": \"N\", \"prefab\": \"" +
           prefab + "\"" + fields + "}]}]}";
}

// The root is the group "Stage" and the node its first child; at() throws if the compile gave no
// such node. The reference points into the result, which must outlive it.
const LevelNode& OnlyNode(const LevelSourceResult& result)
{
    return result.data.roots.at(0).children.at(0);
}

// Every level the data build compiles, the episode's with their screens' objectives among them.
TEST(LevelSource, EveryShippedLevelCompilesAndReadsBackEqual)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZZ_SOURCE_ROOT) + "/data/levels"))
    {
        if (entry.path().extension() != ".json")
            continue;
        ++count;
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        const LevelSourceResult level = CompileLevelSource(ReadSource("data/levels/" + file), file);
        ASSERT_TRUE(level.ok) << level.error;
        // The name inside the source must be the file's name without its extension.
        EXPECT_EQ(entry.path().stem().string(), level.name);
        const std::vector<uint8_t> bytes = LevelDataFormat::Write(level.data);
        // The reader is given the sizes of the compile's own prefab and asset lists, because the
        // data refers to both by index.
        const LevelDataResult back =
            LevelDataFormat::Read(bytes, {.prefabCount = static_cast<int32_t>(level.prefabs.size()),
                                          .referenceCount = static_cast<int32_t>(level.assets.size())});
        ASSERT_TRUE(back.Ok()) << back.message;
        EXPECT_EQ(level.data, back.data);
        // Equal data alone would not show extra bytes after the last node; the offset where
        // reading stopped does.
        EXPECT_EQ(bytes.size(), back.offset) << "nothing trails the last node";
    }
    // Without this count a wrong or emptied folder would pass, as the loop would check nothing.
    EXPECT_GT(count, 5u) << "the episode's levels and the test levels";
}

TEST(LevelSource, TerrainFillsKeepTheOutlinePointsAndFaceBackwards)
{
    // The outline is a square whose top edge dips to (2, 3), so it is not convex and a plain fan
    // from an arbitrary corner could leave the shape. The edge runs along the three top points,
    // the middle one using edge entry 1.
    const LevelSourceResult level = CompileLevelSource(
        OneNode(", \"terrain\": {\"colour\": [255, 128, 0, 200], \"texture\": \"Fill\", \"textureOrigin\": [1, 2],"
                "\"edges\": [{\"texture\": \"Edge\", \"scale\": [1, 0.5]}, {\"texture\": \"Fill\"}],"
                "\"outline\": [[0, 0], [0, 4], [2, 3], [4, 4], [4, 0]],"
                "\"edge\": [{\"point\": [0, 4]}, {\"point\": [2, 3], \"entry\": 1}, {\"point\": [4, 4]}],"
                "\"controlImage\": true, \"collider\": false}",
                "Ground"),
        "t.json");
    ASSERT_TRUE(level.ok) << level.error;
    const TerrainPieceRecord& piece = OnlyNode(level).terrain;
    EXPECT_EQ(1, OnlyNode(level).prefabIndex);
    // Red is in the highest byte and alpha in the lowest: 255, 128, 0, 200 become FF, 80, 00, C8.
    EXPECT_EQ(0xFF8000C8u, piece.fillColour);
    EXPECT_EQ((LevelVector2{1, 2}), piece.textureOrigin);
    EXPECT_EQ((std::vector<LevelVector2>{{0, 0}, {0, 4}, {2, 3}, {4, 4}, {4, 0}}), piece.fill.vertices);
    // A simple polygon of n points splits into n - 2 triangles without new points, so five points
    // give three triangles and nine indices.
    ASSERT_EQ(9u, piece.fill.indices.size()) << "three triangles on five points, no new point";
    for (size_t t = 0; t < piece.fill.indices.size(); t += 3)
    {
        const LevelVector2& a = piece.fill.vertices.at(static_cast<size_t>(piece.fill.indices[t]));
        const LevelVector2& b = piece.fill.vertices.at(static_cast<size_t>(piece.fill.indices[t + 1]));
        const LevelVector2& c = piece.fill.vertices.at(static_cast<size_t>(piece.fill.indices[t + 2]));
        // Twice the signed area of the triangle, negative when its corners run clockwise. For (0,
        // 0), (0, 4), (2, 3) it is 0 * 3 - 4 * 2 = -8. The strict comparison also rejects a
        // triangle without area, whose corners lie on one line.
        EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0F) << "clockwise, facing -z";
    }
    EXPECT_EQ(6u, piece.outline.vertices.size()) << "a curve point and an offset point per edge node";
    // The points alternate, curve then offset, so index 2 is the curve point of the second edge
    // node.
    EXPECT_EQ((LevelVector2{2, 3}), piece.outline.vertices[2]);
    // Three edge nodes make two stretches, each of two triangles: 2 * 2 * 3 = 12 indices.
    EXPECT_EQ(12u, piece.outline.indices.size());
    ASSERT_TRUE(piece.image.has_value());
    // Eight bytes is the length of the PNG signature, whose first two are compared below. These
    // two stops also keep the test from reading an image that is not there.
    ASSERT_GE(piece.image->size(), 8u);
    EXPECT_EQ(0x89, (*piece.image)[0]) << "the control image is a PNG";
    EXPECT_EQ('P', (*piece.image)[1]);
    EXPECT_EQ(2u, piece.edges.size());
    EXPECT_FLOAT_EQ(0.5F, piece.edges[0].scale.y);
    // The second edge entry names "Fill", the first of the header's assets.
    EXPECT_EQ(0, piece.edges[1].textureIndex);
    EXPECT_FALSE(piece.collider);
}

TEST(LevelSource, DescriptionsComeOutAsTheBuilderReadsThem)
{
    // The source gives bare JSON values, and the compiler supplies the type words, so a wrong type
    // for a member shows as a changed line. The particle system's rate is written before
    // startLifetime on purpose for the comparison: in the expected text the InitialModule still
    // precedes the EmissionModule, so the source's order does not decide the modules' order.
    const LevelSourceResult level = CompileLevelSource(
        OneNode(", \"description\": [{\"component\": \"LevelManager\", \"members\": {\"contraptionSlot\": 2,"
                "\"levelName\": \"Meadow\", \"gridRows\": [3], \"partAllowances\": [{\"count\": 4}]}},"
                "{\"component\": \"LevelObjectiveSet\", \"members\": {\"timeGoal\": {\"tierTarget0\": 4.5,"
                "\"tierTarget1\": 6}}},"
                "{\"object\": \"Child\", \"description\": [{\"component\": \"Transform\", \"members\":"
                "{\"localScale\": [1, 2, 0.5]}}]},"
                "{\"object\": \"Dust\", \"description\": [{\"component\": \"ParticleSystem\", \"members\":"
                "{\"rate\": 5, \"startLifetime\": 0.9}}]}]"),
        "d.json");
    ASSERT_TRUE(level.ok) << level.error;
    // Compared as one text, tabs included, because the depth of a line is what says which object,
    // component or list it belongs to. A list writes its size before its elements; an element that
    // is a plain number gets a "value" line, while an object's members stand directly under the
    // element. Three numbers for localScale become x, y and z lines. 0.9 appears as 0.899999976,
    // the nearest float at nine digits, while 4.5 is exact and stays short.
    EXPECT_EQ("GameObject N\n"
              "\tComponent LevelManager\n"
              "\t\tint contraptionSlot = 2\n"
              "\t\tstring levelName = \"Meadow\"\n"
              "\t\t\tstring levelName = \"Meadow\"\n"
              "\t\tList gridRows\n"
              "\t\t\tint size = 1\n"
              "\t\t\tElement 0\n"
              "\t\t\t\tint value = 3\n"
              "\t\tList partAllowances\n"
              "\t\t\tint size = 1\n"
              "\t\t\tElement 0\n"
              "\t\t\t\tint count = 4\n"
              "\tComponent LevelObjectiveSet\n"
              "\t\tGeneric timeGoal\n"
              "\t\t\tfloat tierTarget0 = 4.5\n"
              "\t\t\tfloat tierTarget1 = 6\n"
              "\tGameObject Child\n"
              "\t\tComponent Transform\n"
              "\t\t\tVector3 localScale\n"
              "\t\t\t\tfloat x = 1\n"
              "\t\t\t\tfloat y = 2\n"
              "\t\t\t\tfloat z = 0.5\n"
              "\tGameObject Dust\n"
              "\t\tComponent ParticleSystem\n"
              "\t\t\tGeneric InitialModule\n"
              "\t\t\t\tGeneric startLifetime\n"
              "\t\t\t\t\tfloat scalar = 0.899999976\n"
              "\t\t\tGeneric EmissionModule\n"
              "\t\t\t\tGeneric rate\n"
              "\t\t\t\t\tfloat scalar = 5\n",
              OnlyNode(level).description);
    // The node has a description and no terrain, and its record kind must say so. The field is
    // compared as a byte, hence the cast.
    EXPECT_EQ(static_cast<uint8_t>(LevelRecordKind::Description), OnlyNode(level).recordKind);
}

struct BadSource
{
    // A whole level in most tables, but in the number list test just the one element that is put
    // between the brackets.
    std::string source;
    // Searched for anywhere in the error, so it may leave out the file and line or stop before the
    // end of the message.
    const char* fragment;
};
// Number lists (a chain's per-link break forces) come out one float line per element, and an
// element that is not a number fails at its node.
TEST(LevelSource, NumberListsComeOutOneFloatPerElement)
{
    // 1e6 is the largest number a member may hold, and it must come out as 1000000 without an
    // exponent. 0.05 shows the float rounding again.
    const LevelSourceResult level = CompileLevelSource(
        OneNode(", \"description\": [{\"component\": \"HingedChain\", \"members\": {\"savedBreakForces\":"
                " [600, 0.05, 1e6]}}]"),
        "c.json");
    ASSERT_TRUE(level.ok) << level.error;
    EXPECT_EQ("GameObject N\n"
              "\tComponent HingedChain\n"
              "\t\tList savedBreakForces\n"
              "\t\t\tint size = 3\n"
              "\t\t\tElement 0\n"
              "\t\t\t\tfloat value = 600\n"
              "\t\t\tElement 1\n"
              "\t\t\t\tfloat value = 0.0500000007\n"
              "\t\t\tElement 2\n"
              "\t\t\t\tfloat value = 1000000\n",
              OnlyNode(level).description);

    const std::vector<BadSource> cases = {
        {"\"x\"", "c.json:3: node /Stage/N: a number"},
        {"2e6", "HingedChain.savedBreakForces 2000000 is out of range"},
    };
    for (const BadSource& bad : cases)
    {
        const LevelSourceResult result = CompileLevelSource(
            OneNode(", \"description\": [{\"component\": \"HingedChain\", \"members\": {\"savedBreakForces\": [" +
                    bad.source + "]}}]"),
            "c.json");
        EXPECT_FALSE(result.ok) << bad.source;
        EXPECT_NE(std::string::npos, result.error.find(bad.fragment)) << result.error;
    }
}


TEST(LevelSource, UnknownNamesAndBadShapesFailAtTheirLineAndNode)
{
    const std::vector<BadSource> cases = {
        {OneNode("", "Barrel"), "bad.json:3: node /Stage/N: unknown prefab \"Barrel\""},
        {OneNode(",\n\"description\": [{\"component\": \"AudioSource\"}]"), "bad.json:4: node /Stage/N: unknown class"},
        {OneNode(",\n\"description\": [{\"component\": \"LevelManager\", \"members\": {\"secret\": 1}}]"),
         "bad.json:4: node /Stage/N: unknown field \"secret\" of LevelManager"},
        {OneNode(",\n\"terrain\": {\"texture\": \"Stone\", \"outline\": [[0, 0], [0, 1], [1, 0]]}", "Ground"),
         "bad.json:4: node /Stage/N: unknown asset \"Stone\""},
        {OneNode(",\n\"terrain\": {\"texture\": \"Fill\", \"outline\": [[0, 0], [2, 2], [2, 0], [0, 2]]}", "Ground"),
         "node /Stage/N: the outline's edges 0 and 2 cross"},
        {OneNode(
             ",\n\"description\": [{\"component\": \"LevelManager\", \"members\": {\"levelName\": \"two words\"}}]"),
         "a text member takes one word"},
        {OneNode(",\n\"description\": [{\"component\": \"LevelManager\", \"members\": {\"contraptionSlot\": 1.5}}]"),
         "must be a 32-bit integer"},
        {OneNode(",\n\"description\": [{\"component\": \"ParticleSystem\", \"members\": {\"startSize\": 1}}]"),
         "bad.json:4: node /Stage/N: unknown field \"startSize\" of ParticleSystem"},
        {OneNode(",\n\"description\": [{\"component\": \"ParticleSystem\", \"members\": {\"rate\": -1}}]"),
         "ParticleSystem.rate is not below 0"},
    };
    for (const BadSource& bad : cases)
    {
        const LevelSourceResult result = CompileLevelSource(bad.source, "bad.json");
        EXPECT_FALSE(result.ok) << bad.source;
        EXPECT_NE(std::string::npos, result.error.find(bad.fragment)) << result.error;
        // A failed compile hands back no nodes at all, so a caller cannot mistake a half-read
        // level for a usable one.
        EXPECT_TRUE(result.data.roots.empty());
    }
}

// The level manager's members as a description on its own line (line 4).
std::string ManagerMembers(const std::string& members)
{
    // Takes the members without their surrounding braces, which are added here.
    return OneNode(",\n\"description\": [{\"component\": \"LevelManager\", \"members\": {" + members + "}}]");
}

// Puts ", " between the items and none after the last, so the result can stand directly inside
// brackets: three times "511" gives "511, 511, 511". A count of 0 gives an empty text.
std::string Repeated(const std::string& item, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "" : ", ") + item;
    return text;
}

// Values no level can use stop the compile at their line with the limit they break, so the
// player never waits on a level it cannot show.
TEST(LevelSource, ValuesBeyondWhatALevelCanUseFailWithTheirLimit)
{
    // Left open after two points and a comma: a case adds the remaining points and closes both the
    // outline and the terrain with "]}".
    const std::string terrain = ",\n\"terrain\": {\"texture\": \"Fill\", \"outline\": [[0, 0], [0, 1], ";
    std::string manyNodes =
        "{\"name\": \"L\", \"prefabs\": [\"Crate\"], \"nodes\": [{\"group\": \"G\", \"children\": [";
    manyNodes += Repeated("{\"name\": \"N\", \"prefab\": \"Crate\"}", 10001) + "]}]}";
    // Several cases sit just past a limit: 49 allowances against 48, part type 48 against 47, and
    // an outline of 2 + 4095 = 4097 points against 4096. Build challenge kind 4 lies between the
    // valid 3 and 5, so a check of the lowest and highest kind alone would let it through. In the
    // last case both goals use the prefab "Crate" and the second is inside a group, which shows
    // that the name decides and that the search covers the whole level, not one list of children.
    const std::vector<BadSource> cases = {
        {ManagerMembers("\"partAllowances\": [{\"partType\": 5, \"count\": -1}]"),
         "bad.json:4: node /Stage/N: PartAllowance.count -1 is out of range: a part count"},
        {ManagerMembers("\"partAllowances\": [{\"partType\": 5, \"count\": 1000000}]"),
         "PartAllowance.count 1000000 is out of range: a part count (at most the cells of the largest grid) is 0 to "
         "400"},
        {ManagerMembers("\"partAllowances\": [{\"partType\": -1, \"count\": 1}]"),
         "PartAllowance.partType -1 is out of range: a part type is 0 to 47"},
        {ManagerMembers("\"partAllowances\": [{\"partType\": 99999, \"count\": 1}]"),
         "PartAllowance.partType 99999 is out of range"},
        {ManagerMembers("\"partAllowances\": [" + Repeated("{\"partType\": 1, \"count\": 1}", 49) + "]"),
         "LevelManager.partAllowances has 49 entries: a part allowance list (one entry per part type) holds at most "
         "48"},
        // A first completion's reward of a part that cannot be would leave its pop-up empty.
        {OneNode(",\n\"description\": [{\"component\": \"LevelObjectiveSet\", \"members\": "
                 "{\"firstCompletionRewards\": [{\"partType\": 48, \"count\": 1}]}}]"),
         "bad.json:4: node /Stage/N: PartAllowance.partType 48 is out of range: a part type is 0 to 47"},
        {ManagerMembers("\"gridRows\": [511, -1]"), "LevelManager.gridRows -1 is out of range: a grid row"},
        {ManagerMembers("\"gridRows\": [" + Repeated("511", 10000) + "]"),
         "LevelManager.gridRows has 10000 entries: a grid row (a mask of at most 20 columns) holds at most 20 entries"},
        {OneNode(",\n\"description\": [{\"component\": \"TimedChallenge\", \"members\": {\"limit\": -5}}]"),
         "bad.json:4: node /Stage/N: TimedChallenge.limit -5 is out of range: a time in seconds is 0 to 3600"},
        {ManagerMembers("\"introDuration\": 1e30"), "LevelManager.introDuration 1.00000002e+30 is out of range"},
        {ManagerMembers("\"startFrameOffset\": [0, 1e30, 0]"),
         "LevelManager.startFrameOffset 1.00000002e+30 is out of range: a number is -1000000 to 1000000"},
        {OneNode(",\n\"position\": [0, 1e30, 0]"),
         "bad.json:4: node /Stage/N: a position 1.00000002e+30 is out of range: a coordinate is -10000 to 10000"},
        {OneNode(",\n\"scale\": [1, 1, 5000]"), "a scale 5000 is out of range: a scale is -1000 to 1000"},
        {OneNode(terrain + "[1e30, 0]]}", "Ground"), "the outline 1.00000002e+30 is out of range: a coordinate"},
        {OneNode(terrain + Repeated("[1, 0]", 4095) + "]}", "Ground"),
         "the outline has too many points: an outline or edge curve holds at most 4096 points"},
        {manyNodes, "bad.json:1: node /G: too many nodes: a level holds at most 10000 nodes"},
        // A kind without a rule would quietly cost the star.
        {OneNode(",\n\"description\": [{\"component\": \"BuildChallenge\", \"members\": {\"kind\": 99999}}]"),
         "bad.json:4: node /Stage/N: BuildChallenge.kind 99999 is not one of its kinds: a build challenge kind is 3 "
         "(at most limit parts), 5 (at most limit parts of partType) or 6 (every part attached)"},
        {OneNode(",\n\"description\": [{\"component\": \"BuildChallenge\", \"members\": {\"kind\": -1}}]"),
         "BuildChallenge.kind -1 is not one of its kinds"},
        {OneNode(",\n\"description\": [{\"component\": \"BuildChallenge\", \"members\": {\"kind\": 4}}]"),
         "BuildChallenge.kind 4 is not one of its kinds"},
        // The level finds its goal by name: the second would never be the one reached.
        {"{\"name\": \"L\", \"prefabs\": [\"Crate\"], \"nodes\": [\n{\"name\": \"Goal\", \"prefab\": \"Crate\"},\n"
         "{\"group\": \"G\", \"children\": [\n{\"name\": \"Goal\", \"prefab\": \"Crate\"}]}]}",
         "bad.json:4: node /G/Goal: a second goal (the first is at line 2): a level holds at most 1 node named "
         "\"Goal\""},
    };
    for (const BadSource& bad : cases)
    {
        // Names the case by its expected fragment, since a source here can be 10001 nodes long.
        SCOPED_TRACE(bad.fragment);
        const LevelSourceResult result = CompileLevelSource(bad.source, "bad.json");
        EXPECT_FALSE(result.ok);
        EXPECT_NE(std::string::npos, result.error.find(bad.fragment)) << result.error;
    }
    // The largest values a level may use still compile, and every build challenge kind.
    const LevelSourceResult edge = CompileLevelSource(
        ManagerMembers("\"partAllowances\": [{\"partType\": 47, \"count\": 400}], \"gridRows\": [1048575, 0]"),
        "edge.json");
    EXPECT_TRUE(edge.ok) << edge.error;
    // The kind is given alone, without a limit or part type, and that is enough for the compile to
    // succeed.
    for (int kind : {3, 5, 6})
    {
        const LevelSourceResult challenge = CompileLevelSource(
            OneNode(",\n\"description\": [{\"component\": \"BuildChallenge\", \"members\": {\"kind\": " +
                    std::to_string(kind) + "}}]"),
            "kind.json");
        EXPECT_TRUE(challenge.ok) << challenge.error;
    }
}
} // namespace
