/*
 * Checks the content's objects and levels against rules that tie fields, scripts and names
 * together. Each check returns an empty string when it passes and otherwise a message that names
 * the file and object, and the first message ends the run. CheckContentRules gathers the progress
 * scripts, checks the objects one by one and turns to the levels only when they all pass. Method
 * bindings are judged by the lookup the caller hands in.
 */
#include "tools/DataBuilder/ContentRules.h"

#include "tools/DataBuilder/JsonValue.h"

#include <cctype>
#include <filesystem>
#include <set>

namespace
{
// The one script class that may carry a positive "power"; see CheckObject.
constexpr const char* kEngineScript = "ShakingPart";
constexpr const char* kLevelManagerScript = "LevelManager";
constexpr const char* kGameDataScript = "GameData";
constexpr const char* kFlowScript = "GameFlow";
constexpr const char* kProgressScript = "GameProgress";
constexpr const char* kScoreInputs[] = {"scoreInputA", "scoreInputB"};
constexpr const char* kGameDataPrefabs[] = {"contraptionPrefab", "buildUiPrefab", "connectorPrefab"};
// The game data's level sound set ("levelSounds"): the entries the level objects play or
// spawn without a test of their own.
constexpr const char* kLevelSoundsField = "levelSounds";
constexpr const char* kLevelSoundEntries[] = {"balloonPopEffect", "cargoRelease",        "bonusBox",
                                              "effectBonusBox",   "currencyArrival",     "currencyArriveClips",
                                              "currencySpawnClips"};
constexpr const char* kLevelManagerPrefabs[] = {"levelSetup", "hudPrefab"};
// The game data's asset set ("assetSet"): the entries it must set.
constexpr const char* kAssetSetField = "assetSet";
constexpr const char* kAssetSetEntries[] = {"releaseClip"};

// Builds the start of a message, such as "a.json: object 'x'".
std::string Place(const std::string& file, const std::string& id)
{
    return file + ": object '" + id + "'";
}

std::string Place(const ContentObject& object)
{
    return Place(object.file, object.id);
}

// A reference field that names nothing: absent, null or an empty id.
bool IsUnset(const JsonValue* value)
{
    // Only these three forms count as unset. A number, an object or an empty array counts as set,
    // so callers that care about those test for them separately.
    return value == nullptr || value->IsNull() || (value->IsString() && value->GetText().empty());
}

// The game's own data: a game data object holding level groups (not a test scene's).
bool IsGameData(const ContentObject& object)
{
    // A true result also means that fields is not null, which CheckLevelSounds and CheckAssetSet
    // rely on when they use it without a test.
    const JsonValue* groups = object.fields != nullptr ? object.fields->Find("groups") : nullptr;
    return object.scriptClass == kGameDataScript && groups != nullptr && groups->IsArray() &&
           !groups->GetElements().empty();
}

// An absent input passes, but one that is present must be a number of at least 1: 1 passes, while
// 0.5 or the text "2" is refused. The place comes from the caller, because objects and level
// entries are named differently.
std::string CheckScoreInputs(const std::string& place, const JsonValue& members)
{
    for (const char* input : kScoreInputs)
        if (const JsonValue* value = members.Find(input); value != nullptr && (!value->IsNumber() || value->GetDouble() < 1.0))
            return place + ": line " + std::to_string(value->GetLine()) + ": '" + input + "' must be at least 1";
    return "";
}

std::string CheckObject(const ContentObject& object)
{
    if (object.fields == nullptr)
        return "";
    // Only a number above 0 on an object with a script class is judged. A power of 0, or one on an
    // object without a script, passes.
    if (const JsonValue* power = object.fields->Find("power");
        power != nullptr && power->IsNumber() && power->GetDouble() > 0.0 && !object.scriptClass.empty() &&
        object.scriptClass != kEngineScript)
        return Place(object) + ": line " + std::to_string(power->GetLine()) + ": 'power' is for engines only, not " +
               object.scriptClass;
    if (object.scriptClass == kLevelManagerScript)
    {
        if (std::string error = CheckScoreInputs(Place(object), *object.fields); !error.empty())
            return error;
        // The prefabs are required only where the object is marked as an asset, while the score
        // inputs above are checked on every level manager.
        for (const char* prefab : kLevelManagerPrefabs)
            if (object.asset && IsUnset(object.fields->Find(prefab)))
                return Place(object) + ": the level manager's '" + prefab + "' is not set";
    }

    // This rule goes by the class name, not the script class. Entries whose "first" is not a
    // string are passed over.
    if (object.className == "ResourceManager")
        if (const JsonValue* container = object.fields->Find("m_Container"); container != nullptr && container->IsArray())
            for (const JsonValue& entry : container->GetElements())
            {
                const JsonValue* path = entry.Find("first");
                if (path == nullptr || !path->IsString())
                    continue;
                // The cast matters because isupper is undefined for negative values, which a plain
                // char can hold for bytes outside ASCII.
                for (char c : path->GetText())
                    if (std::isupper(static_cast<unsigned char>(c)))
                        return Place(object) + ": line " + std::to_string(path->GetLine()) + ": the resource path '" +
                               path->GetText() + "' must be in lower case";
            }
    return "";
}

// The first binding under the value that names no method of its class, as a message.
std::string CheckBindings(const ContentObject& object, const JsonValue& value, const MethodLookup& methodExists)
{
    // Objects and arrays are searched to any depth, and other values end the descent. An object is
    // taken for a binding when it holds both names as strings, whatever field it sits in.
    if (value.IsObject())
    {
        const JsonValue* component = value.Find("componentName");
        const JsonValue* method = value.Find("methodName");
        // An unset binding (no method named) does nothing and is allowed.
        if (component != nullptr && method != nullptr && component->IsString() && method->IsString() &&
            !method->GetText().empty())
        {
            if (!methodExists(component->GetText(), method->GetText()))
                return Place(object) + ": line " + std::to_string(method->GetLine()) + ": the binding names '" +
                       component->GetText() + "." + method->GetText() + "', which is no method of that class";
        }
        // The members are searched even when the object was itself a valid binding, so bindings
        // nested inside it are found too.
        for (const auto& member : value.GetMembers())
            if (std::string error = CheckBindings(object, member.second, methodExists); !error.empty())
                return error;
    }
    else if (value.IsArray())
        for (const JsonValue& element : value.GetElements())
            if (std::string error = CheckBindings(object, element, methodExists); !error.empty())
                return error;
    return "";
}

std::string CheckLevel(const ContentLevel& level)
{
    // A level without a source object passes, since there is nothing to compare.
    if (level.source == nullptr || !level.source->IsObject())
        return "";
    const JsonValue* name = level.source->Find("name");
    // The short name is the file name without folder and last extension: "levels/Hill.json" gives
    // "Hill", and "a.b.json" gives "a.b".
    const std::string shortName = std::filesystem::path(level.file).stem().string();
    if (name == nullptr || !name->IsString() || name->GetText() != shortName)
        return level.file + ": the level's name must be its short name '" + shortName + "'";
    const JsonValue* nodes = level.source->Find("nodes");
    if (nodes == nullptr || !nodes->IsArray())
        return "";
    for (const JsonValue& node : nodes->GetElements())
    {
        const JsonValue* description = node.Find("description");
        if (description == nullptr || !description->IsArray())
            continue;
        const JsonValue* nodeName = node.Find("name");
        // A node without a text name is reported with an empty name between the quotes.
        const std::string place = Place(level.file, nodeName != nullptr && nodeName->IsString() ? nodeName->GetText() : "");
        for (const JsonValue& entry : description->GetElements())
        {
            const JsonValue* component = entry.Find("component");
            const JsonValue* members = entry.Find("members");
            // Only level manager entries that carry a members object are checked; the others are
            // skipped without a message.
            if (component == nullptr || !component->IsString() || component->GetText() != kLevelManagerScript ||
                members == nullptr || !members->IsObject())
                continue;
            if (std::string error = CheckScoreInputs(place, *members); !error.empty())
                return error;
            // Unlike the level's own "name", this one may be absent. When present it must be a
            // string equal to the short name.
            if (const JsonValue* levelName = members->Find("levelName");
                levelName != nullptr && (!levelName->IsString() || levelName->GetText() != shortName))
                return place + ": line " + std::to_string(levelName->GetLine()) +
                       ": the level manager's 'levelName' must be the level's short name '" + shortName + "'";
        }
    }
    return "";
}
} // namespace

// The game data's level sound set (a reference "id" or "file#id") sets every entry the level
// objects need; a game data naming no set, or one the sources lack, is left to the build.
std::string CheckLevelSounds(const ContentObject& data, const std::vector<ContentObject>& objects)
{
    const JsonValue* reference = data.fields->Find(kLevelSoundsField);
    if (reference == nullptr || !reference->IsString())
        return "";
    const std::string& text = reference->GetText();
    // The id is what follows the last '#': "sounds.json#main" gives "main", and "main" alone is
    // taken whole. The file part plays no role in the search below.
    const std::string id = text.substr(text.rfind('#') == std::string::npos ? 0 : text.rfind('#') + 1);
    for (const ContentObject& set : objects)
    {
        // The first object with this id and with fields decides the result; later ones with the
        // same id are not looked at.
        if (set.id != id || set.fields == nullptr)
            continue;
        for (const char* entry : kLevelSoundEntries)
        {
            const JsonValue* value = set.fields->Find(entry);
            // IsUnset lets an empty array through, so it is refused here: a list of clips with
            // nothing in it counts as not set.
            if (IsUnset(value) || (value->IsArray() && value->GetElements().empty()))
                return Place(set) + ": the level sound set's '" + entry + "' is not set";
        }
        return "";
    }
    return "";
}

// The game data's asset set, when it has one, sets every entry it must; a game data without
// a set is left to the build.
std::string CheckAssetSet(const ContentObject& data)
{
    const JsonValue* set = data.fields->Find(kAssetSetField);
    if (set == nullptr || !set->IsObject())
        return "";
    for (const char* entry : kAssetSetEntries)
    {
        const JsonValue* reference = set->Find(entry);
        // An entry that is absent or not an object yields a null path, so it is reported in the
        // same way as an empty "assetPath".
        const JsonValue* path = reference != nullptr && reference->IsObject() ? reference->Find("assetPath") : nullptr;
        if (IsUnset(path))
            return Place(data) + ": the game data's asset set's '" + entry + "' is not set";
    }
    return "";
}

std::string CheckContentRules(const std::vector<ContentObject>& objects, const std::vector<ContentLevel>& levels,
                              const MethodLookup& methodExists)
{
    // Collected in a pass of its own, because a progress script may come later in the list than
    // the flow script that needs it. The file is part of the key, so equal game object ids in two
    // files stay apart.
    std::set<std::string> progressObjects;
    for (const ContentObject& object : objects)
    {
        if (object.scriptClass == kProgressScript)
            progressObjects.insert(object.file + "#" + object.gameObject);
    }
    for (const ContentObject& object : objects)
    {
        if (std::string error = CheckObject(object); !error.empty())
            return error;
        // The prefab, sound and asset set rules apply only to game data with level groups. The
        // bindings below are checked on every object that has fields.
        if (IsGameData(object))
        {
            for (const char* prefab : kGameDataPrefabs)
                if (IsUnset(object.fields->Find(prefab)))
                    return Place(object) + ": the game data's '" + prefab + "' is not set";
            if (std::string error = CheckLevelSounds(object, objects); !error.empty())
                return error;
            if (std::string error = CheckAssetSet(object); !error.empty())
                return error;
        }
        if (object.fields != nullptr)
            if (std::string error = CheckBindings(object, *object.fields, methodExists); !error.empty())
                return error;
        // Both scripts must sit on the same game object of the same file; a progress script
        // elsewhere does not count.
        if (object.scriptClass == kFlowScript && progressObjects.count(object.file + "#" + object.gameObject) == 0)
            return Place(object.file, object.gameObject) + ": the GameFlow script needs the GameProgress script beside it";
    }
    for (const ContentLevel& level : levels)
        if (std::string error = CheckLevel(level); !error.empty())
            return error;
    return "";
}
