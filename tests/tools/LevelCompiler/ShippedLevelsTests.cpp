// The shipped levels as a whole: the game data's groups, the level sources, the solutions and
// the episode file agree with each other, every part family the game offers is offered by a
// shipped level and every level-object kind is placed in one (or is on the short list of
// those still to be shipped), and a solution only uses what its level allows, in the order
// its tray shows it.

#include "tools/DataBuilder/JsonValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Part families (their part script) and level-object kinds (their script) not yet offered or
// placed by a shipped level. An entry is taken off once a level uses it; the test fails both
// when a family or kind is unused without being listed and when a listed one is used.
// The plain part family's one prefab is the cargo crate (type 36), which no level offers yet; the
// frames it once carried hold parts now.
const std::set<std::string> kFamiliesStillToShip = {"ContraptionPartScript"};
const std::set<std::string> kObjectKindsStillToShip = {};
// The script files of the level objects: each of their scripts is a level-object kind, which
// a prefab of data/assets/levels must carry and a shipped level must place.
const char* const kObjectScriptFiles[] = {"data/assets/scripts/LevelProps.json", "data/assets/scripts/LevelObjects.json",
                                          "data/assets/scripts/ZoneProps.json"};
// The level manager makes these itself: the glow overlay's prefabs (by their resource names) in
// a special level, the game data's collectibles at the level's collectible spawn points.
const char* const kGlowResources[] = {"effects/powerupb", "effects/glowoverlay", "effects/glowcompanion",
                                      "effects/glowshape", "effects/glow"};
constexpr const char* kSpawnPointScript = "CollectibleSpawnPointScript";

std::string ReadSource(const std::string& relative)
{
    std::ifstream file(std::string(ZZ_SOURCE_ROOT) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

JsonValue ParseSource(const std::string& relative)
{
    JsonValue value;
    std::string error;
    EXPECT_TRUE(ParseJson(ReadSource(relative), value, error)) << relative << ": " << error;
    return value;
}

std::string TextOf(const JsonValue* value)
{
    return value != nullptr && value->IsString() ? value->GetText() : std::string();
}

int IntOf(const JsonValue* value)
{
    int64_t number = -1;
    return value != nullptr && value->GetInt64(number) ? static_cast<int>(number) : -1;
}

const JsonValue* Path(const JsonValue& root, std::initializer_list<const char*> keys)
{
    const JsonValue* at = &root;
    for (const char* key : keys)
        if (at == nullptr || (at = at->Find(key)) == nullptr)
            return nullptr;
    return at;
}

// Every text value anywhere under the value (the references an object's fields name).
void CollectTexts(const JsonValue& value, std::set<std::string>& out)
{
    if (value.IsString())
        out.insert(value.GetText());
    else if (value.IsArray())
        for (const JsonValue& element : value.GetElements())
            CollectTexts(element, out);
    else if (value.IsObject())
        for (const auto& member : value.GetMembers())
            CollectTexts(member.second, out);
}

// The scripts of the MonoBehaviours on an object and its children, depth first.
void CollectScripts(const JsonValue& object, std::vector<std::string>& list)
{
    if (const JsonValue* components = object.Find("components"))
        for (const JsonValue& component : components->GetElements())
            if (std::string script = TextOf(Path(component, {"fields", "m_Script"})); !script.empty())
                list.push_back(script);
    if (const JsonValue* children = object.Find("children"))
        for (const JsonValue& child : children->GetElements())
            CollectScripts(child, list);
}

// The scripts of every top-level game object of a data file (with its children's), by object id.
std::map<std::string, std::vector<std::string>> ScriptsById(const std::string& relative)
{
    std::map<std::string, std::vector<std::string>> scripts;
    const JsonValue file = ParseSource(relative);
    const JsonValue* objects = file.Find("objects");
    for (const JsonValue& object : objects != nullptr ? objects->GetElements() : std::vector<JsonValue>())
        CollectScripts(object, scripts[TextOf(object.Find("id"))]);
    return scripts;
}

// The ids of the MonoScripts of a script file.
std::set<std::string> ScriptIds(const std::string& relative)
{
    std::set<std::string> ids;
    const JsonValue file = ParseSource(relative);
    const JsonValue* objects = file.Find("objects");
    for (const JsonValue& object : objects != nullptr ? objects->GetElements() : std::vector<JsonValue>())
        if (TextOf(object.Find("class")) == "MonoScript")
            ids.insert(TextOf(object.Find("id")));
    return ids;
}

// The prefab ids the resource manager lists under the given names.
std::set<std::string> ResourcePrefabs(std::initializer_list<const char*> names)
{
    std::set<std::string> ids;
    const JsonValue managers = ParseSource("data/managers/ResourceManager.json");
    for (const JsonValue& object : managers.Find("objects")->GetElements())
        if (const JsonValue* container = Path(object, {"fields", "m_Container"}))
            for (const JsonValue& entry : container->GetElements())
                for (const char* name : names)
                    if (TextOf(entry.Find("first")) == name)
                        ids.insert(TextOf(entry.Find("second")));
    return ids;
}

struct ShippedData
{
    // group name -> its levels in order, and the group's star thresholds
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    std::map<std::string, std::vector<int>> thresholds;
    // part family (script) -> the part types of the start scene's prefabs of that family
    std::map<std::string, std::set<int>> families;
    std::map<int, std::string> partNames; // part type -> prefab name (as the order file names it)
    std::vector<std::string> collectiblePrefabs; // the game data's collectibles
};

ShippedData ReadShippedData()
{
    ShippedData data;
    const JsonValue start = ParseSource("data/scenes/StartScene.json");
    const JsonValue* gameData = nullptr;
    for (const JsonValue& object : start.Find("objects")->GetElements())
        if (TextOf(object.Find("id")) == "StartGameData")
            gameData = object.Find("fields");
    if (gameData == nullptr)
        return data;
    if (const JsonValue* collectibles = gameData->Find("collectiblePrefabs"))
        for (const JsonValue& id : collectibles->GetElements())
            data.collectiblePrefabs.push_back(TextOf(&id));
    for (const JsonValue& group : gameData->Find("groups")->GetElements())
    {
        std::vector<std::string> levels;
        for (const JsonValue& level : group.Find("levels")->GetElements())
            levels.push_back(TextOf(level.Find("name")));
        data.groups.emplace_back(TextOf(group.Find("name")), levels);
        for (const JsonValue& stars : group.Find("thresholds")->GetElements())
            data.thresholds[TextOf(group.Find("name"))].push_back(IntOf(&stars));
    }
    // The part prefabs' families, from their part component (the one with a part type).
    std::map<std::string, std::pair<std::string, int>> prefabs; // id -> script, type
    std::map<std::string, std::string> names;
    for (const char* file : {"data/assets/parts/BasicParts.json", "data/assets/parts/FamilyParts.json"})
    {
        const JsonValue parts = ParseSource(file);
        for (const JsonValue& object : parts.Find("objects")->GetElements())
            for (const JsonValue& component : object.Find("components") != nullptr
                                                  ? object.Find("components")->GetElements()
                                                  : std::vector<JsonValue>())
                if (const int type = IntOf(Path(component, {"fields", "partType"})); type >= 0)
                {
                    prefabs[TextOf(object.Find("id"))] = {TextOf(Path(component, {"fields", "m_Script"})), type};
                    names[TextOf(object.Find("id"))] = TextOf(Path(object, {"fields", "m_Name"}));
                }
    }
    for (const JsonValue& id : gameData->Find("partPrefabs")->GetElements())
    {
        const auto found = prefabs.find(TextOf(&id));
        EXPECT_NE(found, prefabs.end()) << "the game data's part prefab " << TextOf(&id) << " is a part";
        if (found == prefabs.end())
            continue;
        data.families[found->second.first].insert(found->second.second);
        data.partNames[found->second.second] = names[found->first];
    }
    return data;
}

// Every node of a level source, depth first.
void CollectNodes(const JsonValue& nodes, std::vector<const JsonValue*>& out)
{
    for (const JsonValue& node : nodes.GetElements())
    {
        out.push_back(&node);
        if (const JsonValue* children = node.Find("children"))
            CollectNodes(*children, out);
    }
}

struct ShippedLevel
{
    std::map<int, int> allowances; // part type -> count
    std::set<std::string> placedPrefabs;
};

ShippedLevel ReadLevel(const std::string& name)
{
    ShippedLevel level;
    const std::string file = "data/levels/" + name + ".json";
    const JsonValue source = ParseSource(file);
    std::vector<const JsonValue*> nodes;
    if (const JsonValue* list = source.Find("nodes"))
        CollectNodes(*list, nodes);
    for (const JsonValue* node : nodes)
    {
        level.placedPrefabs.insert(TextOf(node->Find("prefab")));
        const JsonValue* description = node->Find("description");
        for (const JsonValue& entry : description != nullptr ? description->GetElements() : std::vector<JsonValue>())
        {
            const JsonValue* allowances = Path(entry, {"members", "partAllowances"});
            if (TextOf(entry.Find("component")) != "LevelManager" || allowances == nullptr)
                continue;
            EXPECT_EQ(name, TextOf(Path(entry, {"members", "levelName"}))) << file << ": the manager's level name";
            for (const JsonValue& allowance : allowances->GetElements())
                level.allowances[IntOf(allowance.Find("partType"))] = IntOf(allowance.Find("count"));
        }
    }
    EXPECT_FALSE(level.allowances.empty()) << file << ": a level offers parts";
    return level;
}

std::vector<std::string> ShippedLevelNames(const ShippedData& data)
{
    std::vector<std::string> names;
    for (const auto& group : data.groups)
        names.insert(names.end(), group.second.begin(), group.second.end());
    return names;
}

// The level files of the game data's special list (the time trials): its asset paths' last
// segments.
std::vector<std::string> NamedLevelFiles()
{
    std::vector<std::string> files;
    const JsonValue scene = ParseSource("data/scenes/StartScene.json");
    for (const JsonValue& object : scene.Find("objects")->GetElements())
        if (const JsonValue* special = Path(object, {"fields", "specialLevels"}))
            for (const JsonValue& level : special->GetElements())
            {
                std::string segment = TextOf(level.Find("assetPath"));
                segment = segment.substr(segment.rfind('/') + 1);
                files.push_back(segment.substr(0, segment.rfind('.')));
            }
    return files;
}

// The game data's episode set: (episode name, its level's short name: the asset path's last
// segment before its last '_', empty without one), in the set's order.
std::vector<std::pair<std::string, std::string>> EpisodeLevels()
{
    std::vector<std::pair<std::string, std::string>> levels;
    const JsonValue asset = ParseSource("data/assets/screens/Episodes.json");
    for (const JsonValue& object : asset.Find("objects")->GetElements())
        if (const JsonValue* episodes = Path(object, {"fields", "episodes"});
            episodes != nullptr && TextOf(object.Find("id")) == "GameEpisodeSet")
            for (const JsonValue& episode : episodes->GetElements())
            {
                std::string segment = TextOf(episode.Find("assetPath"));
                segment = segment.substr(segment.rfind('/') + 1);
                const size_t cut = segment.rfind('_');
                levels.emplace_back(TextOf(episode.Find("name")),
                                    cut == std::string::npos ? std::string() : segment.substr(0, cut));
            }
    return levels;
}

std::string Joined(const std::set<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

// Every shipped level's name stands in the text table in every language the table offers (the
// level selection and the result screen show it; a missing entry shows the bare level key).
TEST(ShippedLevels, EveryLevelIsNamedInEveryLanguage)
{
    const std::string table = ReadSource("data/assets/texts/Texts.xml");
    const size_t from = table.find("<Languages>");
    const size_t to = table.find("</Languages>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << "the table lists its languages";
    std::vector<std::string> languages;
    for (size_t at = table.find('<', from + 1); at < to; at = table.find('<', at + 1))
        languages.push_back(table.substr(at + 1, table.find_first_of("/>", at) - at - 1));
    ASSERT_GE(languages.size(), 2U) << "a second language";
    for (const std::string& level : ShippedLevelNames(ReadShippedData()))
    {
        const size_t key = table.find("<Key>" + level + "</Key>");
        ASSERT_NE(std::string::npos, key) << level << " has no entry";
        const std::string entry = table.substr(key, table.find("</Entry>", key) - key);
        for (const std::string& language : languages)
        {
            const std::string open = "<" + language + ">";
            const size_t text = entry.find(open);
            EXPECT_TRUE(text != std::string::npos && entry.compare(text + open.size(), 2, "</") != 0)
                << level << " has no name in " << language;
        }
    }
}

// The game data's episode set: each episode's short name (its asset path after the last '/',
// before the last '_') is the level the episode's start builds, so it names a level source with
// a title, and none of a group's levels (the stars of all levels would count it twice).
TEST(ShippedLevels, EveryEpisodeOfTheEpisodeSetNamesALevelOfItsOwn)
{
    const std::vector<std::pair<std::string, std::string>> episodes = EpisodeLevels();
    ASSERT_FALSE(episodes.empty()) << "the episode set lists its episodes";
    const std::vector<std::string> grouped = ShippedLevelNames(ReadShippedData());
    const std::string table = ReadSource("data/assets/texts/Texts.xml");
    std::set<std::string> names;
    for (const auto& [name, level] : episodes)
    {
        SCOPED_TRACE(name + " -> " + level);
        ASSERT_FALSE(level.empty()) << "the asset path gives a short name";
        EXPECT_TRUE(names.insert(name).second) << "one episode of each name";
        EXPECT_TRUE(fs::exists(std::string(ZZ_SOURCE_ROOT) + "/data/levels/" + level + ".json"));
        EXPECT_EQ(grouped.end(), std::find(grouped.begin(), grouped.end(), level));
        EXPECT_NE(std::string::npos, table.find("<Key>" + level + "</Key>")) << "the level has a title";
        for (const char* suffix : {".xml", ".json"})
            EXPECT_TRUE(fs::exists(std::string(ZZ_SOURCE_ROOT) + "/data/solutions/" + level + suffix))
                << "the automated player plays its solution: " << level << suffix;
        ReadLevel(level);
    }
}

TEST(ShippedLevels, TheGroupsEpisodeFileAndSolutionsListTheSameLevelsInBlocksOfFive)
{
    const ShippedData data = ReadShippedData();
    ASSERT_GE(data.groups.size(), 2U) << "two episodes";
    const JsonValue episode = ParseSource("data/solutions/episode.json");
    const JsonValue* episodes = episode.Find("episodes");
    ASSERT_NE(nullptr, episodes) << "the episode file lists its episodes";
    ASSERT_EQ(data.groups.size(), episodes->GetElements().size());
    for (size_t g = 0; g < data.groups.size(); ++g)
    {
        const auto& [group, levels] = data.groups[g];
        SCOPED_TRACE(group);
        const JsonValue& played = episodes->GetElements()[g];
        EXPECT_EQ(group, TextOf(played.Find("group")));
        EXPECT_EQ(static_cast<int>(g), IntOf(played.Find("groupButton")));
        std::vector<std::string> listed;
        for (const JsonValue& level : played.Find("levels")->GetElements())
            listed.push_back(TextOf(&level));
        EXPECT_EQ(levels, listed) << "the automated player plays the group's levels in order";
        // A block of five ends in its special level, opened by a threshold of the block.
        EXPECT_EQ(0U, levels.size() % 5) << "whole blocks";
        EXPECT_EQ(levels.size() / 5, data.thresholds.at(group).size()) << "one star threshold per block";
        for (const int stars : data.thresholds.at(group))
            EXPECT_TRUE(stars > 0 && stars <= 12) << "four levels of three stars open the special level: " << stars;
        for (const std::string& level : levels)
            for (const char* suffix : {".xml", ".json"})
                EXPECT_TRUE(fs::exists(std::string(ZZ_SOURCE_ROOT) + "/data/solutions/" + level + suffix))
                    << level << suffix;
    }
}

TEST(ShippedLevels, EveryPartFamilyIsOfferedAndEveryLevelObjectKindPlaced)
{
    const ShippedData data = ReadShippedData();
    std::set<int> offered;
    std::set<std::string> placed;
    // The groups' levels, the bonus episodes' own levels and the time trials.
    std::vector<std::string> names = ShippedLevelNames(data);
    for (const auto& episode : EpisodeLevels())
        if (!episode.second.empty())
            names.push_back(episode.second);
    const std::vector<std::string> named = NamedLevelFiles();
    EXPECT_FALSE(named.empty());
    names.insert(names.end(), named.begin(), named.end());
    for (const std::string& name : names)
    {
        const ShippedLevel level = ReadLevel(name);
        for (const auto& allowance : level.allowances)
            offered.insert(allowance.first);
        placed.insert(level.placedPrefabs.begin(), level.placedPrefabs.end());
    }
    // What the placed level managers and spawn points bring in.
    bool special = false;
    const JsonValue managers = ParseSource("data/assets/levels/LevelPrefabs.json");
    for (const JsonValue& object : managers.Find("objects")->GetElements())
        if (placed.count(TextOf(object.Find("id"))) != 0 && object.Find("components") != nullptr)
            for (const JsonValue& component : object.Find("components")->GetElements())
                if (const JsonValue* flag = Path(component, {"fields", "specialLevel"}); flag != nullptr && flag->IsBool() && flag->GetBool())
                    special = true;
    if (special)
        for (const std::string& id : ResourcePrefabs({kGlowResources[0], kGlowResources[1], kGlowResources[2],
                                                      kGlowResources[3], kGlowResources[4]}))
            placed.insert(id);
    std::set<std::string> usedFamilies;
    std::set<std::string> unusedFamilies;
    for (const auto& [family, types] : data.families)
    {
        const bool used = std::any_of(types.begin(), types.end(), [&](int type) { return offered.count(type) != 0; });
        (used ? usedFamilies : unusedFamilies).insert(family);
        EXPECT_NE(used, kFamiliesStillToShip.count(family) != 0)
            << family << (used ? " is offered: take it off the list still to ship" : " is offered by no shipped level");
    }
    // Level-object kinds: the scripts of the level-object prefabs (the level's own set-up,
    // goal, start point, ground and building contraption aside). A prefab a placed prefab
    // names (a chain's link prefab) is placed with it.
    std::map<std::string, std::vector<std::string>> objectPrefabs;
    std::map<std::string, std::set<std::string>> namedById;
    for (const auto& entry : fs::directory_iterator(std::string(ZZ_SOURCE_ROOT) + "/data/assets/levels"))
    {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".json" || file == "LevelPrefabs.json")
            continue;
        for (auto& [id, scripts] : ScriptsById("data/assets/levels/" + file))
            objectPrefabs[id].insert(objectPrefabs[id].end(), scripts.begin(), scripts.end());
        const JsonValue objects = ParseSource("data/assets/levels/" + file);
        for (const JsonValue& object : objects.Find("objects")->GetElements())
            CollectTexts(object, namedById[TextOf(object.Find("id"))]);
    }
    for (std::vector<std::string> open(placed.begin(), placed.end()); !open.empty();)
    {
        const std::string id = open.back();
        open.pop_back();
        for (const std::string& named : namedById[id])
            if (objectPrefabs.count(named) != 0 && placed.insert(named).second)
                open.push_back(named);
    }
    for (const auto& [id, scripts] : objectPrefabs)
        if (placed.count(id) != 0 && std::find(scripts.begin(), scripts.end(), kSpawnPointScript) != scripts.end())
            placed.insert(data.collectiblePrefabs.begin(), data.collectiblePrefabs.end());
    std::set<std::string> kinds;
    std::set<std::string> usedKinds;
    std::set<std::string> withPrefab;
    for (const auto& [id, scripts] : objectPrefabs)
        for (const std::string& script : scripts)
        {
            // The level's own set-up (a special level's manager) is no level object.
            if (script == "LevelSetupScript" || script == "LevelManagerScript" || script == "LevelObjectiveSetScript")
                continue;
            kinds.insert(script);
            withPrefab.insert(script);
            if (placed.count(id) != 0)
                usedKinds.insert(script);
        }
    // A level-object script that no prefab carries is a kind too, and one still to ship.
    for (const char* file : kObjectScriptFiles)
        for (const std::string& script : ScriptIds(file))
        {
            kinds.insert(script);
            EXPECT_TRUE(withPrefab.count(script) != 0 || kObjectKindsStillToShip.count(script) != 0)
                << script << " of " << file << " has no prefab in data/assets/levels";
        }
    for (const std::string& kind : kinds)
    {
        const bool used = usedKinds.count(kind) != 0;
        EXPECT_NE(used, kObjectKindsStillToShip.count(kind) != 0)
            << kind << (used ? " is placed: take it off the list still to ship" : " is placed in no shipped level");
    }
    for (const std::string& listed : kObjectKindsStillToShip)
        EXPECT_EQ(1U, kinds.count(listed)) << listed << " is no level object's kind";
    for (const std::string& listed : kFamiliesStillToShip)
        EXPECT_EQ(1U, data.families.count(listed)) << listed << " is no part family of the game data";
    RecordProperty("families_offered", Joined(usedFamilies));
    RecordProperty("object_kinds_placed", Joined(usedKinds));
    std::string types;
    for (const int type : offered)
        types += (types.empty() ? "" : " ") + std::to_string(type);
    RecordProperty("part_types_offered", types);
}

// The interface's buttons carry colliders for touches: the grappling hook's shot (its "NoTouch"
// layer, 14) must pass them, or it catches a button the player cannot see.
TEST(ShippedLevels, TheHooksShotPassesTheInterfacesButtons)
{
    constexpr int kInterfaceLayer = 5;
    constexpr int kHookLayer = 14;
    const JsonValue physics = ParseSource("data/managers/PhysicsManager.json");
    const JsonValue* matrix = nullptr;
    for (const JsonValue& object : physics.Find("objects")->GetElements())
    {
        if (const JsonValue* rows = Path(object, {"fields", "m_LayerCollisionMatrix"}))
            matrix = rows;
    }
    ASSERT_NE(nullptr, matrix);
    ASSERT_EQ(32U, matrix->GetElements().size());
    int64_t hookRow = 0;
    int64_t interfaceRow = 0;
    ASSERT_TRUE(matrix->GetElements()[kHookLayer].GetInt64(hookRow));
    ASSERT_TRUE(matrix->GetElements()[kInterfaceLayer].GetInt64(interfaceRow));
    EXPECT_EQ(0, hookRow & (int64_t(1) << kInterfaceLayer));
    EXPECT_EQ(0, interfaceRow & (int64_t(1) << kHookLayer));
    EXPECT_NE(0, hookRow & (int64_t(1) << 8)) << "the shot still meets the ground";
}

// A floating balloon needs the collectible it carries: without one it is never put back when
// the level returns to building. Each balloon of the level-object prefabs names a box inside
// its own prefab, and that box sits under a holder whose name gives it its progress name (a
// box without one hides itself).
void CollectBalloons(const JsonValue& object, const std::string& parentName,
                     std::vector<std::string>& carried, std::map<std::string, std::string>& boxes)
{
    const std::string name = TextOf(Path(object, {"fields", "m_Name"}));
    if (const JsonValue* components = object.Find("components"))
        for (const JsonValue& component : components->GetElements())
        {
            const std::string script = TextOf(Path(component, {"fields", "m_Script"}));
            if (script == "FloatingBalloonScript")
                carried.push_back(TextOf(Path(component, {"fields", "carriedItem"})));
            if (script == "CurrencyBoxScript" || script == "CollectiblePickupScript")
                boxes[TextOf(component.Find("id"))] =
                    parentName.find(script == "CurrencyBoxScript" ? "CurrencyBox_" : "PartBox_") != std::string::npos
                        ? "named"
                        : parentName;
        }
    if (const JsonValue* children = object.Find("children"))
        for (const JsonValue& child : children->GetElements())
            CollectBalloons(child, name, carried, boxes);
}

TEST(ShippedLevels, EveryBalloonCarriesANamedBoxOfItsOwnPrefab)
{
    int balloons = 0;
    for (const auto& entry : fs::directory_iterator(std::string(ZZ_SOURCE_ROOT) + "/data/assets/levels"))
    {
        if (entry.path().extension() != ".json")
            continue;
        const JsonValue objects = ParseSource("data/assets/levels/" + entry.path().filename().string());
        for (const JsonValue& object : objects.Find("objects")->GetElements())
        {
            std::vector<std::string> carried;
            std::map<std::string, std::string> boxes;
            CollectBalloons(object, "", carried, boxes);
            for (const std::string& item : carried)
            {
                ++balloons;
                SCOPED_TRACE(TextOf(object.Find("id")));
                ASSERT_EQ(1U, boxes.count(item)) << "carriedItem '" << item << "' is no box of the prefab";
                EXPECT_EQ("named", boxes[item]) << "the box's holder '" << boxes[item] << "' gives no progress name";
            }
        }
    }
    EXPECT_GT(balloons, 0);
}

// The level manager places a random one of the collectibles but the last at a spawn point and
// the last (the rare one) only on its one-in-a-hundred draw: the list needs a common one before
// it, each a collectible prefab with an identifier of its own.
TEST(ShippedLevels, TheCollectiblesListCommonOnesBeforeTheRareLast)
{
    const ShippedData data = ReadShippedData();
    ASSERT_GE(data.collectiblePrefabs.size(), 2U) << "a single collectible is the rare one, placed at every point";
    std::map<std::string, std::string> identifiers; // prefab id -> collectible identifier
    const JsonValue objects = ParseSource("data/assets/levels/ObjectPrefabs.json");
    for (const JsonValue& object : objects.Find("objects")->GetElements())
        if (const JsonValue* components = object.Find("components"); components != nullptr)
            for (const JsonValue& component : components->GetElements())
                if (const JsonValue* fields = component.Find("fields");
                    fields != nullptr && TextOf(fields->Find("m_Script")) == "LevelCollectibleScript")
                    identifiers[TextOf(object.Find("id"))] = TextOf(fields->Find("collectibleIdentifier"));
    std::set<std::string> seen;
    for (const std::string& prefab : data.collectiblePrefabs)
    {
        ASSERT_EQ(1U, identifiers.count(prefab)) << prefab << " is no collectible prefab";
        EXPECT_FALSE(identifiers[prefab].empty()) << prefab;
        EXPECT_TRUE(seen.insert(identifiers[prefab]).second) << prefab << " repeats " << identifiers[prefab];
    }
}

// Every part-unlock box of the level objects reveals its part with a clip of the same file that
// scales the revealed visual itself (the clip's path is the visual's own).
TEST(ShippedLevels, EveryPartUnlockBoxRevealsItsPartWithAScalingClip)
{
    int boxes = 0;
    for (const auto& entry : fs::directory_iterator(std::string(ZZ_SOURCE_ROOT) + "/data/assets/levels"))
    {
        if (entry.path().extension() != ".json")
            continue;
        const JsonValue objects = ParseSource("data/assets/levels/" + entry.path().filename().string());
        std::map<std::string, const JsonValue*> clips;
        for (const JsonValue& object : objects.Find("objects")->GetElements())
            if (TextOf(object.Find("class")) == "AnimationClip")
                clips[TextOf(object.Find("id"))] = &object;
        for (const JsonValue& object : objects.Find("objects")->GetElements())
        {
            const JsonValue* components = object.Find("components");
            if (components == nullptr)
                continue;
            for (const JsonValue& component : components->GetElements())
            {
                if (TextOf(Path(component, {"fields", "m_Script"})) != "CollectiblePickupScript")
                    continue;
                ++boxes;
                SCOPED_TRACE(TextOf(object.Find("id")));
                const std::string clip = TextOf(Path(component, {"fields", "revealClip"}));
                ASSERT_EQ(1U, clips.count(clip)) << "revealClip '" << clip << "' is no clip of the file";
                const JsonValue* curves = clips[clip]->Find("fields")->Find("m_ScaleCurves");
                ASSERT_NE(nullptr, curves);
                ASSERT_FALSE(curves->GetElements().empty());
                EXPECT_EQ("", TextOf(curves->GetElements()[0].Find("path")));
            }
        }
    }
    EXPECT_GT(boxes, 0);
}

// A solution's parts are allowed by its level (type and count), its presses file's tray is the
// level's offered types in the order file's order, and the order file introduces the families
// in the order of the levels that first offer them.
TEST(ShippedLevels, SolutionsUseTheirLevelsPartsInTheTraysOrder)
{
    const ShippedData data = ReadShippedData();
    std::vector<std::string> order;
    std::istringstream orderLines(ReadSource("data/assets/parts/PartOrder.txt"));
    for (std::string line; std::getline(orderLines, line);)
        if (!line.empty())
            order.push_back(line);
    auto rank = [&](int type)
    {
        const auto name = data.partNames.find(type);
        const auto at = name == data.partNames.end() ? order.end() : std::find(order.begin(), order.end(), name->second);
        return at == order.end() ? -1 : static_cast<int>(at - order.begin());
    };
    std::set<int> seen;
    int lastIntroduced = -1;
    // The group levels in play order, then the bonus episodes' levels, which come after both
    // groups: a part type no group introduced is one the bonus level's critic notes say it
    // introduces (the critic then finds it needed).
    const JsonValue notes = ParseSource("tools/LevelCritic/LevelNotes.json");
    auto notedAsIntroduced = [&](const std::string& level, int type)
    {
        const JsonValue* entry = notes.Find(level.c_str());
        const JsonValue* introduces = entry != nullptr ? entry->Find("introduces") : nullptr;
        if (introduces == nullptr)
            return false;
        for (const JsonValue& listed : introduces->GetElements())
            if (IntOf(&listed) == type)
                return true;
        return false;
    };
    const std::vector<std::string> grouped = ShippedLevelNames(data);
    std::vector<std::string> names = grouped;
    for (const auto& [episode, level] : EpisodeLevels())
        names.push_back(level);
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const bool bonus = std::find(grouped.begin(), grouped.end(), name) == grouped.end();
        const ShippedLevel level = ReadLevel(name);
        std::vector<int> tray;
        for (const auto& allowance : level.allowances)
        {
            EXPECT_GE(rank(allowance.first), 0) << "the order file names part type " << allowance.first;
            tray.push_back(allowance.first);
        }
        std::sort(tray.begin(), tray.end(), [&](int a, int b) { return rank(a) < rank(b); });
        for (const int type : tray)
            if (bonus)
                EXPECT_TRUE(seen.count(type) != 0 || notedAsIntroduced(name, type))
                    << "part type " << type << " is one the groups' levels introduced or the level's notes name";
            else if (seen.insert(type).second)
            {
                EXPECT_GT(rank(type), lastIntroduced) << "part type " << type << " comes in the order file after the "
                                                      << "types the levels before introduced";
                lastIntroduced = std::max(lastIntroduced, rank(type));
            }
        const JsonValue presses = ParseSource("data/solutions/" + name + ".json");
        std::vector<int> listed;
        if (const JsonValue* trayList = presses.Find("tray"))
            for (const JsonValue& type : trayList->GetElements())
                listed.push_back(IntOf(&type));
        EXPECT_EQ(tray, listed) << "the presses file's tray";
        std::map<int, int> used;
        const std::string record = ReadSource("data/solutions/" + name + ".xml");
        for (size_t at = record.find("partType=\""); at != std::string::npos; at = record.find("partType=\"", at + 1))
            ++used[std::atoi(record.c_str() + at + 10)];
        EXPECT_EQ(1, used[10]) << "one pilot";
        for (const auto& [type, count] : used)
        {
            const auto allowed = level.allowances.find(type);
            ASSERT_NE(allowed, level.allowances.end()) << "the level offers part type " << type;
            EXPECT_LE(count, allowed->second) << "pieces of part type " << type;
        }
    }
}
} // namespace
