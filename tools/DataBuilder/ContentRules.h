#pragma once
// The game content's rules, checked on the readable sources before anything is built. A
// broken rule fails the build naming the file and the object:
// - "power" above 0 only on engines (the ShakingPart script);
// - a level manager's scoring inputs ("scoreInputA", "scoreInputB"), where given, at least 1;
// - a level's name equal to its short name (its file's name) and to its manager's "levelName";
// - the resource manager's paths in lower case;
// - the required prefabs set: the game data's ("contraptionPrefab", "buildUiPrefab",
//   "connectorPrefab") when it holds level groups (the game's own, not a test scene's), and
//   that game data's level sound set's pop effect, cargo and bonus box clips and currency
//   clips and, when it has an asset set ("assetSet"), its release clip ("releaseClip"); a
//   level manager prefab's ("levelSetup", "hudPrefab");
// - a game object with the GameFlow script also carries the GameProgress script;
// - a binding ({"componentName", "methodName"} at any depth of an object's fields) that names
//   a method names one of that class (by name, as the binding looks it up; its parameters are the
//   method's).

#include <functional>
#include <string>
#include <vector>

class JsonValue;

struct ContentObject
{
    std::string file;
    std::string id;
    std::string className;
    // For a script component: its script's class name ("" otherwise) and its game object's id.
    std::string scriptClass;
    std::string gameObject;
    const JsonValue* fields = nullptr;
    // Made as an asset (a prefab's part), not in a scene.
    bool asset = false;
};

struct ContentLevel
{
    std::string file;
    const JsonValue* source = nullptr;
};

// Whether the class has a method of that name.
using MethodLookup = std::function<bool(const std::string& className, const std::string& method)>;

// The first broken rule's message, or "" when all hold.
std::string CheckContentRules(const std::vector<ContentObject>& objects, const std::vector<ContentLevel>& levels,
                              const MethodLookup& methodExists);
