/*
 * Prepares the managed side of the level builder tests and builds the data they feed it. Starting
 * the player registers the probe classes, then lists by name and value kind the members a
 * description may set on them, and starts the ground player last. The other functions turn plain
 * values into nodes, and a whole LevelData, through the format's writer, into a managed byte
 * array.
 */
#include "tests/game/levels/LevelTestSupport.h"

#include "game/levels/DescriptionMembers.h"
#include "platform/runtime/Image.h"
#include "tests/game/meshes/ground/GroundTestSupport.h"

namespace LevelTests
{
void StartLevelPlayer()
{
    StartGameTestPlayer(
        [](Managed::Image* image)
        {
            Managed::RegisterClass<ProbeItem>(image);
            Managed::RegisterClass<ProbeShelf>(image);
            Managed::RegisterClass<LevelProbe>(image);
            using Kind = DescriptionValueKind;
            DescriptionMembers::RegisterComponent("LevelProbe");
            // "Power" has no field behind it: it goes through set_Power, which stores ten times
            // the value, so 1.5 leaves 15 in speed, while "speed" names the field itself. "shelf"
            // is listed as an array although its field holds a ProbeShelf.
            for (const auto& [member, kind] : std::vector<std::pair<const char*, Kind>>{{"count", Kind::Integer},
                                                                                        {"speed", Kind::Float},
                                                                                        {"Power", Kind::Float},
                                                                                        {"label", Kind::Text},
                                                                                        {"flag", Kind::Boolean},
                                                                                        {"mode", Kind::SecondInteger},
                                                                                        {"offset", Kind::Vector3},
                                                                                        {"tint", Kind::Colour},
                                                                                        {"turn", Kind::Quaternion},
                                                                                        {"area", Kind::Bounds},
                                                                                        {"target", Kind::Reference},
                                                                                        {"numbers", Kind::List},
                                                                                        {"items", Kind::List},
                                                                                        {"targets", Kind::List},
                                                                                        {"shelf", Kind::Array}})
                DescriptionMembers::Register("LevelProbe", member, kind);
            // ProbeItem gets a member but no RegisterComponent call, since it is a plain object
            // and not a script on a game object.
            DescriptionMembers::Register("ProbeItem", "weight", Kind::Integer);
        });
    GroundTests::StartGroundPlayer();
}

LevelNode ObjectNode(std::string name, int16_t prefab, LevelVector3 position, LevelVector3 rotation, LevelVector3 scale)
{
    LevelNode node;
    node.name = std::move(name);
    node.prefabIndex = prefab;
    node.position = position;
    node.rotation = rotation;
    node.scale = scale;
    return node;
}

// Takes no prefab, rotation or scale, so these stay at LevelNode's defaults. Children are passed
// in finished, so a tree is built from the inside out.
LevelNode GroupNode(std::string name, LevelVector3 position, std::vector<LevelNode> children)
{
    LevelNode node;
    node.group = true;
    node.name = std::move(name);
    node.position = position;
    node.children = std::move(children);
    return node;
}

// An empty vector gives an array of length zero, not null.
Managed::Array<uint8_t>* Bytes(const std::vector<uint8_t>& bytes)
{
    auto* array = Managed::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        array->Data()[i] = bytes[i];
    return array;
}

Managed::Array<uint8_t>* LevelBytes(const LevelData& data)
{
    return Bytes(LevelDataFormat::Write(data));
}
} // namespace LevelTests
