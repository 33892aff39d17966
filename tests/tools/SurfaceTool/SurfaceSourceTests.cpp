// Reading a ground surface out of a data source text and writing its nodes back in place,
// every other byte kept.

#include "tools/DataBuilder/JsonValue.h"
#include "tools/SurfaceTool/SurfaceSource.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ZozezEngine::Vector2;

// The surface sits on a child of "Level" and its name holds escaped quotes, so both the descent
// into children and the decoding of names are tried. Only the second node carries "extra". The
// tests below search for this exact spacing, so reformatting the text breaks them.
const char* const kScene = R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera"}, "components": [{"class": "Transform"}]},
  {"class": "GameObject", "fields": {"m_Name": "Level"},
   "components": [{"class": "Transform"}],
   "children": [
     {"class": "GameObject", "fields": {"m_Name": "Hill \"A\""},
      "components": [
        {"class": "Transform"},
        {"class": "MonoBehaviour", "fields": {"m_Script": "GroundSurface",
          "nodes": [{"position": [0, 1], "textureIndex": 1}, {"position": [2.5, -1], "textureIndex": 0, "extra": 0.5}],
          "boundary": {"x": -1, "y": -5, "width": 4, "height": 7}, "closed": true,
          "textures": [{"texture": "Grass"}, {"texture": "Sand"}]}}]}]}
]}
)";
} // namespace

TEST(SurfaceSourceTest, ReadsTheSurfaceOfANestedObject)
{
    SurfaceSourceRecord record;
    std::string error;
    // The name is passed with plain quotes while the source holds them escaped, so the match has
    // to be made on the decoded string.
    ASSERT_TRUE(ReadSurfaceSource(kScene, "Hill \"A\"", record, error)) << error;
    ASSERT_EQ(2U, record.nodes.size());
    EXPECT_EQ(Vector2(2.5F, -1.0F), record.nodes[1].position);
    EXPECT_EQ(1, record.nodes[0].textureIndex);
    EXPECT_EQ(0.5F, record.nodes[1].extra);
    EXPECT_EQ(ZozezEngine::Rect(-1, -5, 4, 7), record.boundary);
    EXPECT_TRUE(record.closed);
    EXPECT_EQ(2, record.textureCount);
}

TEST(SurfaceSourceTest, RefusesMissingObjectsAndMalformedNodes)
{
    struct Case
    {
        std::string text, object, fragment;
    };
    std::string noPosition = kScene;
    // The 18 characters replaced are exactly the text searched for, so only the key is renamed and
    // the JSON stays valid.
    noPosition.replace(noPosition.find("\"position\": [0, 1]"), 18, "\"place\": [0, 1]");
    const Case cases[] = {
        {kScene, "Camera", "no game object \"Camera\" with a ground surface"},
        {kScene, "Nowhere", "no game object"},
        {"{\"objects\": [", "Hill", "line"},
        {"{\"things\": []}", "Hill", "no \"objects\""},
        {noPosition, "Hill \"A\"", "a node without a position"},
    };
    for (const Case& c : cases)
    {
        SurfaceSourceRecord record;
        std::string error;
        EXPECT_FALSE(ReadSurfaceSource(c.text, c.object, record, error)) << c.object;
        EXPECT_NE(std::string::npos, error.find(c.fragment)) << error;
    }
}

TEST(SurfaceSourceTest, WritesOnlyTheNodesArrayBack)
{
    const std::vector<SurfaceSourceNode> nodes = {{Vector2(0.1F, 50), 0, 0.0F}, {Vector2(100, 1e-7F), 2, 0.25F}};
    std::string written;
    std::string error;
    ASSERT_TRUE(WriteSurfaceNodes(kScene, "Hill \"A\"", nodes, written, error)) << error;

    const std::string text = kScene;
    // The searched text is 10 characters long, so adding 9 lands on the opening bracket, and
    // "after" is just past the closing one. The two stretches compared below thus leave out the
    // whole array and nothing else.
    const size_t begin = text.find("\"nodes\": [") + 9;
    const size_t after = text.find("],\n          \"boundary\"") + 1;
    EXPECT_EQ(text.substr(0, begin), written.substr(0, begin));
    // The tail is measured from the end, because the new array differs in length from the old one.
    EXPECT_EQ(text.substr(after), written.substr(written.size() - (text.size() - after)));

    SurfaceSourceRecord record;
    ASSERT_TRUE(ReadSurfaceSource(written, "Hill \"A\"", record, error)) << error;
    ASSERT_EQ(2U, record.nodes.size());
    EXPECT_EQ(0.1F, record.nodes[0].position.x) << "floats read back exactly";
    EXPECT_EQ(1e-7F, record.nodes[1].position.y);
    EXPECT_EQ(2, record.nodes[1].textureIndex);
    EXPECT_EQ(0.25F, record.nodes[1].extra);
    // The first node's extra is 0 and is left out of the text, and 0.1F appears as 0.1 without
    // further digits.
    EXPECT_NE(std::string::npos, written.find("\n            {\"position\": [0.1, 50], \"textureIndex\": 0},"))
        << written;

    // The same string is source and result here. The record still holds two nodes from the read
    // above, so the empty list also shows that reading replaces earlier nodes.
    ASSERT_TRUE(WriteSurfaceNodes(written, "Hill \"A\"", {}, written, error)) << error;
    ASSERT_TRUE(ReadSurfaceSource(written, "Hill \"A\"", record, error)) << error;
    EXPECT_TRUE(record.nodes.empty());
}
