/*
 * Joins string pieces into the JSON that the build-mode player tests write into their data
 * sources. Objects refer to one another by id text alone: the game data names the part prefabs and
 * the interface, the interface's tray names its button and item template, and the arrows name the
 * interface's root. Nothing here parses or checks the result, so an id changed in one place has to
 * change wherever it is named. Functions return objects without an outer trailing comma, and the
 * caller puts the separators between them; only the asset text is a complete document with its own
 * "objects" array.
 */
#include "tests/integration/BuildModeFixture.h"

#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/SpriteAtlasFixture.h"

namespace BuildModeFixture
{
namespace
{
// A sprite object at a local position; extra components after its sprite quad.
std::string Sprite(const std::string& name, const std::string& id, float x, float y, float z, const char* sprite,
                   float scale, int layer, const std::string& extra, const std::string& children = "")
{
    // The extra text lands directly behind the sprite quad inside the components array, so it has
    // to be empty or begin with a comma. The children text gets its key and comma here and must
    // not bring its own; when empty, the key is left out. Names are pasted in unescaped, so a
    // quote or backslash in one would break the JSON.
    return R"({"class": "GameObject", "id": ")" + id + R"(", "fields": {"m_Name": ")" + name + R"(", "m_Layer": )" +
           std::to_string(layer) + R"(, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + R"(]}},
     {"class": "MeshFilter"},
     {"class": "MeshRenderer", "fields": {"m_Materials": [")" +
           SpriteAtlasFixture::kMaterialId + R"("]}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SpriteQuadScript", "spriteName": ")" +
           sprite + R"(", "scaleX": )" + std::to_string(scale) + R"(, "scaleY": )" + std::to_string(scale) +
           R"(, "offsetX": 0, "offsetY": 0, "fitCollider": true}})" + extra + "]" +
           (children.empty() ? "" : ", \"children\": [" + children + "]") + "}";
}

// The name serves as the object's id too, so two arrows may not share one. The method is named as
// text and has to match a method of the interface script on the object with id TestBuildUi.
std::string Arrow(const char* name, float x, float y, const char* method)
{
    return Sprite(name, name, x, y, 0.0F, "blue", 1.2F, 5,
                  R"(, {"class": "BoxCollider"}, )" + WidgetComponent("TestBuildUi", "BuildModeUi", method, false));
}

std::string Part(const char* id, int type, const char* sprite)
{
    return Sprite(id, id, 0.0F, -500.0F, 0.0F, sprite, 1.2F, 11,
                  R"(, {"class": "BoxCollider", "fields": {"m_Size": [1, 1, 1]}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "ContraptionPartScript", "partType": )" +
                      std::to_string(type) + R"(, "connectionKind": 1, "connectionSides": 0, "autoOrient": 1, "mass": 1}})");
}

std::string AssetsText(bool interfaceScripts)
{
    std::string assets = R"({"objects": [)";
    // Order matters: with interfaceScripts off the loop stops at SpriteQuad, so that name and the
    // ones behind it are dropped. A script that a data set may already name belongs behind
    // SpriteQuad, one that is needed in both cases before it.
    const char* names[] = {"ScrollingButtonTray", "DragButton",  "PartTray",    "PartCountLabel",
                           "BuildModeCheck",      "SpriteQuad",  "WidgetState", "InputLock", "SharedEvents"};
    for (const char* name : names)
    {
        if (!interfaceScripts && std::string(name) == "SpriteQuad")
            break;
        // The id is the name with "Script" added, for example DragButtonScript, and components
        // refer to it in that form. The closing comma is right even for the last name, as the part
        // prefabs follow.
        assets += std::string(R"(
  {"class": "MonoScript", "id": ")") +
                  name + R"(Script", "fields": {"m_Name": ")" + name + R"(", "m_ClassName": ")" + name +
                  R"(", "m_Namespace": "", "m_AssemblyName": "Assembly-CSharp.dll"}},)";
    }
    // Types 5 and 10 have to agree with the part allowances in LevelObjects, and the two ids with
    // partPrefabs in GameDataObject.
    assets += "\n  " + Part("TestFrame", 5, "green") + ",\n  " + Part("TestPilot", 10, "yellow") + ",\n  ";
    // The tray's button: a blue sprite with the count label's child kept off screen.
    assets += Sprite("TrayButton", "TestTrayButton", 0.0F, -500.0F, 0.0F, "blue", 2.0F, 5,
                     R"(, {"class": "BoxCollider"}, )" + ScriptComponent("DragButtonScript", ""),
                     R"({"class": "GameObject", "fields": {"m_Name": "Count", "m_IsActive": true},
       "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, -100, 0]}}, )" +
                         ScriptComponent("PartCountLabelScript", "") + "]}") +
              ",\n  ";
    assets += R"({"class": "GameObject", "id": "TestItemTemplate", "fields": {"m_Name": "ItemTemplate", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
              ScriptComponent("SpriteQuadScript", R"("spriteName": "blue", "scaleX": 1, "scaleY": 1, "pixelWidth": 32,
       "pixelHeight": 32, "offsetX": 0, "offsetY": 0, "fitCollider": false)") +
              "]},\n  ";
    // The interface: arrows, the play button (game event 2) with its off look, the tray.
    const std::string play =
        Sprite("PlayButton", "TestPlay", 6.0F, -1.0F, 0.0F, "green", 1.2F, 5,
               R"(, {"class": "BoxCollider"}, )" + ScriptComponent("GameEventButtonScript", R"("eventCode": 2)"),
               Sprite("Disabled", "TestPlayOff", 0.0F, 0.0F, -0.1F, "red", 1.0F, 0, ""));
    // Locked and unlocked buttons share one prefab, so the tray's pictures do not tell them apart.
    // Moving the tray or changing its spacing shifts the buttons away from the points where the
    // touch script starts its drags.
    const std::string tray = R"({"class": "GameObject", "fields": {"m_Name": "PartTray", "m_IsActive": true},
     "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, -6, 0]}}, )" +
                             ScriptComponent("PartTrayScript", R"("unlockedButtonPrefab": "TestTrayButton",
       "lockedButtonPrefab": "TestTrayButton")") +
                             R"(],
     "children": [{"class": "GameObject", "fields": {"m_Name": "Tray", "m_IsActive": true},
       "components": [{"class": "Transform"}, )" +
                             ScriptComponent("ScrollingButtonTrayScript",
                                    R"("itemTemplate": "TestItemTemplate", "spacing": [4, 3], "rowsWanted": 1,
         "columns": 10, "itemScale": 1, "fitToScreen": true, "margin": 0)") +
                             "]}]}";
    // Child positions count from the start point at (0, 2): the right arrow at (3, 0.5) is tapped
    // at world (3, 2.5), and the play button at (6, -1) is looked for at (6, 1).
    assets += R"({"class": "GameObject", "id": "TestBuildUi", "fields": {"m_Name": "BuildModeUi", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
              ScriptComponent("BuildModeUiScript", "") + R"(],
   "children": [)" +
              Arrow("ShiftLeft", -3.0F, 0.5F, "ShiftLeft") + ",\n" + Arrow("ShiftRight", 3.0F, 0.5F, "ShiftRight") +
              ",\n" + Arrow("ShiftUp", 0.0F, 3.0F, "ShiftUp") + ",\n" + Arrow("ShiftDown", 0.0F, -2.0F, "ShiftDown") +
              ",\n" + play + ",\n" + tray + "]}";
    return assets + "\n]}";
}

std::string Camera(const char* name, int tag, int clearFlags, int depth)
{
    return std::string(R"({"class": "GameObject", "fields": {"m_Name": ")") + name + R"(", "m_Tag": )" +
           std::to_string(tag) + R"(, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": )" +
           std::to_string(clearFlags) + R"(, "m_BackGroundColor": [0.2, 0.4, 0.6, 1], "m_Depth": )" +
           std::to_string(depth) + R"(, "orthographic": true, "orthographic size": 10}}]})";
}

} // namespace

std::string Assets(bool interfaceScripts)
{
    return AssetsText(interfaceScripts);
}

std::string GameDataObject(const char* id)
{
    // The part table, contraption and connector ids are not written by Assets, so the data set
    // this object is added to has to hold them.
    return std::string(R"({"class": "MonoBehaviour", "id": ")") + id + R"(", "fields": {"m_Enabled": true, "m_Name": "GameData",
   "m_Script": "GameDataScript", "partTableText": "PartTableText", "partPrefabs": ["TestFrame", "TestPilot"],
   "contraptionPrefab": "ContraptionPrefab",
   "buildUiPrefab": "TestBuildUi", "connectorPrefab": "PartConnectorPrefab"}})";
}

std::string Cameras()
{
    return Camera("World Camera", 20000, 2, 0) + ",\n  " + Camera("Interface Camera", 20001, 3, 1);
}

std::string LevelObjects(const std::vector<int>& reportFrames, const std::string& managerFields,
                         const std::string& managerComponents)
{
    std::string frames;
    // Frames 398 and 438 become "398, 438"; an empty list leaves a valid empty array.
    for (int f : reportFrames)
        frames += (frames.empty() ? "" : ", ") + std::to_string(f);
    // The id TestSetup ties the manager to the setup component on the same object. The two grid
    // rows of 7, binary 111, are the two rows of three cells, and the intro times of 0.01 keep the
    // wait before building short. The managerFields text follows the allowances' closing bracket
    // directly, hence its leading comma, while managerComponents gets its comma here and must not
    // start with one.
    return R"({"class": "GameObject", "fields": {"m_Name": "Start", "m_Tag": 20025, "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, 2, 0]}}, )" +
           ScriptComponent("StartPointScript", "") + R"(]},
  {"class": "GameObject", "fields": {"m_Name": "Level", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
           ScriptComponent("LevelSetupScript", "", "TestSetup") + ", " +
           ScriptComponent("LevelManagerScript", R"("levelSetup": "TestSetup", "gridRows": [7, 7], "introDuration": 0.01,
       "introTransitionTime": 0.01, "partAllowances": [{"partType": 5, "count": 2}, {"partType": 10, "count": 1}])" + managerFields) +
           (managerComponents.empty() ? "" : ", " + managerComponents) + R"(]},
  {"class": "GameObject", "fields": {"m_Name": "Check", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
           ScriptComponent("BuildModeCheckScript", "\"reportFrames\": [" + frames + "]") + "]}";
}
} // namespace BuildModeFixture
