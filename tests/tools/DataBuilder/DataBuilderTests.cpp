// The data builder end to end: the repository's data/ builds into a folder whose every
// object reads back and writes the same bytes, links and references land where the player
// looks for them (built-in shaders at their resource names, every shader in the script
// mapper under its name), and each kind of fault in the sources fails the build naming its
// place while leaving the previous folder untouched. Every shipped object carries the
// components its components' classes need.

#include "tests/support/TestEnvironment.h"
#include "tests/tools/DataBuilder/DataBuilderTestEngine.h"
#include "tools/DataBuilder/DataBuilder.h"
#include "tools/DataBuilder/DataFolderNames.h"
#include "game/cloud/EncryptedFileReader.h"
#include "game/services/TextTable.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Registration.h"
#include "platform/runtime/Strings.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/ui/Toggle.h"
#include "tools/SoundSynth/SoundSynthesis.h"
#include "tools/LevelCompiler/LevelSource.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/core/GameData.h"
#include "game/screens/EpisodeSelectScreen.h"
#include "tools/DataBuilder/JsonValue.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Motive/Assets/AnimatorController.h"
#include "Runtime/Motive/Assets/AnimatorOverrideController.h"
#include "Runtime/Motive/Assets/Avatar.h"
#include "Runtime/Motive/AvatarConstant.h"
#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Serialize/SerializedFileReader.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "platform/soundkit/VorbisEncoder.h"
#include "platform/umbra/OcclusionKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using SourceFiles = std::map<std::string, std::string>;

// A small complete data set: two scenes, a script asset used by the second only, and a
// game object hierarchy.
SourceFiles SmallSources()
{
    // The keys are paths under the source folder. The order of the levels matters to the tests
    // below: the first scene shares "mainData" with the managers and the second becomes "level0",
    // so a test that replaces scenes/First.json looks for its object in "mainData". The leaf's
    // transform names no parent; its link to the root comes from the nesting under "children"
    // alone.
    return {
        {"managers/BuildSettings.json",
         R"({"objects": [{"class": "BuildSettings", "fields": {"levels": ["scenes/First.json", "scenes/Second.json"]}}]})"},
        {"managers/MonoManager.json",
         R"({"objects": [{"class": "MonoManager",
              "fields": {"m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll"]}}]})"},
        {"managers/TimeManager.json",
         "{\"objects\": [{\"class\": \"TimeManager\",\n  \"fields\": {\"Fixed Timestep\": 0.025}}]}"},
        {"assets/Logger.json",
         R"({"objects": [{"class": "MonoScript", "id": "Logger",
              "fields": {"m_Name": "FrameLogger", "m_ClassName": "FrameLogger",
                         "m_AssemblyName": "Assembly-CSharp.dll"}}]})"},
        {"scenes/First.json", R"({"objects": [
            {"class": "GameObject", "fields": {"m_Name": "Root"},
             "components": [{"class": "Transform", "fields": {"m_LocalPosition": [1, 2, 3]}}],
             "children": [{"class": "GameObject", "fields": {"m_Name": "Leaf"},
                           "components": [{"class": "Transform"}]}]}]})"},
        {"scenes/Second.json", R"({"objects": [
            {"class": "GameObject", "fields": {"m_Name": "Thing"},
             "components": [{"class": "Transform"},
                            {"class": "MonoBehaviour",
                             "fields": {"m_Script": "Logger", "m_Interval": 7, "m_Prefix": "tick"}}]}]})"},
    };
}

// Adds the files to the folder and does not clear it, so a file left there by other sources would
// become part of the build. The contents are written by their full length and in binary; the
// image, audio and byte block sources hold zero bytes that must survive.
void WriteSources(const std::string& folder, const SourceFiles& files)
{
    for (const auto& file : files)
    {
        const fs::path path = fs::path(folder) / file.first;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << file.second;
    }
}

// A file that cannot be opened gives an empty vector, so a comparison with expected contents fails
// there and needs no check of its own before it.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// How files name each file of a built folder.
std::string PathNameOf(const std::string& relative)
{
    // One file goes by a different name in references than on disk, and the persistent manager
    // knows it only by the former. Any name passed to the manager has to go through here first,
    // while paths on disk keep the relative name.
    return relative == kDefaultResourcesFileName ? std::string(kDefaultResourcesPathName) : relative;
}

// The streaming assets ("Raw/") are plain files, not serialized ones.
bool IsStreamingAsset(const std::string& relative)
{
    // A backward search that starts at position 0 can only match at position 0, so this tests for
    // the prefix alone: "Raw/RemoteData/GameConfig" is one, "Resources/Raw/x" would not be.
    return relative.rfind("Raw/", 0) == 0;
}

// The paths are relative, with forward slashes on every platform, and sorted, because a directory
// iterator promises no order. That lets a test compare the whole list with a literal one. A folder
// that does not exist makes the iterator throw.
std::vector<std::string> FolderFiles(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// The built folder's serialized files in the player's load order: the managers' file
// first, streaming assets left out. Objects get their instance ids in load order, and maps
// keyed by reference (the script mapper's shaders) are written in id order, so a scene
// read first that refers to a shader would reorder the mapper.
std::vector<std::string> SerializedFilesInLoadOrder(const std::string& folder)
{
    std::vector<std::string> files = FolderFiles(folder);
    std::erase_if(files, IsStreamingAsset);
    // The partition is stable, so the other files keep their sorted order behind the managers. For
    // the small sources the sorted list "Resources/zozez_builtin_extra", "level0", "mainData",
    // "sharedassets0.assets" and so on becomes "mainData", "Resources/zozez_builtin_extra",
    // "level0", "sharedassets0.assets" and so on.
    std::stable_partition(files.begin(), files.end(), [](const std::string& file) { return file == "mainData"; });
    return files;
}

// Opens every file of a built folder through the persistent manager, as the player does;
// a folder mapped before under the same names is forgotten first.
void MapFolder(const std::string& folder)
{
    // The persistent manager is shared by all the tests of the process, and each built folder uses
    // the same names, such as "mainData". The ids kept for a name are therefore dropped before it
    // is pointed at the new file. With the old ids still in place, LoadFromFile could hand out an
    // object that an earlier test had loaded from another folder.
    PersistentManager& manager = *GetPersistentManager();
    for (const std::string& file : FolderFiles(folder))
    {
        if (IsStreamingAsset(file))
            continue;
        manager.ForgetFileIDs(PathNameOf(file));
        manager.RemapPathName(PathNameOf(file), "");
        manager.RemapPathName(PathNameOf(file), (fs::path(folder) / file).string());
    }
    manager.UnloadUnusedSerializedFiles();
}

// Asks for the live object before it loads one, so repeated calls for the same file and identifier
// give the same pointer as long as the object lives. Tests that compare pointers, such as the one
// of the parent and child transforms, rest on that. The result is null when the object cannot be
// loaded.
Object* LoadFromFile(const std::string& pathName, int32_t localIdentifier)
{
    PersistentManager& manager = *GetPersistentManager();
    const int32_t instanceID = manager.InstanceIDForPathAndLocalID(pathName, localIdentifier);
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr ? object : manager.LoadObject(instanceID);
}

// The first object of the class in the file.
Object* FindInFile(const std::string& pathName, int32_t classID)
{
    // Works only after MapFolder has given the name a file. A name without a file and a file
    // without such an object both give null, so callers assert on the result before use. The class
    // id has to match exactly, a derived class is not found; that exact match is also what lets
    // callers use a static_cast.
    SerializedFileReader* reader = GetPersistentManager()->GetFileByPath(pathName);
    if (reader == nullptr)
        return nullptr;
    for (const SerializedObjectRecord& record : reader->GetObjectTable())
        if (record.classID == classID)
            return LoadFromFile(pathName, record.localIdentifier);
    return nullptr;
}

std::string ReadText(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The engine's built-in resource registry, filled again so that it follows the folder
// mapped last.
BuiltinResourceRegistry& RefreshedBuiltinRegistry()
{
    // To be called after MapFolder: the registry belongs to the process, and entries from the
    // folder of an earlier test would otherwise still answer.
    BuiltinResourceRegistry& registry = GetBuiltinResourceRegistry();
    registry.Clear();
    registry.RegisterDefaultResources();
    return registry;
}

// Two asset shaders, the second using a pass of the first and falling back to it, with a
// script mapper among the managers.
SourceFiles ShaderSources()
{
    SourceFiles files = SmallSources();
    files["managers/ScriptMapper.json"] = R"({"objects": [{"class": "ScriptMapper"}]})";
    files["shaders/Base.shader"] = "Shader \"Test/Base\" {\n  SubShader { Pass { Name \"Main\" } }\n}\n";
    // The pass is declared as "Main" but asked for as "MAIN", so the lookup of passes has to work
    // on the upper-case name. The same shader is named twice here, by UsePass and by Fallback,
    // which a test below counts as one dependency.
    files["shaders/User.shader"] =
        "Shader \"Test/User\" {\n  SubShader { UsePass \"Test/Base/MAIN\" }\n  Fallback \"Test/Base\"\n}\n";
    files["assets/shaders.json"] = R"({"objects": [
        {"class": "Shader", "id": "Base", "fields": {"m_Script": {"file": "shaders/Base.shader"}}},
        {"class": "Shader", "id": "User", "fields": {"m_Script": {"file": "shaders/User.shader"}}}]})";
    return files;
}

// Builds sources that must not build and hands back the message. The check is an expectation and
// not an assertion, as a function with a result cannot use ASSERT; if the build succeeds by
// mistake the test fails here and goes on with whatever the report holds. The caller chooses the
// output folder so that it can look at what is left there afterwards.
std::string BuildExpectingFailure(const SourceFiles& files, const std::string& outputFolder)
{
    const std::string source = MakeTestTempDir("data-source");
    WriteSources(source, files);
    DataBuildReport report;
    EXPECT_FALSE(BuildDataFolder(source, outputFolder, report));
    return report.error;
}
} // namespace

TEST(DataBuilderTest, EveryObjectOfTheBuiltDataFolderReadsBackAndWritesTheSameBytes)
{
    // Each test starts the engine itself, so that it can also run alone through a filter. After
    // the first call in the process the function returns at once.
    StartDataBuilderTestEngine();
    const std::string output = MakeTestTempDir("data-built") + "/Data";
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(TestSourceDir() + "/data", output, report)) << report.error;
    for (const char* name : {"mainData", "sharedassets0.assets", "zozez default resources",
                             "Resources/zozez_builtin_extra"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(output) / name)) << name;

    MapFolder(output);
    PersistentManager& manager = *GetPersistentManager();
    int objects = 0;
    // Instance ids are handed out while the files are opened in this order and the objects loaded
    // one after another, so the order is part of what is tested: the rewritten bytes of the
    // managers' file depend on it.
    for (const std::string& file : SerializedFilesInLoadOrder(output))
    {
        const std::string pathName = PathNameOf(file);
        SerializedFileReader* reader = manager.GetFileByPath(pathName);
        ASSERT_NE(nullptr, reader) << file;
        // The writer is given the external files of the one read, in the same order and before any
        // object. The rewritten file can only be equal byte for byte if it lists the same files
        // under the same numbers.
        SerializedFileWriter writer(pathName);
        for (size_t i = 0; i < reader->GetExternalCount(); ++i)
            writer.AddExternalFile(reader->GetExternal(i));
        for (const SerializedObjectRecord& record : reader->GetObjectTable())
        {
            Object* object = LoadFromFile(pathName, record.localIdentifier);
            // An assertion and not an expectation, since the next lines use the object. The
            // message gives the file and the local identifier, which is enough to find the record.
            ASSERT_NE(nullptr, object) << file << " object " << record.localIdentifier;
            EXPECT_EQ(record.classID, object->GetClassID());
            // The object goes in under the identifier it was read with. A new numbering would
            // change both the object table and the references inside the file.
            ASSERT_TRUE(writer.AddObject(*object, record.localIdentifier));
            ++objects;
        }
        std::vector<uint8_t> rewritten;
        ASSERT_TRUE(writer.WriteToBytes(rewritten)) << file;
        // The comparison covers what a check of single fields would miss: a field that is dropped
        // on reading, written with another width or put in another order changes the bytes.
        EXPECT_EQ(ReadBytes(fs::path(output) / file), rewritten) << file;
    }
    // The count of the objects read has to match the builder's own count, so a table that silently
    // lacks objects does not pass merely because what remains is written back unchanged.
    EXPECT_EQ(report.objectCount, objects);

    // The first scene's script component is bound to the game's script with its fields.
    auto* behaviour = static_cast<MonoBehaviour*>(FindInFile(kMainDataFileName, MonoBehaviour::kClassID));
    ASSERT_NE(nullptr, behaviour);
    MonoScript* script = behaviour->GetScript();
    ASSERT_NE(nullptr, script);
    EXPECT_EQ("BootLoader", script->GetScriptClassName());
    EXPECT_NE(nullptr, script->GetScriptClass());
}

// The game data as the build wrote it into build/Data: the start scene's game data loads as
// the game's class with its episode set (the episodes of assets/screens/Episodes.json in
// order, each found first by its name, the episode screen reading the same list) and its list
// holder (both lists made).
TEST(DataBuilderTest, TheBuiltGameDataHoldsTheSourcesEpisodeSetAndAListHolder)
{
    StartDataBuilderTestEngine();
    const std::string built = TestBuildDir() + "/Data";
    // This test reads the folder that the project's build made, not one it builds itself, so that
    // folder has to exist before the test runs. The assertion says so with its path.
    ASSERT_TRUE(fs::is_regular_file(fs::path(built) / kMainDataFileName)) << built;
    MapFolder(built);
    // The built script manager names the assemblies the scripts bind in, as at the player's start.
    auto* builtScripts = static_cast<MonoManager*>(FindInFile(kMainDataFileName, MonoManager::kClassID));
    ASSERT_NE(nullptr, builtScripts);
    MonoManager* live = GetMonoManagerPtr();
    ASSERT_NE(nullptr, live);
    // Loading the built script manager may leave the process with its former one. In that case the
    // assembly names are carried over and the live manager is awakened again to take them up. This
    // has to come before the first script component is loaded, because the scripts bind in the
    // assemblies named here.
    if (live != builtScripts)
    {
        live->SetAssemblyNames(builtScripts->GetAssemblyNames());
        live->AwakeFromLoad(kAwakeLoadedFromDisk);
    }
    GameData* data = nullptr;
    for (const std::string& file : SerializedFilesInLoadOrder(built))
    {
        // The break below leaves only the loop over the records, so the files after the one with
        // the game data are skipped here.
        if (data != nullptr)
            continue;
        const std::string pathName = PathNameOf(file);
        SerializedFileReader* reader = GetPersistentManager()->GetFileByPath(pathName);
        ASSERT_NE(nullptr, reader) << file;
        // A script component can be of any script class, so each one is loaded and tried as
        // GameData. The assignment inside the condition leaves data null for all other classes,
        // and the search stops at the first match.
        for (const SerializedObjectRecord& record : reader->GetObjectTable())
            if (record.classID == MonoBehaviour::kClassID)
                if (auto* behaviour = static_cast<MonoBehaviour*>(LoadFromFile(pathName, record.localIdentifier)))
                    if ((data = Managed::As<GameData>(reinterpret_cast<System::Object*>(behaviour->GetInstance()))))
                        break;
    }
    ASSERT_NE(nullptr, data) << "no game data in the built folder";

    JsonValue episodes;
    std::string error;
    // The expected episodes come from the source file itself, so adding or renaming an episode
    // there needs no change in this test. Only the object with the id "GameEpisodeSet" is
    // compared.
    ASSERT_TRUE(ParseJson(ReadText(fs::path(TestSourceDir()) / "data/assets/screens/Episodes.json"), episodes, error))
        << error;
    const JsonValue* source = nullptr;
    for (const JsonValue& object : episodes.Find("objects")->GetElements())
        if (const JsonValue* id = object.Find("id"); id != nullptr && id->GetText() == "GameEpisodeSet")
            source = object.Find("fields")->Find("episodes");
    ASSERT_NE(nullptr, source);

    // The field is read before get_EpisodeSet is called. In the other order a set that the getter
    // had made on first use could pass for the one that came from the data.
    EpisodeSet* set = data->episodeSet;
    ASSERT_TRUE(ZozezEngine::IsAlive(set)) << "the game data's own set, not one made on first use";
    EXPECT_EQ(set, data->get_EpisodeSet());
    ASSERT_NE(nullptr, set->get_Episodes());
    // The counts are compared before the loop, so the index of a source element is valid in the
    // built list too. The loop then compares position by position and thereby also checks the
    // order.
    ASSERT_EQ(static_cast<int32_t>(source->GetElements().size()), set->get_Episodes()->get_Count());
    for (size_t i = 0; i < source->GetElements().size(); ++i)
    {
        const JsonValue& episode = source->GetElements()[i];
        EpisodeReference* reference = set->get_Episodes()->Get(static_cast<int32_t>(i));
        ASSERT_NE(nullptr, reference);
        EXPECT_EQ(episode.Find("name")->GetText(), Managed::ToUtf8(reference->name));
        EXPECT_EQ(episode.Find("assetPath")->GetText(), Managed::ToUtf8(reference->assetPath));
        // Compares the name of what is found and not the pointer, so an episode whose name occurs
        // twice in the source would not fail here.
        EpisodeReference* found = set->FindEpisode(reference->name);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(episode.Find("name")->GetText(), Managed::ToUtf8(found->name)) << "found by its name";
    }
    // An unknown name gives null and not some default episode. The default appears only one level
    // up, in the screen's short name below.
    EXPECT_EQ(nullptr, set->FindEpisode(Managed::NewString("no such episode")));

    // The screen is made in code with the built set put in by hand, so that only its reading of
    // the set is tested. For a name outside the set it answers with its default short name. The
    // object is destroyed at once, before the test goes on, so that it does not stay in the
    // process for later tests.
    ZozezEngine::GameObject* object = ZozezEngine::GameObject::New("episodes");
    auto* screen = object->AddComponent<EpisodeSelectScreen>();
    ASSERT_NE(nullptr, screen);
    screen->episodeSet = set;
    EXPECT_EQ(set->get_Episodes(), screen->get_Episodes()) << "the built set's list itself";
    EXPECT_EQ(EpisodeSelectScreen::kDefaultShortName,
              Managed::ToUtf8(screen->GetEpisodeShortName(Managed::NewString("no such episode"))));
    ZozezEngine::Object::DestroyImmediate(object);

    // Here the getter is allowed to do the work: the check asks only that a live holder comes out
    // and that both of its lists exist, not what they contain.
    GameDataListHolder* holder = data->get_ListHolder();
    ASSERT_TRUE(ZozezEngine::IsAlive(holder));
    EXPECT_NE(nullptr, holder->get_Levels());
    EXPECT_NE(nullptr, holder->get_UnlockRecords());
}

// Every shipped scene and prefab object carries the components its components declare they
// need: loading adds nothing (only AddComponent does), so a missing one is a fault of the data.
// The needs are the engine's own answers: the script class's required types through the
// attribute helper, the engine class's rule table; a need counts as met by any component
// of that type or a subtype.
TEST(DataBuilderTest, EveryShippedObjectCarriesTheComponentsItsComponentsNeed)
{
    StartDataBuilderTestEngine();
    const std::string built = TestBuildDir() + "/Data";
    ASSERT_TRUE(fs::is_regular_file(fs::path(built) / kMainDataFileName)) << built;
    MapFolder(built);
    PersistentManager& manager = *GetPersistentManager();
    // The scripts bind in the assemblies the built script manager names, as at the player's start.
    auto* builtScripts = static_cast<MonoManager*>(FindInFile(kMainDataFileName, MonoManager::kClassID));
    ASSERT_NE(nullptr, builtScripts);
    MonoManager* scripts = GetMonoManagerPtr();
    ASSERT_NE(nullptr, scripts);
    // As in the test of the game data, the names have to be in place before any script component
    // is loaded. A script that does not bind has no class, and the assertion on the class further
    // down would then fail for a reason that lies outside the data.
    if (scripts != builtScripts)
    {
        scripts->SetAssemblyNames(builtScripts->GetAssemblyNames());
        scripts->AwakeFromLoad(kAwakeLoadedFromDisk);
    }

    // "file: Parent/Child" for the report.
    auto placeOf = [](const std::string& file, Zozez::GameObject& object)
    {
        std::string path = object.GetName();
        Transform* transform = object.QueryComponent<Transform>();
        for (Transform* up = transform != nullptr ? transform->GetParent() : nullptr; up != nullptr;
             up = up->GetParent())
            path = std::string(up->GetGameObject().GetName()) + "/" + path;
        return file + ": " + path;
    };
    // Gives the managed class that stands for one component. For a script component this is the
    // class of its script, because the engine class is the same for all scripts and would say
    // nothing; for the others it is the class registered for the engine class id. The result can
    // be null, and both users allow for that.
    auto classOf = [scripts](Zozez::GameObject& object, int index) -> ScriptingClassPtr
    {
        const int32_t classID = object.GetComponentClassIDAt(index);
        if (classID == MonoBehaviour::kClassID)
        {
            auto* behaviour = static_cast<MonoBehaviour*>(object.GetComponentAt(index));
            return behaviour != nullptr ? behaviour->GetClass() : nullptr;
        }
        return scripts->GetScriptingClassForClassID(classID);
    };
    // A component without a managed class is passed over and meets no need. The search goes over
    // all components of the object, so the position of the needed one does not matter.
    auto carries = [&classOf](Zozez::GameObject& object, ScriptingClassPtr required)
    {
        for (int i = 0; i < object.GetComponentCount(); ++i)
            if (ScriptingClassPtr own = classOf(object, i);
                own != nullptr && scripting_class_is_subclass_of(own, required))
                return true;
        return false;
    };

    // The faults are collected and reported together at the end, so a single run lists all objects
    // that need mending instead of stopping at the first.
    std::vector<std::string> missing;
    int scriptObjects = 0;
    int declaringComponents = 0;
    for (const std::string& file : SerializedFilesInLoadOrder(built))
    {
        const std::string pathName = PathNameOf(file);
        SerializedFileReader* reader = manager.GetFileByPath(pathName);
        ASSERT_NE(nullptr, reader) << file;
        for (const SerializedObjectRecord& record : reader->GetObjectTable())
        {
            // Only game objects are looked at; their components are reached through them, so the
            // separate records of the components would only repeat the work.
            if (record.classID != Zozez::GameObject::kClassID)
                continue;
            auto* object = dynamic_cast<Zozez::GameObject*>(LoadFromFile(pathName, record.localIdentifier));
            ASSERT_NE(nullptr, object) << file << " object " << record.localIdentifier;
            bool scripted = false;
            for (int i = 0; i < object->GetComponentCount(); ++i)
            {
                const int32_t classID = object->GetComponentClassIDAt(i);
                std::vector<std::string> needs;
                if (classID == MonoBehaviour::kClassID)
                {
                    // A script component whose class cannot be found would have no needs to ask
                    // about and would pass unseen, so this ends the test and names the place.
                    ScriptingClassPtr own = classOf(*object, i);
                    ASSERT_NE(nullptr, own) << placeOf(file, *object) << ": a script component without its class";
                    scripted = true;
                    ScriptingArrayPtr required = GetRequiredComponents(own);
                    for (int32_t k = 0; k < scripting_array_length(required); ++k)
                    {
                        // A required type without a script class is skipped and not reported. For
                        // the rest the message gives both class names, as in "X needs Y", and the
                        // place is put in front further down.
                        ScriptingClassPtr need = scripting_class_from_system_type(scripting_array_get_ref(required, k));
                        if (need != nullptr && !carries(*object, need))
                            needs.push_back(std::string(scripting_class_get_name(own)) + " needs " +
                                            scripting_class_get_name(need));
                    }
                    if (scripting_array_length(required) > 0)
                        ++declaringComponents;
                }
                // The second source of needs, the engine's own table, is asked for script
                // components too, here with the class id that all of them share. A component of a
                // derived engine class is enough.
                for (int32_t need : GetRequiredComponentClasses(classID))
                    if (object->QueryComponentDerived(need) == nullptr)
                        needs.push_back(std::string(ClassIDToString(classID)) + " needs " + ClassIDToString(need));
                for (const std::string& need : needs)
                    missing.push_back(placeOf(file, *object) + ": " + need);
            }
            scriptObjects += scripted ? 1 : 0;
        }
    }
    // The walk reached the game's objects and the classes that declare needs.
    EXPECT_GT(scriptObjects, 100);
    EXPECT_GT(declaringComponents, 10);
    std::string report;
    for (const std::string& line : missing)
        report += "\n  " + line;
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << report;
}

// The text table is found under the resource path the game loads it by (paths are kept in
// lower case), holding its source file's lines.
TEST(DataBuilderTest, TheShippedTextTableSitsAtTheResourcePathTheGameReadsItFrom)
{
    StartDataBuilderTestEngine();
    const std::string output = MakeTestTempDir("data-text-table") + "/Data";
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(TestSourceDir() + "/data", output, report)) << report.error;
    MapFolder(output);
    auto* resources = static_cast<ResourceManager*>(FindInFile(kMainDataFileName, ResourceManager::kClassID));
    ASSERT_NE(nullptr, resources);
    // A path can hold several objects, so the lookup gives a range. Two equal ends mean that
    // nothing is listed under the path, which has to be ruled out before the first entry is used.
    const ResourceManager::Range range = resources->GetPathRange(TextTableNames::kResource);
    ASSERT_NE(range.first, range.second) << TextTableNames::kResource;
    // The table holds references and not pointers; the arrow operator turns the entry into the
    // object. The dynamic_cast also refuses an asset of another class listed under the same path.
    auto* table = dynamic_cast<TextAsset*>(range.first->second.operator->());
    ASSERT_NE(nullptr, table);
    const std::vector<uint8_t> source = ReadBytes(fs::path(TestSourceDir()) / "data/assets/texts/TextTable.txt");
    // The whole text has to match, line ends included, since the source is read in binary.
    EXPECT_EQ(std::string(source.begin(), source.end()), table->GetScript());
}

TEST(DataBuilderTest, ShippedRemoteDataIsWrittenProtectedAndFilesBreakingTheirRulesFailTheBuild)
{
    StartDataBuilderTestEngine();
    const std::string output = MakeTestTempDir("data-remote") + "/Data";
    SourceFiles files = SmallSources();
    // The config is two levels deep, sections holding named texts, and its number is written as
    // the text "10". The cases further down show that the bare number 10 is refused. The catalog
    // has another shape, a list under "entries", and therefore rules of its own.
    const std::string config = R"({"Rewards": {"CurrencyBoxSmall": "10"}, "Config": {"Source": "shipped"}})";
    files["remote/GameConfig.json"] = config;
    const std::string catalog =
        R"({"entries": [{"key": "gift", "text": "A gift", "kind": "Reward", "value": "-10", "details": {"Coins": "10"}},
                        {"key": "hello", "text": "Hello", "kind": "None", "value": "0"}]})";
    files["remote/DataCatalog.json"] = catalog;
    const std::string source = MakeTestTempDir("data-remote-source");
    WriteSources(source, files);
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    // The reader gets the password kept for the remote data. Only files written with that same
    // password come back as the text compared below.
    EncryptedFileReader* reader = EncryptedFileReader::New(DataCipher::GetPassword(CipherPassword::RemoteData));
    for (const auto& [name, text] : {std::pair{"GameConfig", config}, std::pair{"DataCatalog", catalog}})
    {
        // The shipped file drops the ending: "remote/GameConfig.json" becomes
        // "Raw/RemoteData/GameConfig". What is read back must equal the source character for
        // character, spaces included, so the builder may not reformat the JSON on the way.
        const std::string shipped = output + "/Raw/RemoteData/" + name;
        ASSERT_TRUE(fs::is_regular_file(shipped)) << name;
        EXPECT_EQ(text, Managed::ToUtf8(reader->ReadText(Managed::NewString(shipped.c_str())))) << name;
    }

    // The file is given without folder and ending, as the loop adds both. The last member is the
    // part of the message that names the faulty place within the file.
    struct Case
    {
        const char* file;
        const char* json;
        const char* named;
    };
    // A value counts by its JSON type and not by how it reads: in the config 10 and false are
    // refused where "10" is taken, and in the catalog the number 2 is refused where "-10" is
    // taken. Entries are counted from 0. The message adds an entry's key once it is known, so the
    // second entry of a list appears as entry 1 ("b"), while an entry without a key has only its
    // number.
    const Case cases[] = {
        {"GameConfig", R"({"Rewards": {"CurrencyBoxSmall": 10}})", "\"CurrencyBoxSmall\" in the section \"Rewards\""},
        {"GameConfig", R"({"Rewards": {"On": false}})", "\"On\" in the section \"Rewards\""},
        {"GameConfig", R"({"Rewards": "10"})", "the section \"Rewards\" is not an object"},
        {"GameConfig", R"(["not", "sections"])", "not a JSON object of sections"},
        // The catalog is a list of entries, not sections.
        {"DataCatalog", R"({"Rewards": {"CurrencyBoxSmall": "10"}})", "not a JSON object with an \"entries\" list"},
        {"DataCatalog", R"({"entries": ["gift"]})", "entry 0 is not an object"},
        {"DataCatalog", R"({"entries": [{"text": "A gift", "kind": "Reward", "value": "1"}]})", "entry 0 has no text \"key\""},
        {"DataCatalog", R"({"entries": [{"key": "a", "text": "A", "kind": "None", "value": "1"}, {"key": "b", "text": "B", "kind": "None", "value": 2}]})",
         "entry 1 (\"b\"): \"value\" is not a text"},
        {"DataCatalog", R"({"entries": [{"key": "a", "text": "A", "kind": "None", "value": "ten"}]})",
         "entry 0 (\"a\"): \"value\" is not a decimal integer"},
        {"DataCatalog", R"({"entries": [{"key": "a", "text": "A", "kind": "Bonus", "value": "1"}]})",
         "entry 0 (\"a\"): \"Bonus\" names no kind"},
        {"DataCatalog", R"({"entries": [{"key": "a", "text": "A", "kind": "None", "value": "1", "details": "x"}]})",
         "entry 0 (\"a\"): \"details\" is not an object"},
    };
    for (const Case& c : cases)
    {
        // Starts from the small sources without the two good files, so the broken one is the only
        // remote file of the build. The message must hold both the path of the file and the place
        // in it.
        SourceFiles bad = SmallSources();
        const std::string file = std::string("remote/") + c.file + ".json";
        bad[file] = c.json;
        const std::string error = BuildExpectingFailure(bad, MakeTestTempDir("data-remote-bad") + "/Data");
        EXPECT_NE(std::string::npos, error.find(file)) << error;
        EXPECT_NE(std::string::npos, error.find(c.named)) << error;
    }
}

TEST(DataBuilderTest, SolutionsAreCopiedAsTheyStandAndABrokenJsonOneFailsTheBuild)
{
    StartDataBuilderTestEngine();
    const std::string output = MakeTestTempDir("data-solutions") + "/Data";
    SourceFiles files = SmallSources();
    const std::string episode = R"({"group": "e1", "levels": ["l01"]})";
    const std::string record = "<ContraptionDataset><ContraptionDatasetList /></ContraptionDataset>";
    files["solutions/episode.json"] = episode;
    files["solutions/l01.xml"] = record;
    files["solutions/l01.json"] = R"({"presses": []})";
    // Only the .json and .xml files reach the output; this one lies in the same folder and is
    // there to show that other kinds stay behind.
    files["solutions/notes.txt"] = "not copied";
    const std::string source = MakeTestTempDir("data-solutions-source");
    WriteSources(source, files);
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    const std::string folder = output + "/Raw/Solutions/";
    const auto read = [](const std::string& path) {
        const std::vector<uint8_t> bytes = ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    };
    // The checks are on exact contents: the JSON files are parsed to find faults, as the end of
    // the test shows, but what is shipped is the original text and not a rewritten one.
    EXPECT_EQ(episode, read(folder + "episode.json"));
    EXPECT_EQ(record, read(folder + "l01.xml"));
    EXPECT_EQ(R"({"presses": []})", read(folder + "l01.json"));
    EXPECT_FALSE(fs::exists(folder + "notes.txt"));

    // The list is never closed, so the text is not JSON. The fault must stop the build although
    // the file would otherwise be copied without change.
    SourceFiles bad = SmallSources();
    bad["solutions/l02.json"] = R"({"presses": [)";
    const std::string error = BuildExpectingFailure(bad, MakeTestTempDir("data-solutions-bad") + "/Data");
    EXPECT_NE(std::string::npos, error.find("solutions/l02.json")) << error;
}

TEST(DataBuilderTest, PlacesScenesAssetsAndLinksWhereThePlayerLooks)
{
    StartDataBuilderTestEngine();
    const std::string source = MakeTestTempDir("data-small-source");
    const std::string output = MakeTestTempDir("data-small") + "/Data";
    WriteSources(source, SmallSources());
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    // The whole list is compared, so a file too many fails just as a missing one does. Two scenes
    // give two shared asset files but only one level file, because scene 0 lies in "mainData" and
    // the numbering of levels starts with the second scene. Upper case sorts before lower case,
    // which puts "Resources" first.
    EXPECT_EQ((std::vector<std::string>{"Resources/zozez_builtin_extra", "level0", "mainData", "sharedassets0.assets",
                                        "sharedassets1.assets", "zozez default resources"}),
              FolderFiles(output));
    MapFolder(output);

    const auto* build = static_cast<BuildSettings*>(FindInFile(kMainDataFileName, BuildSettings::kClassID));
    ASSERT_NE(nullptr, build);
    EXPECT_EQ((std::vector<std::string>{"scenes/First.json", "scenes/Second.json"}), build->levels);

    // Scene 0 shares the main data file; its hierarchy is linked both ways.
    const auto* leafTransform = [&]() -> Transform*
    {
        SerializedFileReader* reader = GetPersistentManager()->GetFileByPath(kMainDataFileName);
        for (const SerializedObjectRecord& record : reader->GetObjectTable())
            if (record.classID == Transform::kClassID)
            {
                auto* transform = static_cast<Transform*>(LoadFromFile(kMainDataFileName, record.localIdentifier));
                if (transform->GetParent() != nullptr)
                    return transform;
            }
        return nullptr;
    }();
    ASSERT_NE(nullptr, leafTransform);
    Transform* root = leafTransform->GetParent();
    EXPECT_STREQ("Root", root->GetGameObject().GetName());
    EXPECT_STREQ("Leaf", leafTransform->GetGameObject().GetName());
    ASSERT_EQ(1, root->GetChildrenCount());
    // The parent link was followed from the leaf above; this is the other direction. The source
    // gives neither of them directly, so both have to come from the builder.
    EXPECT_EQ(leafTransform, root->GetChild(0));
    EXPECT_EQ(Vector3f(1, 2, 3), root->GetLocalPosition());

    // The second scene is "level0"; the script it alone uses is in its shared assets.
    auto* behaviour = static_cast<MonoBehaviour*>(FindInFile("level0", MonoBehaviour::kClassID));
    ASSERT_NE(nullptr, behaviour);
    ASSERT_NE(nullptr, behaviour->GetScript());
    std::string path;
    int32_t local = 0;
    // Turns the script's instance id back into the file and local identifier it was loaded from,
    // which tells where the builder put it.
    ASSERT_TRUE(GetPersistentManager()->InstanceIDToPathAndLocalID(behaviour->GetScript()->GetInstanceID(), path, local));
    EXPECT_EQ("sharedassets1.assets", path);
    // The counterpart: the first scene does not use the script, so its shared assets must not hold
    // a copy. A null for want of the file itself is ruled out by the list of files checked above.
    EXPECT_EQ(nullptr, FindInFile("sharedassets0.assets", MonoScript::kClassID));
}

// Interface components take the names older data gives their fields, on the component (its
// own and its bases' fields) and inside the structures it holds.
TEST(DataBuilderTest, InterfaceFieldsAreReadUnderTheirFormerNames)
{
    StartDataBuilderTestEngine();
    SourceFiles sources = SmallSources();
    // The toggle's class lives in the interface assembly, so the script manager has to list that
    // one as well, or the script could not bind and its fields would be unknown.
    sources["managers/MonoManager.json"] = R"({"objects": [{"class": "MonoManager",
        "fields": {"m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "ZozezEngine.UI.dll"]}}]})";
    sources["assets/Toggle.json"] = R"({"objects": [{"class": "MonoScript", "id": "ToggleScript",
        "fields": {"m_Name": "Toggle", "m_ClassName": "Toggle", "m_Namespace": "ZozezEngine.UI",
                   "m_AssemblyName": "ZozezEngine.UI.dll"}}]})";
    // The old names sit at three depths: on the component ("m_IsActive" for m_IsOn, "colors" for
    // m_Colors), in a structure it holds ("m_SelectedColor" for m_HighlightedColor, "fadeDuration"
    // for m_FadeDuration), and in the event records ("m_PersistentListeners" and "m_Listeners" for
    // m_PersistentCalls and m_Calls). The checks below read the current names only.
    sources["scenes/Second.json"] = R"({"objects": [
        {"class": "GameObject", "fields": {"m_Name": "Switch"},
         "components": [{"class": "RectTransform"},
                        {"class": "MonoBehaviour", "fields": {"m_Script": "ToggleScript", "m_IsActive": true,
                          "colors": {"m_SelectedColor": [0, 0.5, 1, 1], "fadeDuration": 0.25},
                          "navigation": {"mode": 2},
                          "m_OnValueChanged": {"m_PersistentListeners": {"m_Listeners": [
                            {"methodName": "Ping", "mode": 1, "enabled": 0,
                             "arguments": {"intArgument": 7, "stringArgument": "x"}}]}}}}]}]})";
    const std::string source = MakeTestTempDir("data-former-names-source");
    const std::string output = MakeTestTempDir("data-former-names") + "/Data";
    WriteSources(source, sources);
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    MapFolder(output);
    auto* behaviour = static_cast<MonoBehaviour*>(FindInFile("level0", MonoBehaviour::kClassID));
    ASSERT_NE(nullptr, behaviour);
    auto* toggle = Managed::As<ZozezEngine::UI::Toggle>(behaviour->GetInstance());
    ASSERT_NE(nullptr, toggle);
    EXPECT_TRUE(toggle->m_IsOn);
    // Green 0.5 and blue 1 are the second and third numbers of the list [0, 0.5, 1, 1], so this
    // also shows that a colour may be given as a list in the order red, green, blue, alpha.
    EXPECT_FLOAT_EQ(toggle->m_Colors.m_HighlightedColor.g, 0.5F);
    EXPECT_FLOAT_EQ(toggle->m_Colors.m_HighlightedColor.b, 1.0F);
    EXPECT_FLOAT_EQ(toggle->m_Colors.m_FadeDuration, 0.25F);
    EXPECT_EQ(toggle->m_Navigation.m_Mode, ZozezEngine::UI::NavigationMode::Vertical);
    // The event records' earlier names, inherited by the control's own event class too.
    auto* calls = toggle->m_OnValueChanged->m_PersistentCalls->m_Calls;
    ASSERT_EQ(1, calls->Count());
    ZozezEngine::Events::PersistentCall* call = calls->get_Item(0);
    EXPECT_EQ("Ping", Managed::ToUtf8(call->m_MethodName));
    // The enumerations are given as numbers in the source: mode 1 of a listener reads as Void,
    // "enabled" 0 as Off, and mode 2 of the navigation above as Vertical. Renumbering one of them
    // would change the meaning of existing data.
    EXPECT_EQ(ZozezEngine::Events::PersistentListenerMode::Void, call->m_Mode);
    EXPECT_EQ(ZozezEngine::Events::ZozezEventCallState::Off, call->m_CallState);
    EXPECT_EQ(7, call->m_Arguments->m_IntArgument);
    EXPECT_EQ("x", Managed::ToUtf8(call->m_Arguments->m_StringArgument));

    // A name that is neither current nor former still fails the build.
    sources["scenes/Second.json"] = R"({"objects": [
        {"class": "GameObject", "fields": {"m_Name": "Switch"},
         "components": [{"class": "RectTransform"},
                        {"class": "MonoBehaviour", "fields": {"m_Script": "ToggleScript", "colors": {"selected": 1}}}]}]})";
    const std::string badSource = MakeTestTempDir("data-former-names-bad-source");
    WriteSources(badSource, sources);
    DataBuildReport bad;
    EXPECT_FALSE(BuildDataFolder(badSource, MakeTestTempDir("data-former-names-bad") + "/Data", bad));
    // The message gives the path with the current name of the outer field, "m_Colors", although
    // the source wrote "colors". Only the part that could not be matched appears as it was
    // written.
    EXPECT_NE(std::string::npos, bad.error.find("unknown field 'm_Colors.selected'")) << bad.error;
}

// The script manager keeps its scripts in its own order, whatever order the list gives;
// a script it drops (a second mention) still fails the build.
TEST(DataBuilderTest, TheScriptManagerListsScriptAssetsInAnyOrder)
{
    StartDataBuilderTestEngine();
    SourceFiles files = SmallSources();
    // Read after "assets/Logger.json".
    files["assets/Watcher.json"] = R"({"objects": [{"class": "MonoScript", "id": "Watcher",
        "fields": {"m_Name": "Watcher", "m_ClassName": "FrameLogger", "m_AssemblyName": "Assembly-CSharp.dll"}}]})";
    // The two orders give the same names, and the sources differ in nothing else, so a builder
    // that insisted on the manager keeping the order of the list would fail for at least one of
    // them.
    for (const char* list : {R"(["Logger", "Watcher"])", R"(["Watcher", "Logger"])"})
    {
        files["managers/MonoManager.json"] = std::string(R"({"objects": [{"class": "MonoManager",
            "fields": {"m_Scripts": )") + list + R"(, "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll"]}}]})";
        const std::string source = MakeTestTempDir("data-scripts-source");
        const std::string output = MakeTestTempDir("data-scripts") + "/Data";
        WriteSources(source, files);
        DataBuildReport report;
        ASSERT_TRUE(BuildDataFolder(source, output, report)) << list << ": " << report.error;
        MapFolder(output);
        const auto* manager = static_cast<MonoManager*>(FindInFile(kMainDataFileName, MonoManager::kClassID));
        ASSERT_NE(nullptr, manager) << list;
        std::vector<std::string> names;
        for (const PPtr<MonoScript>& script : manager->GetScripts())
            names.push_back(script.Get() != nullptr ? script->GetName() : "(none)");
        // Sorted because the order the manager keeps is its own affair; only the set of scripts is
        // tested.
        std::sort(names.begin(), names.end());
        EXPECT_EQ((std::vector<std::string>{"FrameLogger", "Watcher"}), names) << list;
    }

    // The manager keeps one mention of a script, so the list read back is shorter than the one
    // given. The builder must take this for a lost value, not for a change of order.
    files["managers/MonoManager.json"] = R"({"objects": [{"class": "MonoManager",
        "fields": {"m_Scripts": ["Logger", "Logger"]}}]})";
    EXPECT_NE(std::string::npos,
              BuildExpectingFailure(files, MakeTestTempDir("data-scripts-twice") + "/Data")
                  .find("does not keep the value given for 'm_Scripts'"));
}

namespace MouseTestScripts
{
ZZ_MANAGED_NAMESPACE("MouseTestScripts");

// Gets a mouse message through its base.
class PressedBase : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PressedBase, ZozezEngine::MonoBehaviour);

public:
    void OnMouseUpAsButton() {}
    ZZ_METHOD(OnMouseUpAsButton);
};

// Declares no method of its own. It stands for the script that only inherits its message, and it
// is registered in the same assembly as its base.
class Pressed : public PressedBase
{
    ZZ_CLASS(Pressed, PressedBase);
};

// A static method of a mouse message's name is no receiver.
class StaticOnly : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(StaticOnly, ZozezEngine::MonoBehaviour);

public:
    static void OnMouseDown() {}
    // The static method is registered under the message's name like a real receiver, so a search
    // by name alone would find it. Only the check for static methods keeps the pass off in that
    // case.
    ZZ_METHOD(OnMouseDown);
};
} // namespace MouseTestScripts

// The build settings turn the player's mouse pass for scripts on only when a script class of
// the listed assemblies receives a mouse message; a flag the source names is kept.
TEST(DataBuilderTest, TheMousePassIsOnWhenAScriptOfTheBuildReceivesMouseMessages)
{
    StartDataBuilderTestEngine();
    // A static initialised by a lambda runs once in the process, so repeating the test does not
    // register the classes a second time. The receivers and the static one go into separate
    // assemblies, which lets each case choose by assembly name which of them takes part.
    static const bool registered = []
    {
        Managed::Image* pressed = Managed::CreateImage("MousePressed.dll");
        Managed::RegisterClass<MouseTestScripts::PressedBase>(pressed);
        Managed::RegisterClass<MouseTestScripts::Pressed>(pressed);
        Managed::RegisterClass<MouseTestScripts::StaticOnly>(Managed::CreateImage("MouseStatic.dll"));
        return true;
    }();
    ASSERT_TRUE(registered);
    struct Case
    {
        const char* assemblies;
        const char* flag; // the settings' own "usesOnMouseEvents", or null
        bool expected;
    };
    // In the first three cases the settings say nothing and the flag follows from the assemblies:
    // no receiver, a static method only, a receiver. The last two name the flag themselves and win
    // in both directions, true without any receiver and false in spite of one.
    const Case cases[] = {
        {R"("ZozezEngine.dll", "Assembly-CSharp.dll", "ZozezEngine.UI.dll")", nullptr, false},
        {R"("ZozezEngine.dll", "Assembly-CSharp.dll", "MouseStatic.dll")", nullptr, false},
        {R"("ZozezEngine.dll", "MousePressed.dll", "Assembly-CSharp.dll")", nullptr, true},
        {R"("ZozezEngine.dll", "Assembly-CSharp.dll")", "true", true},
        {R"("ZozezEngine.dll", "Assembly-CSharp.dll", "MousePressed.dll")", "false", false},
    };
    for (const Case& c : cases)
    {
        const std::string label = std::string(c.assemblies) + " / " + (c.flag != nullptr ? c.flag : "unnamed");
        SourceFiles files = SmallSources();
        files["managers/MonoManager.json"] = std::string(R"({"objects": [{"class": "MonoManager",
            "fields": {"m_AssemblyNames": [)") + c.assemblies + "]}}]}";
        // The neighbouring literals join into one string, and the flag goes in after the list of
        // levels only when the case has one. With "true" the fields end in the list followed by
        // "usesOnMouseEvents": true, and without a flag the name does not appear at all, which is
        // not the same as false.
        files["managers/BuildSettings.json"] =
            std::string(R"({"objects": [{"class": "BuildSettings", "fields": {"levels": ["scenes/First.json", )"
                        R"("scenes/Second.json"])") +
            (c.flag != nullptr ? std::string(", \"usesOnMouseEvents\": ") + c.flag : std::string()) + "}}]}";
        const std::string source = MakeTestTempDir("data-mouse-source");
        const std::string output = MakeTestTempDir("data-mouse") + "/Data";
        WriteSources(source, files);
        DataBuildReport report;
        ASSERT_TRUE(BuildDataFolder(source, output, report)) << label << ": " << report.error;
        MapFolder(output);
        const auto* build = static_cast<BuildSettings*>(FindInFile(kMainDataFileName, BuildSettings::kClassID));
        ASSERT_NE(nullptr, build) << label;
        EXPECT_EQ(c.expected, build->usesOnMouseEvents) << label;
    }
}

TEST(DataBuilderTest, FaultsInTheSourcesFailTheBuildNamingThePlaceAndLeaveNothingBehind)
{
    StartDataBuilderTestEngine();
    struct Case
    {
        const char* file;
        const char* text;
        // Each fragment has to occur in the message. Most cases give the message from the file
        // name on; the ones with two fragments leave out what stands between the place and the
        // engine's own words.
        std::vector<std::string> fragments;
    };
    // A name far longer than any fixed message buffer comes back whole.
    const std::string longName(5000, 'Q');
    // The table below keeps only the pointer from c_str, so this string has to stay alive and
    // unchanged until the loop is over.
    const std::string longClass = "{\"objects\": [{\"class\": \"" + longName + "\"}]}";
    // Lines and columns count from 1. In the case with the trailing comma the second line is two
    // spaces, then the object; the comma sits in column 26 and the message points at the closing
    // brace in column 27. A component is named by its game object's id and its class, as in
    // 'Root/Transform'. Two transforms that name each other as parent are reported once, at the
    // first of them, with the other given as the way round.
    const Case cases[] = {
        {"scenes/First.json", longClass.c_str(), {"scenes/First.json: line 1: unknown class '" + longName + "'"}},
        {"managers/TimeManager.json", "{\"objects\": [\n  {\"class\": \"TimeManager\",}\n]}",
         {"managers/TimeManager.json: line 2, column 27: trailing comma"}},
        {"scenes/First.json", "{\"objects\": [\n {\"class\": \"Camra\"}]}",
         {"scenes/First.json: line 2: unknown class 'Camra'"}},
        {"scenes/First.json",
         "{\"objects\": [{\"class\": \"GameObject\", \"id\": \"Root\",\n"
         " \"components\": [{\"class\": \"Transform\", \"fields\": {\n   \"m_Pos\": 1}}]}]}",
         {"scenes/First.json: object 'Root/Transform' (Transform): line 3: unknown field 'm_Pos'"}},
        {"scenes/First.json",
         "{\"objects\": [{\"class\": \"GameObject\", \"id\": \"Root\",\n"
         " \"components\": [{\"class\": \"Transform\", \"fields\": {\"m_LocalPosition\": {\"x\": \"far\"}}}]}]}",
         {"scenes/First.json: object 'Root/Transform' (Transform): line 2: field 'm_LocalPosition.x': expected a "
          "number, found a string"}},
        {"scenes/Second.json",
         "{\"objects\": [{\"class\": \"GameObject\", \"id\": \"Thing\",\n"
         " \"components\": [{\"class\": \"MonoBehaviour\", \"fields\": {\"m_Script\": \"Nothing\"}}]}]}",
         {"scenes/Second.json: object 'Thing/MonoBehaviour' (MonoBehaviour): line 2: field 'm_Script': unresolved "
          "reference 'Nothing'"}},
        {"scenes/Second.json",
         "{\"objects\": [{\"class\": \"GameObject\", \"id\": \"Thing\",\n"
         " \"components\": [{\"class\": \"MonoBehaviour\", \"fields\": {\"m_Script\": \"Thing\"}}]}]}",
         {"field 'm_Script': the reference 'Thing' is a GameObject, not a MonoScript"}},
        {"scenes/Second.json",
         "{\"objects\": [{\"class\": \"GameObject\", \"id\": \"Thing\",\n"
         " \"components\": [{\"class\": \"Transform\", \"fields\": {\"m_Father\": \"scenes/First.json#Root/Transform\"}}]}]}",
         {"field 'm_Father': the reference 'scenes/First.json#Root/Transform' names an object of another scene"}},
        {"scenes/Second.json",
         "{\"objects\": [{\"class\": \"GameObject\", \"id\": \"Thing\",\n"
         " \"components\": [{\"class\": \"MonoBehaviour\", \"fields\": {\"m_Script\": \"Logger\", \"m_Interval\": 1.5}}]}]}",
         {"scenes/Second.json: object 'Thing/MonoBehaviour' (MonoBehaviour): line 2: field 'm_Interval': expected an "
          "integer"}},
        {"scenes/First.json",
         R"({"objects": [{"class": "GameObject", "id": "Root", "fields": {"m_Name": "Root"},
              "components": [{"class": "Transform", "fields": {"m_Father": "Root/Transform"}}]}]})",
         {"scenes/First.json: object 'Root/Transform' (Transform): the engine reported: Transform of 'Root' is its "
          "own ancestor"}},
        {"scenes/First.json",
         R"({"objects": [
              {"class": "GameObject", "id": "A", "fields": {"m_Name": "A"},
               "components": [{"class": "Transform", "fields": {"m_Father": "B/Transform"}}]},
              {"class": "GameObject", "id": "B", "fields": {"m_Name": "B"},
               "components": [{"class": "Transform", "fields": {"m_Father": "A/Transform"}}]}]})",
         {"scenes/First.json: object 'A/Transform' (Transform)", "Transform of 'A' is its own ancestor through parent 'B'"}},
        {"scenes/First.json",
         R"({"objects": [{"class": "GameObject", "id": "Root", "fields": {"m_Name": "Root"},
              "components": [{"class": "Transform", "fields": {"m_Children": ["Root/Transform"]}}]}]})",
         {"scenes/First.json: object 'Root/Transform' (Transform)", "Transform of 'Root' lists itself among its children"}},
        {"managers/BuildSettings.json",
         R"({"objects": [{"class": "BuildSettings", "fields": {"levels": ["../outside.json"]}}]})",
         {"BuildSettings: the level path '../outside.json' must be a path under the data folder"}},
    };
    for (const Case& c : cases)
    {
        // Only one file of a set that otherwise builds is replaced, so the message can only be
        // about that file.
        SourceFiles files = SmallSources();
        files[c.file] = c.text;
        // A folder from an earlier build stays as it was.
        const std::string parent = MakeTestTempDir("data-failed");
        const std::string output = parent + "/Data";
        fs::create_directories(output);
        // A marker file stands for the result of an earlier build. If the builder emptied or
        // replaced the folder before it was sure of success, this file would be gone.
        std::ofstream(output + "/earlier") << "earlier build";
        const std::string error = BuildExpectingFailure(files, output);
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(std::string::npos, error.find(fragment)) << "expected: " << fragment << "\ngot: " << error;
        // The folder must hold the marker and nothing else: neither a half-written file added to
        // it nor the marker lost.
        EXPECT_EQ(std::vector<std::string>{"earlier"}, FolderFiles(output)) << error;
        // The parent must hold the output folder alone, so a temporary folder that the builder
        // puts beside it has to be removed on failure too.
        EXPECT_EQ(1, std::distance(fs::directory_iterator(parent), fs::directory_iterator())) << error;
    }
}

TEST(DataBuilderTest, BuiltinShadersSitAtTheNamesTheEngineLoadsThemByAndTheScriptMapperListsThem)
{
    StartDataBuilderTestEngine();
    const std::string output = MakeTestTempDir("data-shaders") + "/Data";
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(TestSourceDir() + "/data", output, report)) << report.error;
    MapFolder(output);
    // Taken after MapFolder, so the names below are answered from the folder just built.
    BuiltinResourceRegistry& registry = RefreshedBuiltinRegistry();
    auto* mapper = static_cast<ScriptMapper*>(FindInFile(kMainDataFileName, ScriptMapper::kClassID));
    ASSERT_NE(nullptr, mapper);

    // Each source under data/shaders is the built-in shader of its file name.
    int shaders = 0;
    // Looks at the files lying directly in the folder, not at subfolders, and uses the file name
    // with its ending as the resource name. A shader added there is covered without a change here,
    // and it also has to be listed as a built-in resource.
    for (const auto& entry : fs::directory_iterator(TestSourceDir() + "/data/shaders"))
    {
        const std::string name = entry.path().filename().string();
        auto* shader = static_cast<Shader*>(registry.GetResource(Shader::kClassID, name.c_str()));
        ASSERT_NE(nullptr, shader) << name;
        EXPECT_EQ(ReadText(entry.path()), shader->GetScript()) << name;
        ASSERT_FALSE(shader->GetShaderName().empty()) << name;
        // The mapper knows a shader by the name declared in its text, the registry by its file
        // name. Both ways must lead to the same object and not to two copies of it.
        EXPECT_EQ(shader, mapper->FindShader(shader->GetShaderName())) << name;
        ++shaders;
    }
    // Without a single file in the folder the loop above would check nothing and still pass.
    EXPECT_GT(shaders, 0);
    for (const char* name : {kDefaultShaderResourceName, kClearShaderResourceName})
        EXPECT_NE(nullptr, registry.GetResource(Shader::kClassID, name)) << name;

    // The blit code finds its copy shader by name, the sprite renderer its default material.
    EXPECT_EQ(registry.GetResource(Shader::kClassID, "Internal-BlitCopy.shader"),
              mapper->FindShader("Hidden/BlitCopy"));
    auto* spriteMaterial = static_cast<Material*>(registry.GetResource(Material::kClassID, "Sprites-Default.mat"));
    ASSERT_NE(nullptr, spriteMaterial);
    EXPECT_EQ(registry.GetResource(Shader::kClassID, "Sprites-Default.shader"), spriteMaterial->GetShaderReference());
}

// The light pre-pass draws point lights with the two spheres and spot lights with the
// pyramid: each is closed, its faces clockwise seen from outside in the engine's left-handed
// space (its front faces), the spheres enclosing the unit sphere, the pyramid the unit cone
// to z = 1.
TEST(DataBuilderTest, TheLightVolumesAreClosedOutwardFacingAndEncloseTheirLight)
{
    StartDataBuilderTestEngine();
    const std::string output = MakeTestTempDir("data-light-volumes") + "/Data";
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(TestSourceDir() + "/data", output, report)) << report.error;
    MapFolder(output);
    BuiltinResourceRegistry& registry = RefreshedBuiltinRegistry();
    // The triangle counts of the two spheres, the icosahedron in place 0 and the icosphere in
    // place 1. The pyramid does not take part.
    size_t triangles[2] = {0, 0};
    for (const char* name : {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"})
    {
        auto* mesh = static_cast<Mesh*>(registry.GetResource(kClassIDMesh, name));
        ASSERT_NE(nullptr, mesh) << name;
        std::vector<Vector3f> points;
        // The vertices are read through a stride iterator, as positions need not lie next to each
        // other in the vertex data, and are copied out so that the faces can index them.
        StrideIterator<Vector3f> vertex = mesh->GetVertexBegin();
        for (uint32_t i = 0; i < mesh->GetVertexCount(); ++i, ++vertex)
            points.push_back(*vertex);
        std::vector<uint32_t> indices;
        mesh->GetTriangles(indices);
        ASSERT_FALSE(indices.empty()) << name;
        // Closed: every edge is walked once each way.
        std::map<std::pair<uint32_t, uint32_t>, int> edges;
        float volume = 0.0F, nearest = 1e9F;
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            const Vector3f& a = points[indices[i]];
            const Vector3f& b = points[indices[i + 1]];
            const Vector3f& c = points[indices[i + 2]];
            for (int e = 0; e < 3; ++e)
                ++edges[{indices[i + size_t(e)], indices[i + size_t((e + 1) % 3)]}];
            // Adds the signed volume of the tetrahedron between the origin and the triangle. Over
            // a closed mesh the sum is the volume enclosed, and its sign tells the winding: it
            // comes out negative when the faces are turned inwards.
            volume += Dot(a, Cross(b, c)) / 6.0F;
            // Clockwise from outside in left-handed space: (b - a) x (c - a) points outwards.
            const Vector3f outward = Normalize(Cross(b - a, c - a));
            // The dot product is the distance from the origin to the plane of the face along its
            // outward normal. The smallest one over all faces tells how large a sphere round the
            // origin fits inside.
            nearest = std::min(nearest, Dot(outward, a));
        }
        for (const auto& [edge, count] : edges)
        {
            EXPECT_EQ(1, count) << name;
            EXPECT_EQ(1, edges.count({edge.second, edge.first})) << name;
        }
        EXPECT_GT(volume, 0.0F) << name << ": faces wound clockwise from outside";
        if (std::string(name) == "pyramid.fbx")
        {
            // The sides of the pyramid all pass through its apex. With the apex at the origin
            // their distance is 0, while the base at z = 1 is farther away and does not set the
            // minimum.
            EXPECT_EQ(0.0F, nearest) << "the apex sits on the light";
            for (const Vector3f& corner : {Vector3f(1, 1, 1), Vector3f(-1, 1, 1), Vector3f(-1, -1, 1), Vector3f(1, -1, 1)})
                EXPECT_NE(points.end(), std::find(points.begin(), points.end(), corner));
            // A third of the base times the height: a base of 2 x 2 from -1 to 1 and a height of 1
            // give 4 / 3. An extra face inside or a displaced corner would change it.
            EXPECT_FLOAT_EQ(2.0F * 2.0F / 3.0F, volume) << "the unit cone's bounding pyramid";
        }
        else
        {
            // The planes of the faces touch the unit sphere from outside, to within a thousandth.
            // If they came closer the light's rim would be cut off, and if they lay farther out
            // the volume would cover more pixels than the light reaches.
            EXPECT_GE(nearest, 0.999F) << name << ": every face outside the unit sphere";
            EXPECT_LT(nearest, 1.001F) << name << ": and no larger than it needs";
            triangles[std::string(name) == "icosphere.fbx" ? 1 : 0] = indices.size() / 3;
        }
    }
    EXPECT_LT(triangles[0], triangles[1]) << "the icosahedron is the coarser sphere";
}

TEST(DataBuilderTest, ShadersNamedByAShaderTextBecomeItsDependencies)
{
    StartDataBuilderTestEngine();
    const std::string source = MakeTestTempDir("data-shader-source");
    const std::string output = MakeTestTempDir("data-shader-deps") + "/Data";
    WriteSources(source, ShaderSources());
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    MapFolder(output);

    // The script mapper refers to both, so both sit with the managers.
    auto* mapper = static_cast<ScriptMapper*>(FindInFile(kMainDataFileName, ScriptMapper::kClassID));
    ASSERT_NE(nullptr, mapper);
    Shader* base = mapper->FindShader("Test/Base");
    Shader* user = mapper->FindShader("Test/User");
    ASSERT_NE(nullptr, base);
    ASSERT_NE(nullptr, user);
    std::string path;
    int32_t local = 0;
    ASSERT_TRUE(GetPersistentManager()->InstanceIDToPathAndLocalID(base->GetInstanceID(), path, local));
    // Unlike the script asset of the second scene, which moves to the shared assets, a shader is
    // already needed by a manager and therefore goes into the managers' file.
    EXPECT_EQ(kMainDataFileName, path);
    // The second shader names the first twice, for a pass and as its fallback, yet it must appear
    // only once among the dependencies. The first names no other shader and has none.
    ASSERT_EQ(1u, user->GetDependencies().size());
    EXPECT_EQ(base->GetInstanceID(), user->GetDependencies()[0].GetInstanceID());
    EXPECT_TRUE(base->GetDependencies().empty());
    EXPECT_TRUE(user->IsBaked());
}

TEST(DataBuilderTest, FaultsInShaderSourcesFailTheBuildNamingTheFileAndLine)
{
    StartDataBuilderTestEngine();
    struct Case
    {
        // The files to replace or add on top of the two good shaders. A map and not a single file,
        // because the last case needs two changes at once.
        SourceFiles changes;
        const char* fragment;
    };
    const char* const kAssetShader = R"({"objects": [
        {"class": "Shader", "id": "Base", "fields": {"m_Script": {"file": "shaders/Base.shader"}}}]})";
    const Case cases[] = {
        {{{"shaders/Base.shader", "Shader \"Test/Base\" {\n  SubShader {\n    Pass { ZTest Sometimes }\n  }\n}\n"}},
         "shaders/Base.shader: line 3: Parse error: syntax error"},
        {{{"shaders/User.shader", "Shader \"Test/User\" {\n  SubShader { Pass { } }\n  Fallback \"Missing\"\n}\n"}},
         "shaders/User.shader: Fallback names the shader 'Missing', which the data does not hold"},
        {{{"shaders/User.shader", "Shader \"Test/User\" { SubShader { UsePass \"NoSlash\" } }"}},
         "shaders/User.shader: UsePass 'NoSlash' is not \"shader/PASS\""},
        {{{"shaders/User.shader", "Shader \"Test/Base\" { SubShader { Pass { } } }"}},
         "shaders/User.shader: a second shader named 'Test/Base' (the first: shaders/Base.shader)"},
        {{{"assets/shaders.json",
           R"({"objects": [{"class": "Shader", "id": "Base", "fields": {"m_Script": {"file": "shaders/Absent.shader"}}}]})"}},
         "assets/shaders.json: object 'Base' (Shader): line 1: field 'm_Script': cannot open the file "
         "'shaders/Absent.shader'"},
        {{{"assets/shaders.json",
           R"({"objects": [{"class": "Shader", "id": "Base", "fields": {"m_Script": {"file": "/etc/hostname"}}}]})"}},
         "assets/shaders.json: object 'Base' (Shader): line 1: field 'm_Script': \"file\" must name a file under "
         "the data folder"},
        {{{"assets/shaders.json",
           R"({"objects": [{"class": "Shader", "id": "Base", "fields": {"m_Script": {"file": "shaders/../../x"}}}]})"}},
         "field 'm_Script': \"file\" must name a file under the data folder"},
        {{{"assets/shaders.json",
           R"({"objects": [{"class": "Shader", "id": "Inline", "fields": {"m_Script": "Shader \"X\" {\n Pass"}}]})"}},
         "assets/shaders.json: object 'Inline' (Shader): field 'm_Script': line 2: Parse error"},
        {{{"assets/shaders.json", kAssetShader},
          {"builtin/shaders.json",
           R"({"objects": [{"class": "Shader", "id": "Internal-ErrorShader.shader",
                             "fields": {"m_Script": {"file": "shaders/User.shader"}}}]})"}},
         "shaders/User.shader: Fallback 'Test/Base' leaves the built-in resources"},
    };
    for (const Case& c : cases)
    {
        SourceFiles files = ShaderSources();
        for (const auto& change : c.changes)
            files[change.first] = change.second;
        const std::string parent = MakeTestTempDir("data-shader-failed");
        const std::string output = parent + "/Data";
        const std::string error = BuildExpectingFailure(files, output);
        EXPECT_NE(std::string::npos, error.find(c.fragment)) << "expected: " << c.fragment << "\ngot: " << error;
        // There was no earlier folder here, so after a failure there must be none at all.
        EXPECT_FALSE(fs::exists(output)) << error;
    }
}

namespace
{
// A 3 x 2 PNG: bottom row red, green, blue; top row white, black, half-transparent grey.
std::string SmallPNG()
{
    // The bytes of a pixel are alpha, red, green, blue in this format, and row 0 is the bottom
    // one. The four channels and the six pixels differ enough for a swapped channel or a flipped
    // picture to show. The grey pixel has alpha 128 and colour 100, so a colour multiplied by its
    // alpha on the way would be noticed too.
    Image image(3, 2, ARGB32);
    const uint8_t argb[2][3][4] = {{{255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 255}},
                                   {{255, 255, 255, 255}, {255, 0, 0, 0}, {128, 100, 100, 100}}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(image.GetRowPtr(y), argb[y], sizeof(argb[y]));
    std::vector<uint8_t> png;
    EXPECT_TRUE(ConvertImageToPNGBuffer(image, png));
    return std::string(png.begin(), png.end());
}

SourceFiles TextureSources(const std::string& textureFields)
{
    SourceFiles files = SmallSources();
    files["textures/Small.png"] = SmallPNG();
    files["textures/NotAnImage.png"] = "plain text";
    files["scenes/First.json"] =
        "{\"objects\": [\n{\"class\": \"Texture2D\", \"id\": \"Small\", \"fields\": " + textureFields + "}]}";
    return files;
}
} // namespace

TEST(DataBuilderTest, ATextureTakesItsPixelsAndHeaderFromAnImageFile)
{
    StartDataBuilderTestEngine();
    // The same picture with and without smaller levels; the flag is the only difference between
    // the sources.
    for (bool mipMap : {false, true})
    {
        const std::string source = MakeTestTempDir("data-texture-source");
        WriteSources(
            source, TextureSources(std::string("{\"m_Name\": \"Small\", \"m_MipMap\": ") + (mipMap ? "true" : "false") +
                                   ", \"image data\": {\"file\": \"textures/Small.png\", \"decode\": \"image\"}}"));
        const std::string output = MakeTestTempDir("data-texture") + "/Data";
        DataBuildReport report;
        ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
        MapFolder(output);
        auto* texture = dynamic_cast<Texture2D*>(FindInFile("mainData", kClassIDTexture2D));
        ASSERT_NE(texture, nullptr);
        // The sources give no width, height or format, so these values can only come from the
        // image. The size is kept as it is, 3 x 2, and not raised to a power of two.
        EXPECT_EQ(3, texture->GetDataWidth());
        EXPECT_EQ(2, texture->GetDataHeight());
        EXPECT_EQ(RGBA32, texture->GetTextureFormat());
        EXPECT_EQ(mipMap, texture->HasMipMap());
        // Level 0 is the picture as RGBA bytes, bottom row first; a mipped texture has its
        // 1 x 1 level after it.
        const uint8_t expected[] = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                    255, 255, 255, 255, 0, 0,   0, 255, 100, 100, 100, 128};
        // 6 pixels of 4 bytes are 24 bytes, and the 1 x 1 level adds at least 4 to that. Only the
        // first level is compared with known bytes, as the content of the smaller one depends on
        // how it is filtered.
        ASSERT_GE(texture->GetImageDataSize(), sizeof(expected) + (mipMap ? 4u : 0u));
        EXPECT_EQ(0, std::memcmp(expected, texture->GetRawImageData(), sizeof(expected)));
    }
}

TEST(DataBuilderTest, FaultsInTextureImagesFailTheBuildNamingThePlace)
{
    StartDataBuilderTestEngine();
    // The first case gives the whole message with file, object, line and field; the others check
    // only the words that are their own. Width and the like may not stand beside an image, even if
    // they were right, since the image settles them.
    const struct
    {
        const char* fields;
        const char* fragment;
    } cases[] = {
        {R"({"image data": {"file": "textures/NotAnImage.png", "decode": "image"}})",
         "scenes/First.json: object 'Small' (Texture2D): line 2: field 'image data': the image "
         "'textures/NotAnImage.png' is not a PNG or JPEG picture"},
        {R"({"image data": {"file": "textures/Absent.png", "decode": "image"}})",
         "the image 'textures/Absent.png' cannot be opened"},
        {R"({"image data": {"file": "../Small.png", "decode": "image"}})",
         "field 'image data': \"file\" must name a file under the data folder"},
        {R"({"image data": {"file": "textures/Small.png"}})",
         "field 'image data': expected {\"file\": \"<image under the data folder>\", \"decode\": \"image\"}"},
        {R"({"m_Width": 4, "image data": {"file": "textures/Small.png", "decode": "image"}})",
         "field 'm_Width' is taken from the image; leave it out"},
    };
    for (const auto& c : cases)
    {
        const std::string error =
            BuildExpectingFailure(TextureSources(c.fields), MakeTestTempDir("data-texture-failed") + "/Data");
        EXPECT_NE(std::string::npos, error.find(c.fragment)) << "expected: " << c.fragment << "\ngot: " << error;
    }

    // A painted atlas whose recipe fails names the recipe's own fault.
    SourceFiles painted = TextureSources(R"({"image data": {"file": "sprites/Tiny/atlas.png", "decode": "image"}})");
    painted["sprites/Tiny.json"] = R"({"size": [16, 16], "sprites": [{"id": "big", "size": [32, 8]}]})";
    const std::string error = BuildExpectingFailure(painted, MakeTestTempDir("data-texture-failed") + "/Data");
    EXPECT_NE(std::string::npos, error.find("the image 'sprites/Tiny/atlas.png' cannot be opened: sprites/Tiny.json: "))
        << error;
    EXPECT_NE(std::string::npos, error.find("does not fit")) << error;
}

TEST(DataBuilderTest, ATextureMayBeDrawnByTheBuilder)
{
    StartDataBuilderTestEngine();
    const std::string source = MakeTestTempDir("data-drawn-source");
    // The numbers are small enough to check pixel by pixel: with an edge of 2 pixels on each side,
    // a panel of 6 x 5 keeps only columns 2 and 3 of row 2 for the fill.
    WriteSources(source, TextureSources(R"({"m_Name": "Small", "image data": {"draw": "panel", "size": [6, 5],
        "fill": [10, 20, 30, 255], "edge": [200, 100, 50, 128], "edgeWidth": 2, "corner": 2}})"));
    const std::string output = MakeTestTempDir("data-drawn") + "/Data";
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    MapFolder(output);
    auto* texture = dynamic_cast<Texture2D*>(FindInFile("mainData", kClassIDTexture2D));
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(6, texture->GetDataWidth());
    ASSERT_EQ(5, texture->GetDataHeight());
    EXPECT_EQ(RGBA32, texture->GetTextureFormat());
    const uint8_t* pixels = texture->GetRawImageData();
    // The address of a pixel, with rows of 6 pixels of 4 bytes and row 0 at the bottom. The pixel
    // (2, 0) therefore starts at byte 8 and (0, 2) at byte 48.
    auto at = [&](int x, int y) { return pixels + (y * 6 + x) * 4; };
    const uint8_t clear[] = {0, 0, 0, 0};
    const uint8_t edge[] = {200, 100, 50, 128};
    const uint8_t fill[] = {10, 20, 30, 255};
    // Two opposite corners, two sides, the inner pixel of the edge and the fill. The second edge
    // pixel is the one that tells a width of 2 from a width of 1.
    const struct
    {
        int x, y;
        const uint8_t* expected;
        const char* what;
    } probes[] = {
        {0, 0, clear, "a rounded corner"}, {5, 4, clear, "the opposite corner"}, {2, 0, edge, "the bottom edge"},
        {0, 2, edge, "the left edge"},     {1, 2, edge, "the edge's second pixel"}, {2, 2, fill, "the middle"},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(0, std::memcmp(at(probe.x, probe.y), probe.expected, 4)) << probe.what;

    // The warning sign: transparent beside its apex at the top, filled at the bottom middle.
    const std::string signSource = MakeTestTempDir("data-sign-source");
    WriteSources(signSource,
                 TextureSources(R"({"m_Name": "Sign", "image data": {"draw": "warning", "size": [32, 32]}})"));
    const std::string signOutput = MakeTestTempDir("data-sign") + "/Data";
    ASSERT_TRUE(BuildDataFolder(signSource, signOutput, report)) << report.error;
    MapFolder(signOutput);
    auto* sign = dynamic_cast<Texture2D*>(FindInFile("mainData", kClassIDTexture2D));
    ASSERT_NE(sign, nullptr);
    const uint8_t* signPixels = sign->GetRawImageData();
    // Row 31 is the top row, since the lowest is stored first, and the added 3 picks the alpha
    // byte. A sign drawn upside down would have its wide base here and fail.
    EXPECT_EQ(0, signPixels[(31 * 32 + 2) * 4 + 3]) << "beside the apex";
    EXPECT_EQ(255, signPixels[(1 * 32 + 16) * 4 + 3]) << "the base";

    // The particles' dot: opaque in its core, fading outwards, clear in the corners, in the
    // given colour throughout.
    const std::string dotSource = MakeTestTempDir("data-dot-source");
    WriteSources(dotSource, TextureSources(R"({"m_Name": "Dot", "image data": {"draw": "dot", "size": [16, 16],
        "colour": [250, 240, 230, 255], "core": 0.25}})"));
    const std::string dotOutput = MakeTestTempDir("data-dot") + "/Data";
    ASSERT_TRUE(BuildDataFolder(dotSource, dotOutput, report)) << report.error;
    MapFolder(dotOutput);
    auto* dot = dynamic_cast<Texture2D*>(FindInFile("mainData", kClassIDTexture2D));
    ASSERT_NE(dot, nullptr);
    const uint8_t* dotPixels = dot->GetRawImageData();
    // Alpha alone describes the shape of the dot. The middle of the 16 x 16 picture lies between
    // pixels 7 and 8, so the pixels 11 and 13 are 3.5 and 5.5 pixels away from it, both within the
    // half width of 8, while the corner (0, 0) lies outside.
    const auto alpha = [&](int x, int y) { return int(dotPixels[(y * 16 + x) * 4 + 3]); };
    EXPECT_EQ(255, alpha(8, 8)) << "the core";
    EXPECT_EQ(0, alpha(0, 0)) << "a corner";
    EXPECT_GT(alpha(11, 8), alpha(13, 8)) << "fading outwards";
    EXPECT_GT(alpha(13, 8), 0) << "still inside the rim";
    // Compares only the three colour bytes. The faded pixel keeps the full colour and differs in
    // alpha alone; if the colour went dark towards the rim, the filter between pixels would draw a
    // dark ring round the dot.
    EXPECT_EQ(0, std::memcmp(dotPixels + (8 * 16 + 13) * 4, dot->GetRawImageData() + (8 * 16 + 8) * 4, 3))
        << "one colour throughout";

    // The gradient: the bottom colour in the first stored row (textures store the lowest row
    // first), the top colour in the last, halfway between in the middle, each row even.
    const std::string gradientSource = MakeTestTempDir("data-gradient-source");
    WriteSources(gradientSource, TextureSources(R"({"m_Name": "Blend", "image data": {"draw": "gradient",
        "size": [2, 5], "top": [200, 100, 0, 40], "bottom": [0, 100, 200, 240]}})"));
    const std::string gradientOutput = MakeTestTempDir("data-gradient") + "/Data";
    ASSERT_TRUE(BuildDataFolder(gradientSource, gradientOutput, report)) << report.error;
    MapFolder(gradientOutput);
    auto* gradient = dynamic_cast<Texture2D*>(FindInFile("mainData", kClassIDTexture2D));
    ASSERT_NE(gradient, nullptr);
    const uint8_t* blend = gradient->GetRawImageData();
    // Gives one pixel as four numbers, so that a failure prints them as values and not as
    // characters. The rows are 2 pixels wide and row 0 is the bottom one.
    const auto texel = [&](int x, int row) {
        const uint8_t* p = blend + (row * 2 + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ((std::vector<int>{0, 100, 200, 240}), texel(0, 0)) << "bottom";
    // Row 2 of 0 to 4 is exactly halfway: red (0 + 200) / 2 = 100, green stays 100, blue (200 + 0)
    // / 2 = 100 and alpha (240 + 40) / 2 = 140. Alpha is blended like the colours.
    EXPECT_EQ((std::vector<int>{100, 100, 100, 140}), texel(1, 2)) << "middle";
    EXPECT_EQ((std::vector<int>{200, 100, 0, 40}), texel(0, 4)) << "top";
    EXPECT_EQ(texel(0, 3), texel(1, 3)) << "one colour across a row";

    // Soil: pebbles on the fill and no lines, so tiles of it do not read as a grid: every
    // row and column keeps some fill.
    const std::string soilSource = MakeTestTempDir("data-soil-source");
    WriteSources(soilSource, TextureSources(R"({"m_Name": "Soil", "image data": {"draw": "soil", "size": [16, 16],
        "fill": [100, 70, 40, 255], "speck": [60, 40, 20, 255], "specks": 20, "seed": 3}})"));
    const std::string soilOutput = MakeTestTempDir("data-soil") + "/Data";
    ASSERT_TRUE(BuildDataFolder(soilSource, soilOutput, report)) << report.error;
    MapFolder(soilOutput);
    auto* soil = dynamic_cast<Texture2D*>(FindInFile("mainData", kClassIDTexture2D));
    ASSERT_NE(soil, nullptr);
    const uint8_t* soilPixels = soil->GetRawImageData();
    int specked = 0;
    int rowsWithFill = 0;
    int columnsWithFill = 0;
    // One double loop serves both directions: i is the row and j the column for the first test,
    // and the two change places for the second. Only the red byte is read, where 100 is the fill
    // and 60 a pebble. The pebbles are counted in the first direction alone, or each would be
    // counted twice.
    for (int i = 0; i < 16; ++i)
    {
        bool rowFill = false;
        bool columnFill = false;
        for (int j = 0; j < 16; ++j)
        {
            rowFill = rowFill || soilPixels[(i * 16 + j) * 4] == 100;
            columnFill = columnFill || soilPixels[(j * 16 + i) * 4] == 100;
            specked += soilPixels[(i * 16 + j) * 4] == 60 ? 1 : 0;
        }
        rowsWithFill += rowFill ? 1 : 0;
        columnsWithFill += columnFill ? 1 : 0;
    }
    EXPECT_GE(specked, 20) << "a pebble is at least one pixel";
    // A row or column without a pixel of fill would be a line across the whole tile, and repeated
    // tiles would turn it into a grid.
    EXPECT_EQ(16, rowsWithFill);
    EXPECT_EQ(16, columnsWithFill);
}

TEST(DataBuilderTest, AMeshMayBeTheQuadOfAPaintedSprite)
{
    StartDataBuilderTestEngine();
    SourceFiles files = SmallSources();
    files["sprites/Tiny.json"] = R"({"size": [64, 32], "padding": 2, "sprites": [
        {"id": "dot", "size": [16, 8], "layers": [{"shape": "circle", "radius": 3}]}]})";
    // The mesh gives no vertices, only which sprite of which atlas recipe it shows. The pivot is
    // in pixels of the sprite and counted from its centre.
    files["scenes/First.json"] = R"({"objects": [{"class": "Mesh", "id": "Dot", "fields": {"m_Name": "Dot",
        "sprite mesh": {"atlas": "sprites/Tiny.json", "sprite": "dot", "pixelsPerUnit": 8, "pivot": [4, 0]}}}]})";
    const std::string source = MakeTestTempDir("data-sprite-mesh-source");
    WriteSources(source, files);
    const std::string output = MakeTestTempDir("data-sprite-mesh") + "/Data";
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    MapFolder(output);
    auto* mesh = dynamic_cast<Mesh*>(FindInFile("mainData", kClassIDMesh));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(4u, mesh->GetVertexCount());
    // 16 x 8 pixels at 8 to a unit: 2 x 1 units, the pivot half a unit right of the centre.
    const Vector3f corners[4] = {{-1.5F, -0.5F, 0}, {-1.5F, 0.5F, 0}, {0.5F, 0.5F, 0}, {0.5F, -0.5F, 0}};
    // Packed at (2, 22) of the 64 x 32 atlas (shelves start at the top).
    const Vector2f uvs[4] = {{2 / 64.0F, 22 / 32.0F}, {2 / 64.0F, 30 / 32.0F}, {18 / 64.0F, 30 / 32.0F},
                             {18 / 64.0F, 22 / 32.0F}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(corners[i], mesh->GetVertexBegin()[i]) << "corner " << i;
        EXPECT_EQ(uvs[i], mesh->GetUvBegin(0)[i]) << "corner " << i;
    }
    EXPECT_EQ(1, mesh->GetSubMeshCount());
    // The index buffer is measured in bytes: 2 triangles x 3 corners x 2 bytes = 12.
    EXPECT_EQ(12u, mesh->GetIndexBuffer().size()) << "two triangles of 16-bit indices";

    // Each text goes in directly behind the key "sprite mesh". The last one closes that object
    // early and adds a second field beside it, as a mesh may have only one source for its shape.
    const struct
    {
        const char* field;
        const char* fragment;
    } faults[] = {
        {R"({"atlas": "sprites/Tiny.json", "sprite": "none", "pixelsPerUnit": 8})", "the atlas has no sprite \"none\""},
        {R"({"atlas": "sprites/Tiny.json", "sprite": "dot", "pixelsPerUnit": 0})", "expected {\"atlas\""},
        {R"({"atlas": "sprites/Tiny.json", "sprite": "dot", "pixelsPerUnit": 8, "flip": true})", "unknown key 'flip'"},
        {R"({"atlas": "sprites/Absent.json", "sprite": "dot", "pixelsPerUnit": 8})", "cannot open the file 'sprites/Absent.json'"},
        {R"({"atlas": "sprites/Tiny.json", "sprite": "dot", "pixelsPerUnit": 8}, "volume mesh": {"shape": "pyramid"})",
         "field 'volume mesh' is given too"},
    };
    for (const auto& fault : faults)
    {
        files["scenes/First.json"] =
            std::string(R"({"objects": [{"class": "Mesh", "id": "Dot", "fields": {"sprite mesh": )") + fault.field + "}}]}";
        const std::string error = BuildExpectingFailure(files, MakeTestTempDir("data-sprite-mesh-failed") + "/Data");
        EXPECT_NE(std::string::npos, error.find("object 'Dot' (Mesh): line 1: field 'sprite mesh'")) << error;
        EXPECT_NE(std::string::npos, error.find(fault.fragment)) << "expected: " << fault.fragment << "\ngot: " << error;
    }
}

TEST(DataBuilderTest, FaultsInDrawnTexturesFailTheBuild)
{
    StartDataBuilderTestEngine();
    // Most values lie just outside their range: a core of 1 where it must stay below 1, a size of
    // 0 where it starts at 1, a colour of 300 above 255 and a corner of -1. The soil case leaves
    // out the number of specks, which has no default. An unknown drawing is answered with the list
    // of those there are.
    const struct
    {
        const char* fields;
        const char* fragment;
    } cases[] = {
        {R"({"image data": {"draw": "circle", "size": [4, 4]}})", "unknown drawing 'circle' (panel, soil, warning, dot, gradient)"},
        {R"({"image data": {"draw": "dot", "size": [4, 4], "colour": [255, 255, 255, 255], "core": 1}})",
         "a dot needs a \"colour\" [r, g, b, a] of 0 to 255 and a \"core\" of 0 to below 1"},
        {R"({"image data": {"draw": "soil", "size": [4, 4], "fill": [0, 0, 0, 0], "speck": [0, 0, 0, 0]}})",
         "\"specks\" (and \"seed\") are whole numbers"},
        {R"({"image data": {"draw": "panel", "size": [0, 4], "fill": [0, 0, 0, 0], "edge": [0, 0, 0, 0]}})",
         "\"size\" is [width, height] of 1 to 256 pixels"},
        {R"({"image data": {"draw": "panel", "size": [4, 4], "fill": [0, 0, 300, 0], "edge": [0, 0, 0, 0]}})",
         "a panel needs \"fill\" and \"edge\" colours"},
        {R"({"image data": {"draw": "panel", "size": [4, 4], "fill": [0, 0, 0, 0], "edge": [0, 0, 0, 0],
             "corner": -1}})",
         "\"edgeWidth\" and \"corner\" are whole numbers of pixels"},
    };
    for (const auto& c : cases)
    {
        const std::string error =
            BuildExpectingFailure(TextureSources(c.fields), MakeTestTempDir("data-drawn-failed") + "/Data");
        EXPECT_NE(std::string::npos, error.find("field 'image data': ")) << error;
        EXPECT_NE(std::string::npos, error.find(c.fragment)) << "expected: " << c.fragment << "\ngot: " << error;
    }
}

namespace
{
// Every byte value, so that signed and unsigned byte fields both keep them.
std::string EveryByte()
{
    // The values from 128 up become negative where char is signed. The tests build the expected
    // bytes with this same function, so the comparison holds on either kind of platform.
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(char(i));
    return bytes;
}

// The objects given go into the first scene from its second line on, and the line numbers in the
// expected messages count from there. The three small files lie ready for any object that wants to
// take its bytes from them.
SourceFiles ByteBlockSources(const std::string& objects)
{
    SourceFiles files = SmallSources();
    files["fonts/Blob.bin"] = EveryByte();
    files["fonts/Name.txt"] = "From File";
    // The length is given because the first byte is zero; without it the text would end there and
    // the file would be empty.
    files["textures/Alpha.raw"] = std::string("\x00\x40\x80\xff", 4);
    files["scenes/First.json"] = "{\"objects\": [\n" + objects + "]}";
    return files;
}
} // namespace

TEST(DataBuilderTest, ByteFieldsTakeTheBytesOfAFile)
{
    StartDataBuilderTestEngine();
    const std::string source = MakeTestTempDir("data-bytes-source");
    // Covers three kinds of target: a block of char in a font, one text inside a list that also
    // has a literal entry, and the image bytes of a texture. With "bytes" the texture has to state
    // its own size and format, as nothing is read out of the file: 2 x 2 pixels of one byte are
    // the 4 bytes given.
    WriteSources(source, ByteBlockSources(
                             R"({"class": "Font", "id": "Face", "fields": {"m_Name": "Face", "m_FontSize": 16,
                                   "m_FontData": {"file": "fonts/Blob.bin", "decode": "bytes"},
                                   "m_FontNames": ["Plain", {"file": "fonts/Name.txt", "decode": "bytes"}]}},
                                {"class": "Texture2D", "id": "Alpha", "fields": {"m_Name": "Alpha",
                                   "m_Width": 2, "m_Height": 2, "m_TextureFormat": 1, "m_CompleteImageSize": 4,
                                   "m_ImageCount": 1, "m_TextureDimension": 2,
                                   "image data": {"file": "textures/Alpha.raw", "decode": "bytes"}}})"));
    const std::string output = MakeTestTempDir("data-bytes") + "/Data";
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    MapFolder(output);

    // A vector of char inside a font, written and read through the font's own transfer.
    auto* font = dynamic_cast<Font*>(FindInFile(kMainDataFileName, Font::kClassID));
    ASSERT_NE(nullptr, font);
    const std::string blob = EveryByte();
    EXPECT_EQ(std::vector<char>(blob.begin(), blob.end()), font->GetFontData());
    // The file stands for one entry of the list and not for the whole list, and its text is taken
    // as it is, with no line end added or removed.
    EXPECT_EQ((std::vector<std::string>{"Plain", "From File"}), font->GetFontNames());
    EXPECT_EQ(16, font->GetFontSize());
    EXPECT_STREQ("Face", font->GetName());

    // The typeless image bytes of a texture.
    auto* texture = dynamic_cast<Texture2D*>(FindInFile(kMainDataFileName, kClassIDTexture2D));
    ASSERT_NE(nullptr, texture);
    ASSERT_EQ(4u, texture->GetImageDataSize());
    EXPECT_EQ(0, std::memcmp("\x00\x40\x80\xff", texture->GetRawImageData(), 4));
}

TEST(DataBuilderTest, AByteBlockOfZerosNeedsNoFile)
{
    StartDataBuilderTestEngine();
    const std::string source = MakeTestTempDir("data-zeros-source");
    // The block is 8 bytes long, which fits 4 x 2 pixels of one byte and the complete size stated
    // beside it. The number has to be given, as the builder takes the length from "zeros" and not
    // from the width and height.
    WriteSources(source, ByteBlockSources(
                             R"({"class": "Texture2D", "id": "Blank", "fields": {"m_Name": "Blank",
                                   "m_Width": 4, "m_Height": 2, "m_TextureFormat": 1, "m_CompleteImageSize": 8,
                                   "m_ImageCount": 1, "m_TextureDimension": 2,
                                   "image data": {"zeros": 8, "decode": "bytes"}}})"));
    const std::string output = MakeTestTempDir("data-zeros") + "/Data";
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    MapFolder(output);
    auto* texture = dynamic_cast<Texture2D*>(FindInFile(kMainDataFileName, kClassIDTexture2D));
    ASSERT_NE(nullptr, texture);
    ASSERT_EQ(8u, texture->GetImageDataSize());
    EXPECT_EQ(0, std::memcmp(std::string(8, '\0').data(), texture->GetRawImageData(), 8));
}

TEST(DataBuilderTest, FaultsInByteBlocksFailTheBuildNamingTheFileObjectAndField)
{
    StartDataBuilderTestEngine();
    const struct
    {
        const char* field;
        const char* fragment;
    } cases[] = {
        {R"("m_FontData": {"file": "fonts/Absent.ttf", "decode": "bytes"})",
         "scenes/First.json: object 'Face' (Font): line 3: field 'm_FontData': cannot open the file "
         "'fonts/Absent.ttf'"},
        {R"("m_FontData": {"file": "../Blob.bin", "decode": "bytes"})",
         "field 'm_FontData': \"file\" must name a file under the data folder"},
        {R"("m_FontData": {"file": "/etc/hostname", "decode": "bytes"})",
         "field 'm_FontData': \"file\" must name a file under the data folder"},
        {R"("m_FontData": {"file": "fonts/Blob.bin", "decode": "byte"})",
         "field 'm_FontData': expected {\"file\": \"<file under the data folder>\", \"decode\": \"bytes\"}"},
        {R"("m_FontData": {"file": "fonts/Blob.bin", "decode": "bytes", "size": 3})",
         "field 'm_FontData': expected {\"file\""},
        {R"("m_FontNames": {"file": "fonts/Blob.bin", "decode": "bytes"})",
         "object 'Face' (Font): line 3: field 'm_FontNames': the byte block 'fonts/Blob.bin' needs a field of "
         "bytes, not one of type 'vector'"},
        {R"("m_FontData": {"zeros": -1, "decode": "bytes"})",
         "field 'm_FontData': \"zeros\" must be a whole number of bytes from 0 to 2147483647"},
        {R"("m_FontData": {"zeros": 2, "file": "fonts/Blob.bin", "decode": "bytes"})",
         "field 'm_FontData': expected {\"file\""},
        {R"("m_Kerning": {"zeros": 4, "decode": "bytes"})",
         "field 'm_Kerning': the byte block of zeros needs a field of bytes, not one of type 'float'"},
        {R"("m_Kerning": {"file": "fonts/Blob.bin", "decode": "bytes"})",
         "field 'm_Kerning': the byte block 'fonts/Blob.bin' needs a field of bytes, not one of type 'float'"},
    };
    for (const auto& c : cases)
    {
        const std::string error = BuildExpectingFailure(
            ByteBlockSources(std::string("{\"class\": \"Font\", \"id\": \"Face\",\n \"fields\": {") + c.field + "}}"),
            MakeTestTempDir("data-bytes-failed") + "/Data");
        EXPECT_NE(std::string::npos, error.find(c.fragment)) << "expected: " << c.fragment << "\ngot: " << error;
    }
}

namespace
{
// A half-second stereo tone as Ogg Vorbis and a mono one as 16-bit WAVE at 22,050 Hz.
std::string ToneOgg()
{
    // 22,050 frames at 44,100 a second make the half second that the test of the clips expects.
    // The frames are counted per channel, so the two channels do not shorten the tone.
    const std::vector<int16_t> pcm = SoundSynthesis::Sine(22050, 2, 44100, 441.0, 0.5);
    std::vector<uint8_t> ogg;
    std::string error;
    EXPECT_TRUE(SoundKit::EncodeVorbis(pcm.data(), 22050, 2, 44100, 0.3f, ogg, error)) << error;
    return std::string(ogg.begin(), ogg.end());
}

// The number of bits goes only into the header; the samples are always 16 bits wide. The file made
// with 8 therefore says something its data does not bear out, which is enough for the reader to
// refuse it by its header.
std::string ToneWav(uint16_t bits = 16)
{
    const std::vector<uint8_t> pcm = SoundSynthesis::Bytes(SoundSynthesis::Sine(11025, 1, 22050, 441.0, 0.5));
    std::string file = "RIFF";
    // Writes a number with its lowest byte first, as WAVE files store them, whatever the byte
    // order of the machine. 22050 is 0x5622, so its four bytes are 0x22, 0x56, 0, 0.
    const auto put = [&](uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            file.push_back(char(value >> (8 * i)));
    };
    // The size in the header counts what follows it: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the head of the data chunk make 36, and the samples come on top. Here they are
    // 11,025 x 2 = 22,050 bytes, so the field holds 22,086.
    put(uint32_t(36 + pcm.size()), 4);
    file += "WAVEfmt ";
    // The format chunk in its fixed order: its length of 16, then 1 for plain PCM, one channel,
    // the rate, the bytes per second (22050 x 2 = 44100), the bytes per frame and the bits per
    // sample. A change of rate or width has to be carried through all of these.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(bits, 2);
    file += "data";
    put(uint32_t(pcm.size()), 4);
    file.append(pcm.begin(), pcm.end());
    return file;
}

SourceFiles AudioSources(const std::string& clipFields)
{
    SourceFiles files = SmallSources();
    files["audio/Tone.ogg"] = ToneOgg();
    files["audio/Tone.wav"] = ToneWav();
    files["audio/Eight.wav"] = ToneWav(8);
    // Keeps the first half of the Ogg file, so its beginning is still recognised and the fault
    // only appears when the rest is missing.
    std::string cut = ToneOgg();
    cut.resize(cut.size() / 2);
    files["audio/Cut.ogg"] = cut;
    // The fields stand on the third line, as the messages of the faults expect.
    files["scenes/First.json"] =
        "{\"objects\": [\n{\"class\": \"AudioClip\", \"id\": \"Tone\",\n \"fields\": " + clipFields + "}]}";
    return files;
}
} // namespace

TEST(DataBuilderTest, AClipTakesItsSamplesFromAnOggOrWaveFile)
{
    StartDataBuilderTestEngine();
    // What is expected of the clip. None of these values but the load type is given in the source;
    // the format and the frequency are worked out from the audio.
    struct Case
    {
        const char* fields;
        AudioClip::Format format;
        AudioClip::LoadType loadType;
        uint32_t frequency;
    } cases[] = {
        {R"({"m_Name": "Tone", "m_LoadType": 1, "m_AudioData": {"file": "audio/Tone.ogg", "decode": "audio"}})",
         AudioClip::kFormatVorbis, AudioClip::kCompressedInMemory, 44100},
        {R"({"m_Name": "Tone", "m_AudioData": {"file": "audio/Tone.wav", "decode": "audio"}})", AudioClip::kFormatPcm16,
         AudioClip::kDecompressOnLoad, 22050},
        // Synthesised from a recipe and encoded as Ogg Vorbis, one kind of each.
        {R"({"m_Name": "Tone", "m_AudioData": {"synth": {"kind": "sweep", "seconds": 0.5, "frequency": 200, "to": 800},
             "decode": "audio"}})",
         AudioClip::kFormatVorbis, AudioClip::kDecompressOnLoad, 22050},
        {R"({"m_Name": "Tone", "m_AudioData": {"synth": {"kind": "burst", "seconds": 0.5, "rate": 16000, "seed": 7},
             "decode": "audio"}})",
         AudioClip::kFormatVorbis, AudioClip::kDecompressOnLoad, 16000},
        {R"({"m_Name": "Tone", "m_AudioData": {"synth": {"kind": "hum", "seconds": 0.5, "frequency": 60, "peak": 0.3},
             "decode": "audio"}})",
         AudioClip::kFormatVorbis, AudioClip::kDecompressOnLoad, 22050},
        {R"({"m_Name": "Tone", "m_AudioData": {"synth": {"kind": "tone", "seconds": 0.5}, "decode": "audio"}})",
         AudioClip::kFormatVorbis, AudioClip::kDecompressOnLoad, 22050},
        {R"({"m_Name": "Tone", "m_AudioData": {"synth": {"kind": "notes", "seconds": 0.5, "notes": [523, 659, 784],
             "step": 0.1, "attack": 0.01, "decay": 0.2}, "decode": "audio"}})",
         AudioClip::kFormatVorbis, AudioClip::kDecompressOnLoad, 22050},
    };
    for (const Case& c : cases)
    {
        const std::string source = MakeTestTempDir("data-audio-source");
        WriteSources(source, AudioSources(c.fields));
        const std::string output = MakeTestTempDir("data-audio") + "/Data";
        DataBuildReport report;
        ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
        MapFolder(output);
        auto* clip = dynamic_cast<AudioClip*>(FindInFile("mainData", kClassIDAudioClip));
        ASSERT_NE(clip, nullptr) << c.fields;
        EXPECT_EQ(clip->GetFormat(), c.format);
        EXPECT_EQ(clip->GetLoadType(), c.loadType);
        EXPECT_EQ(clip->GetFrequency(), c.frequency);
        // All the sources last half a second, so one check serves for all of them. For the notes
        // this means that the length comes from "seconds" and not from the number of notes: the
        // third one starts at 0.2 and is cut where the clip ends.
        EXPECT_FLOAT_EQ(clip->GetLength(), 0.5f);
    }
}

TEST(DataBuilderTest, FaultsInAudioFilesFailTheBuildNamingThePlace)
{
    StartDataBuilderTestEngine();
    // A bad file is reported with its path, a bad recipe with the key at fault. The recipe is
    // checked for the type of a value, its range, keys that do not exist and an empty or missing
    // list of notes. A rate of 22050.5 counts as out of range, since it has to be whole. A recipe
    // and a file together are refused, because nothing would say which of them counts.
    const struct
    {
        const char* fields;
        const char* fragment;
    } cases[] = {
        {R"({"m_AudioData": {"file": "audio/Cut.ogg", "decode": "audio"}})",
         "scenes/First.json: object 'Tone' (AudioClip): line 3: field 'm_AudioData': the audio file 'audio/Cut.ogg': "
         "Ogg Vorbis clip is truncated or corrupt"},
        {R"({"m_AudioData": {"file": "audio/Eight.wav", "decode": "audio"}})",
         "the audio file 'audio/Eight.wav': not an Ogg Vorbis or 16-bit PCM WAVE file"},
        {R"({"m_AudioData": {"file": "audio/Absent.ogg", "decode": "audio"}})",
         "the audio file 'audio/Absent.ogg' cannot be opened"},
        {R"({"m_AudioData": {"file": "../Tone.ogg", "decode": "audio"}})",
         "field 'm_AudioData': \"file\" must name a file under the data folder"},
        {R"({"m_Frequency": 8000, "m_AudioData": {"file": "audio/Tone.wav", "decode": "audio"}})",
         "field 'm_Frequency' is taken from the audio file; leave it out"},
        {R"({"m_AudioData": {"synth": {"kind": "chirp"}, "decode": "audio"}})",
         "field 'm_AudioData': line 3: recipe 'kind': expected \"tone\", \"sweep\", \"burst\", \"hum\", \"chime\" or "
         "\"notes\""},
        {R"({"m_AudioData": {"synth": {"kind": "notes"}, "decode": "audio"}})",
         "recipe 'notes': a notes recipe lists its frequencies"},
        {R"({"m_AudioData": {"synth": {"kind": "notes", "notes": [440, 0]}, "decode": "audio"}})",
         "recipe 'notes': a frequency above 0 and below 20000"},
        {R"({"m_AudioData": {"synth": {"decay": 0}, "decode": "audio"}})", "recipe 'decay': out of range"},
        {R"({"m_AudioData": {"synth": {"seconds": 0}, "decode": "audio"}})", "recipe 'seconds': out of range"},
        {R"({"m_AudioData": {"synth": {"peak": 2}, "decode": "audio"}})", "recipe 'peak': out of range"},
        {R"({"m_AudioData": {"synth": {"rate": 22050.5}, "decode": "audio"}})", "recipe 'rate': out of range"},
        {R"({"m_AudioData": {"synth": {"volume": 1}, "decode": "audio"}})", "recipe 'volume': unknown"},
        {R"({"m_AudioData": {"synth": {"frequency": "high"}, "decode": "audio"}})", "recipe 'frequency': expected a number"},
        {R"({"m_AudioData": {"synth": {}, "file": "audio/Tone.wav", "decode": "audio"}})",
         "expected {\"file\": \"<audio file under the data folder>\", \"decode\": \"audio\"} or {\"synth\""},
    };
    for (const auto& c : cases)
    {
        const std::string error =
            BuildExpectingFailure(AudioSources(c.fields), MakeTestTempDir("data-audio-failed") + "/Data");
        EXPECT_NE(std::string::npos, error.find(c.fragment)) << "expected: " << c.fragment << "\ngot: " << error;
    }
}

namespace
{
// A clip in the first scene: one rotation curve with keys at 0, 0.5 and 1.25, two events,
// and what the case adds.
SourceFiles ClipSources(const std::string& extraFields, const std::string& events)
{
    SourceFiles files = SmallSources();
    files["scenes/First.json"] = R"({"objects": [
{"class": "AnimationClip", "id": "Turn",
 "fields": {"m_Name": "Turn", )" + extraFields + R"(
  "m_RotationCurves": [{"path": "Arm", "curve": {"m_Curve": [
    {"time": 0, "value": [0, 0, 0, 1], "inSlope": [0, 0, 0, 0], "outSlope": [0, 0, 0, 0]},
    {"time": 0.5, "value": [0, 0.6, 0, 0.8], "inSlope": [0, 0, 0, 0], "outSlope": [0, 0, 0, 0]},
    {"time": 1.25, "value": [0, 0, 1, 0], "inSlope": [0, 0, 0, 0], "outSlope": [0, 0, 0, 0]}]}}],
  "m_Events": )" + events + R"(}}]})";
    return files;
}

const char* const kOrderedEvents =
    R"([{"time": 0.25, "functionName": "OnMark", "data": "a"}, {"time": 1, "functionName": "OnMark", "data": "b"}])";
} // namespace

TEST(DataBuilderTest, AClipKeepsItsCurvesAndEventsAndACompressedOneIsPackedWhenWritten)
{
    StartDataBuilderTestEngine();
    // Plain and packed clips come from the same keys, and after loading both must offer the same
    // curve with its path, key times and values.
    for (bool compressed : {false, true})
    {
        const std::string source = MakeTestTempDir("data-clip-source");
        WriteSources(source, ClipSources(compressed ? R"("m_Compressed": true,)" : "", kOrderedEvents));
        const std::string output = MakeTestTempDir("data-clip") + "/Data";
        DataBuildReport report;
        ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
        MapFolder(output);
        auto* clip = dynamic_cast<AnimationClip*>(FindInFile("mainData", kClassIDAnimationClip));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetCompressed(), compressed);
        ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
        const QuaternionCurve& curve = clip->GetRotationCurves()[0];
        EXPECT_EQ(curve.path, "Arm");
        ASSERT_EQ(curve.curve.GetKeyCount(), 3);
        const float times[] = {0.0F, 0.5F, 1.25F};
        const Quaternionf values[] = {Quaternionf(0, 0, 0, 1), Quaternionf(0, 0.6F, 0, 0.8F), Quaternionf(0, 0, 1, 0)};
        // Packed rotations keep about three decimals; plain ones are exact.
        const float tolerance = compressed ? 2e-3F : 0.0F;
        for (int i = 0; i < 3; ++i)
        {
            const auto& key = curve.curve.GetKey(i);
            EXPECT_FLOAT_EQ(key.time, times[i]);
            EXPECT_NEAR(key.value.x, values[i].x, tolerance) << i;
            EXPECT_NEAR(key.value.y, values[i].y, tolerance) << i;
            EXPECT_NEAR(key.value.z, values[i].z, tolerance) << i;
            EXPECT_NEAR(key.value.w, values[i].w, tolerance) << i;
        }
        // The second event is checked because its place also shows that the order in time was
        // kept.
        ASSERT_EQ(clip->GetEvents().size(), 2u);
        EXPECT_EQ(clip->GetEvents()[1].data, "b");
        EXPECT_FLOAT_EQ(clip->GetEvents()[1].time, 1.0F);
    }
}

TEST(DataBuilderTest, FaultsInClipsFailTheBuildNamingThePlace)
{
    StartDataBuilderTestEngine();
    // In the first case the time falls from 1 to 0.5, and the message names the second event,
    // counted from 0, as the one out of order. In the second the packed curves are given beside
    // the plain ones; they are refused even though the list is empty, as they are made from the
    // plain ones when the clip is written.
    const struct
    {
        std::string extra;
        std::string events;
        const char* fragment;
    } cases[] = {
        {"",
         R"([{"time": 1, "functionName": "OnMark"}, {"time": 0.5, "functionName": "OnMark"}])",
         "scenes/First.json: object 'Turn' (AnimationClip): line 8: field 'm_Events[1]': events must be in time order"},
        {R"("m_Compressed": true, "m_CompressedRotationCurves": [],)", kOrderedEvents,
         "field 'm_CompressedRotationCurves': a compressed clip's rotation curves are given in 'm_RotationCurves' "
         "and packed when written; leave it out"},
    };
    for (const auto& c : cases)
    {
        const std::string error =
            BuildExpectingFailure(ClipSources(c.extra, c.events), MakeTestTempDir("data-clip-failed") + "/Data");
        EXPECT_NE(std::string::npos, error.find(c.fragment)) << "expected: " << c.fragment << "\ngot: " << error;
    }
}

namespace
{
// A controller of one layer and one state playing a free-form blend tree whose sources give
// only the children's positions, an override controller over it and an avatar.
SourceFiles AnimatorSources(const std::string& destinationState)
{
    // The controller has one state, so 0 is the only destination that exists, and the caller picks
    // the number to get a good or a broken one. The blend tree reads its two inputs by the ids 7
    // and 8, which the list of values defines with their places among the default floats, 0.5 and
    // 0.25. The root node has the other three as children at (0, 0), (1, 0) and (0, 1); what the
    // player needs on top of these positions is left to the builder.
    SourceFiles files = SmallSources();
    files["scenes/First.json"] = R"({"objects": [
{"class": "AnimatorController", "id": "Moves", "fields": {"m_Name": "Moves", "m_Controller": {
  "m_LayerArray": [{"data": {"m_DefaultWeight": 1, "m_IKPass": true}}],
  "m_StateMachineArray": [{"data": {"m_MotionSetCount": 1, "m_StateConstantArray": [{"data": {
    "m_NameID": 11, "m_Speed": 1,
    "m_TransitionConstantArray": [{"data": {"m_DestinationState": )" + destinationState + R"(,
      "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 5, "m_ExitTime": 0.9}}]}}],
    "m_BlendTreeConstantIndexArray": [0],
    "m_LeafInfoArray": [{"m_IDArray": [1, 2, 3], "m_IndexOffset": 0}],
    "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [
      {"data": {"m_BlendType": 3, "m_BlendEventID": 7, "m_BlendEventYID": 8, "m_ClipID": 4294967295,
        "m_ChildIndices": [1, 2, 3],
        "m_Blend2dData": {"data": {"m_ChildPositionArray": [{"x": 0, "y": 0}, {"x": 1, "y": 0}, {"x": 0, "y": 1}]}}}},
      {"data": {"m_ClipID": 1}}, {"data": {"m_ClipID": 2}}, {"data": {"m_ClipID": 3}}]}}]}}]}}],
  "m_Values": {"data": {"m_ValueArray": [{"m_ID": 7, "m_Type": 1, "m_Index": 0}, {"m_ID": 8, "m_Type": 1, "m_Index": 1}]}},
  "m_DefaultValues": {"data": {"m_FloatValues": [0.5, 0.25]}}}}},
{"class": "AnimatorOverrideController", "id": "Variant", "fields": {"m_Name": "Variant", "m_Controller": "Moves"}},
{"class": "Avatar", "id": "Body", "fields": {"m_Name": "Body", "m_Avatar": {
  "m_AvatarSkeleton": {"data": {"m_Node": [{"m_ParentId": -1, "m_AxesId": -1}, {"m_ParentId": 0, "m_AxesId": -1}],
                                "m_ID": [0, 77]}},
  "m_RootMotionBoneIndex": 1}}}]})";
    return files;
}
} // namespace

TEST(DataBuilderTest, AnimatorAssetsAreWrittenWithTheirBlendTreePairData)
{
    StartDataBuilderTestEngine();
    const std::string source = MakeTestTempDir("data-animator-source");
    WriteSources(source, AnimatorSources("0"));
    const std::string output = MakeTestTempDir("data-animator") + "/Data";
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    MapFolder(output);
    auto* controller = dynamic_cast<AnimatorController*>(FindInFile("mainData", kClassIDAnimatorController));
    ASSERT_NE(controller, nullptr);
    const motive::ControllerConstant* constant = controller->GetControllerConstant();
    ASSERT_NE(constant, nullptr);
    // The path follows the offsets of the source: first state machine, first state, its only blend
    // tree, and the root node that carries the positions.
    const motive::BlendTreeNodeConstant& root =
        *constant->m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0];
    const motive::Blend2dDataConstant& data = *root.m_Blend2dData;
    // The table has a place for each ordered pair of the 3 children, so 3 x 3 = 9. The pair of
    // child a and child b stands at a + b * 3, which puts the pair of 1 and 2 at 7.
    ASSERT_EQ(data.m_ChildPairVectorArray.m_Count, 9u);
    EXPECT_FLOAT_EQ(data.m_ChildPairVectorArray[1 + 2 * 3].x, -1.0F);  // child 2 minus child 1
    // Children 1 and 2 both lie 1 away from the origin, and the expected 0.5 is one over the sum
    // of the two lengths, 1 / (1 + 1).
    EXPECT_FLOAT_EQ(data.m_ChildPairAvgMagInvArray[1 + 2 * 3], 0.5F);
    // The child at the origin has both others as neighbours. The length checked next is that of
    // the child at (0, 1).
    EXPECT_EQ(data.m_ChildNeighborListArray[0].m_NeighborArray.m_Count, 2u);
    EXPECT_FLOAT_EQ(data.m_ChildMagnitudeArray[2], 1.0F);

    auto* variant = dynamic_cast<AnimatorOverrideController*>(FindInFile("mainData", kClassIDAnimatorOverrideController));
    ASSERT_NE(variant, nullptr);
    // The override controller gave its base by id, and the reference must lead to the very object
    // found above and not to a copy.
    EXPECT_EQ(variant->GetController(), controller);
    auto* avatar = dynamic_cast<Avatar*>(FindInFile("mainData", kClassIDAvatar));
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(avatar->GetAvatarConstant(), nullptr);
    EXPECT_EQ(avatar->GetAvatarConstant()->m_RootMotionBoneIndex, 1);
}

TEST(DataBuilderTest, AControllerWithAnOutOfRangeStateFailsTheBuild)
{
    StartDataBuilderTestEngine();
    const std::string source = MakeTestTempDir("data-animator-bad-source");
    WriteSources(source, AnimatorSources("3"));
    const std::string output = MakeTestTempDir("data-animator-bad") + "/Data";
    DataBuildReport report;
    EXPECT_FALSE(BuildDataFolder(source, output, report));
    // The words come from the engine's own check of the data it was asked to load, and the builder
    // has to turn them into a failure. "State 3 of 1" gives the number asked for and the number of
    // states there are.
    EXPECT_NE(report.error.find("The animator controller data is invalid and was not loaded: state 0: transition 0 "
                                "leads to state 3 of 1"),
              std::string::npos)
        << report.error;
}

// A navigation asset baked from boxes by the builder, the scene settings naming it and the
// layer table: written where the player loads them and read back to the same bytes.
TEST(DataBuilderTest, NavigationMeshIsBakedAndItsManagersLoadAndRoundTrip)
{
    StartDataBuilderTestEngine();
    SourceFiles files = SmallSources();
    // The first layer free for users is number 3, which the checks below rely on. The layers
    // before it are not given here and must keep their built-in names, such as "Jump" for number
    // 2.
    files["managers/NavMeshLayers.json"] = R"({"objects": [{"class": "NavMeshLayers",
        "fields": {"User Layer 0": {"name": "Water", "cost": 3.5, "editType": 3}}}]})";
    // The floor's centre lies half its height below zero, so its top is at 0. The second box
    // stands on it from 3 to 7 in x and z with its top at 1. Both heights are needed to tell a
    // real bake from a flat plane.
    files["assets/Navigation.json"] = R"({"objects": [{"class": "NavMesh", "id": "Floor", "fields": {
        "m_Name": "Floor",
        "bake": {"boxes": [{"center": [0, -0.5, 0], "size": [20, 1, 20]},
                           {"center": [5, 0.5, 5], "size": [4, 1, 4]}],
                 "settings": {"agentRadius": 0.4}}}}]})";
    files["scenes/First.json"] = R"({"objects": [
        {"class": "NavMeshSettings", "fields": {"m_NavMesh": "Floor"}},
        {"class": "GameObject", "fields": {"m_Name": "Walker"},
         "components": [{"class": "Transform"}, {"class": "NavMeshAgent", "fields": {"m_Speed": 2}}]}]})";
    const std::string source = MakeTestTempDir("data-navigation-source");
    const std::string output = MakeTestTempDir("data-navigation") + "/Data";
    WriteSources(source, files);
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    MapFolder(output);

    auto* layers = static_cast<NavMeshLayers*>(FindInFile(kMainDataFileName, NavMeshLayers::kClassID));
    ASSERT_NE(nullptr, layers);
    EXPECT_EQ("Water", layers->GetLayer(3).name);
    EXPECT_FLOAT_EQ(3.5f, layers->GetLayerCost(3));
    EXPECT_EQ("Jump", layers->GetLayer(2).name);

    auto* settings = static_cast<NavMeshSettings*>(FindInFile(kMainDataFileName, NavMeshSettings::kClassID));
    ASSERT_NE(nullptr, settings);
    NavMesh* asset = settings->GetNavMesh();
    ASSERT_NE(nullptr, asset);
    ASSERT_FALSE(asset->GetMeshData().empty());
    // The loaded asset holds only the baked bytes; the mesh and the query used below exist after
    // Create. The bytes are checked first so that an empty bake is not mistaken for a failure to
    // create.
    asset->Create();
    ASSERT_NE(nullptr, asset->GetMesh());
    EXPECT_FLOAT_EQ(0.4f, asset->GetMesh()->tileAtIndex(0)->header->agentRadius);
    // The box's top is walkable at its height; the floor beside it at 0.
    for (const auto& [x, z, height] : {std::tuple{5.0f, 5.0f, 1.0f}, std::tuple{-5.0f, -5.0f, 0.0f}})
    {
        const float point[3] = {x, height, z}, extents[3] = {0.5f, 0.5f, 0.5f};
        dtQueryFilter filter;
        dtPolyHandle ref = 0;
        float nearest[3];
        asset->GetQuery()->findNearestPoly(point, extents, &filter, &ref, nearest);
        ASSERT_NE(0u, ref) << x << ", " << z;
        // The tolerance allows for the bake's rounding of heights to whole cells, yet it is far
        // smaller than the step of 1 between the floor and the box.
        EXPECT_NEAR(height, nearest[1], 0.25f);
    }

    // The same round trip as for the shipped data, here for the managers with the first scene and
    // for its shared assets. The external files again go in before the objects and in the order
    // they were read.
    for (const std::string& file : {std::string(kMainDataFileName), std::string("sharedassets0.assets")})
    {
        SerializedFileReader* reader = GetPersistentManager()->GetFileByPath(file);
        ASSERT_NE(nullptr, reader) << file;
        SerializedFileWriter writer(file);
        for (size_t i = 0; i < reader->GetExternalCount(); ++i)
            writer.AddExternalFile(reader->GetExternal(i));
        for (const SerializedObjectRecord& record : reader->GetObjectTable())
            ASSERT_TRUE(writer.AddObject(*LoadFromFile(file, record.localIdentifier), record.localIdentifier));
        std::vector<uint8_t> rewritten;
        ASSERT_TRUE(writer.WriteToBytes(rewritten)) << file;
        EXPECT_EQ(ReadBytes(fs::path(output) / file), rewritten) << file;
    }
}

TEST(DataBuilderTest, ANavigationBakeWithNothingToBakeFailsTheBuild)
{
    StartDataBuilderTestEngine();
    SourceFiles files = SmallSources();
    // Neither boxes nor anything else is given to bake from. The build must refuse this instead of
    // writing an asset without a mesh, which nobody would notice until an agent failed to move.
    files["assets/Navigation.json"] = R"({"objects": [{"class": "NavMesh", "id": "Empty", "fields": {"bake": {}}}]})";
    const std::string error = BuildExpectingFailure(files, MakeTestTempDir("data-navigation-empty") + "/Data");
    EXPECT_NE(std::string::npos, error.find("nothing to bake")) << error;
}

namespace
{
// SmallSources with a level: its builder's script asset, two prefab ids, a texture listed by
// the resource manager under a path, and the level source naming them.
SourceFiles LevelSources(const std::string& level)
{
    SourceFiles files = SmallSources();
    files["assets/Level.json"] = R"({"objects": [
        {"class": "MonoScript", "id": "BuilderScript", "fields": {"m_Name": "LevelDataBuilder",
         "m_ClassName": "LevelDataBuilder", "m_Namespace": "", "m_AssemblyName": "Assembly-CSharp.dll"}},
        {"class": "GameObject", "id": "Rock", "fields": {"m_Name": "Rock"}, "components": [{"class": "Transform"}]},
        {"class": "GameObject", "id": "Tree", "fields": {"m_Name": "Tree"}, "components": [{"class": "Transform"}]},
        {"class": "Texture2D", "id": "Bark", "fields": {"m_Name": "Bark",
         "image data": {"draw": "panel", "size": [2, 2], "fill": [1, 2, 3, 255], "edge": [1, 2, 3, 255]}}}]})";
    // The table lists the texture in lower case while the level below asks for "Textures/Bark", so
    // the builder has to bring a path to lower case before it looks it up. The two prefabs are in
    // no table and can only be reached by their ids.
    files["managers/ResourceManager.json"] = R"({"objects": [{"class": "ResourceManager", "fields": {
        "m_Container": [{"first": "textures/bark", "second": "Bark"}]}}]})";
    files["levels/Tiny.json"] = level;
    return files;
}

// "Rock" is both a prefab and an asset, and the prefabs are not in alphabetical order, so the test
// sees whether the lists are kept apart and in the order given. The node stands on the second
// line, which a message below counts on.
const char* const kTinyLevel = R"({"name": "Tiny", "prefabs": ["Tree", "Rock"], "assets": ["Textures/Bark", "Rock"],
    "nodes": [{"name": "A", "prefab": "Rock", "position": [1, 2, 0]}]})";
} // namespace

// A level source becomes its data as a text asset and a prefab whose builder names the
// prefabs, the assets (by resources path or id) and the data, both listed by the resource
// manager; the data is the compiler's bytes.
TEST(DataBuilderTest, ALevelSourceBecomesAPrefabWithItsBuilderAndItsDataInTheResources)
{
    StartDataBuilderTestEngine();
    const std::string source = MakeTestTempDir("data-level-source");
    const std::string output = MakeTestTempDir("data-level") + "/Data";
    WriteSources(source, LevelSources(kTinyLevel));
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    MapFolder(output);

    auto* resources = static_cast<ResourceManager*>(FindInFile(kMainDataFileName, ResourceManager::kClassID));
    ASSERT_NE(nullptr, resources);
    // Gives the object only when the path has exactly one. Nothing under the path and a second
    // object under it both give null, so a level that is listed twice fails as well. The emptiness
    // is tested first, as there is no entry to step on from otherwise.
    auto only = [&](const char* path) -> Object*
    {
        const ResourceManager::Range range = resources->GetPathRange(path);
        if (range.first == range.second || std::next(range.first) != range.second)
            return nullptr;
        return range.first->second.operator->();
    };
    auto* data = dynamic_cast<TextAsset*>(only("leveldata/tiny"));
    ASSERT_NE(nullptr, data);
    LevelSourceResult compiled;
    std::vector<uint8_t> bytes;
    // The test compiles the same text under the same file name itself and compares the result with
    // what was shipped, so it needs no stored bytes and follows the compiler when the format
    // changes.
    ASSERT_TRUE(CompileLevelBytes(kTinyLevel, "levels/Tiny.json", compiled, bytes)) << compiled.error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), data->GetScript());

    auto* prefab = dynamic_cast<Zozez::GameObject*>(only("levels/tiny"));
    ASSERT_NE(nullptr, prefab);
    EXPECT_STREQ("Tiny", prefab->GetName());
    auto* behaviour = prefab->QueryComponent<MonoBehaviour>();
    ASSERT_NE(nullptr, behaviour);
    auto* builder = Managed::As<LevelDataBuilder>(reinterpret_cast<System::Object*>(behaviour->GetInstance()));
    ASSERT_NE(nullptr, builder);
    EXPECT_EQ("Tiny", Managed::ToUtf8(builder->levelName));
    // The order has to be that of the source: the compiled data can refer to the entries of these
    // lists by position, and a sorted list would put "Rock" where "Tree" belongs.
    ASSERT_EQ(2, builder->prefabs->get_Count());
    EXPECT_EQ("Tree", Managed::ToUtf8(builder->prefabs->Get(0)->get_name()));
    EXPECT_EQ("Rock", Managed::ToUtf8(builder->prefabs->Get(1)->get_name()));
    ASSERT_EQ(2, builder->references->get_Count());
    EXPECT_EQ("Bark", Managed::ToUtf8(builder->references->Get(0)->get_name())) << "by the resources path";
    EXPECT_EQ("Rock", Managed::ToUtf8(builder->references->Get(1)->get_name())) << "by the id";
    ASSERT_NE(nullptr, builder->levelData);
    EXPECT_EQ(0, Managed::GetStringLength(builder->levelData->bundleName));
    // The path keeps the capitals of the level's name, although the same data is listed in the
    // table as "leveldata/tiny". A lookup that starts from this reference has to go through lower
    // case.
    EXPECT_EQ("LevelData/Tiny", Managed::ToUtf8(builder->levelData->assetPath));
}

TEST(DataBuilderTest, FaultsInLevelsFailTheBuildNamingTheLevelFile)
{
    StartDataBuilderTestEngine();
    struct Case
    {
        std::string level;
        const char* replacedFile; // an added or replaced source, or null
        const char* replacement;
        std::string fragment;
    };
    const std::string tiny = kTinyLevel;
    // Gives the good level with the first occurrence of a text replaced. The text must occur in
    // it; otherwise find gives npos and replace throws, so a change to the level that a case does
    // not follow is noticed at once.
    auto with = [&](const std::string& from, const std::string& to)
    {
        std::string text = tiny;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Names that lead nowhere, and one that leads to an object of the wrong class, are changes of
    // the level itself; the other cases leave it as it is and break what surrounds it. Two levels
    // clash even if their names differ only in capitals, because the resource paths are in lower
    // case. "levels/Second.json" comes before "levels/Tiny.json", so the fault is put down to the
    // latter and the former is given as the first.
    const Case cases[] = {
        {with("\"Tree\", \"Rock\"]", "\"Stone\", \"Rock\"]"), nullptr, nullptr,
         "levels/Tiny.json: prefab 'Stone': unresolved reference 'Stone'"},
        {with("\"Tree\", \"Rock\"]", "\"Bark\", \"Rock\"]"), nullptr, nullptr,
         "levels/Tiny.json: prefab 'Bark' is a Texture2D, not a GameObject"},
        {with("\"Textures/Bark\"", "\"Textures/Moss\""), nullptr, nullptr,
         "levels/Tiny.json: asset 'Textures/Moss': unresolved reference 'Textures/Moss'"},
        {with("\"prefab\": \"Rock\"", "\"prefab\": \"Bush\""), nullptr, nullptr, "levels/Tiny.json:2: node /A: unknown prefab \"Bush\""},
        {tiny, "assets/Level.json", R"({"objects": [
            {"class": "GameObject", "id": "Rock", "fields": {"m_Name": "Rock"}, "components": [{"class": "Transform"}]},
            {"class": "GameObject", "id": "Tree", "fields": {"m_Name": "Tree"}, "components": [{"class": "Transform"}]},
            {"class": "Texture2D", "id": "Bark", "fields": {"m_Name": "Bark",
             "image data": {"draw": "panel", "size": [2, 2], "fill": [1, 2, 3, 255], "edge": [1, 2, 3, 255]}}}]})",
         "levels/Tiny.json: no script asset of the class LevelDataBuilder"},
        {tiny, "levels/Second.json", R"({"name": "tiny", "prefabs": [], "nodes": []})",
         "levels/Tiny.json: a second level named 'Tiny' (the first is in levels/Second.json)"},
        {tiny, "managers/ResourceManager.json", R"({"objects": [{"class": "ResourceManager", "fields": {
            "m_Container": [{"first": "levels/tiny", "second": "Bark"}, {"first": "textures/bark", "second": "Bark"}]}}]})",
         "levels/Tiny.json: the resources path 'levels/tiny' is taken by the ResourceManager's table"},
    };
    for (const Case& c : cases)
    {
        SourceFiles files = LevelSources(c.level);
        // Null means that the fault is in the level text and that no other file is touched.
        if (c.replacedFile != nullptr)
            files[c.replacedFile] = c.replacement;
        const std::string output = MakeTestTempDir("data-level-bad") + "/Data";
        const std::string error = BuildExpectingFailure(files, output);
        EXPECT_NE(std::string::npos, error.find(c.fragment)) << c.fragment << "\n" << error;
        EXPECT_FALSE(fs::exists(output)) << c.fragment;
    }
}

namespace
{
// A scene whose settings ask for an occlusion bake of three boxes in a row along z: the
// middle one a wide wall between the two others.
SourceFiles OcclusionSources(const std::string& renderers)
{
    // The wall is the unit box at 10 times its width and height: it reaches from -5 to 5 across
    // and from 4.5 to 5.5 in depth, and so covers the small box at 10 completely when seen from
    // the one at 0. The mesh has only its bounds and no triangles, which shows that the bake works
    // from boxes.
    SourceFiles files = SmallSources();
    files["assets/Box.json"] = R"({"objects": [{"class": "Mesh", "id": "UnitBox",
        "fields": {"m_Name": "UnitBox", "m_LocalAABB": {"m_Center": [0, 0, 0], "m_Extent": [0.5, 0.5, 0.5]}}}]})";
    // Makes one box object from its name, place and scale. The renderer gets an id of its own, the
    // name followed by "Renderer", and that id is what the settings list for the bake.
    auto box = [](const char* name, const char* position, const char* scale) {
        return std::string(R"({"class": "GameObject", "id": ")") + name + R"(", "fields": {"m_Name": ")" + name +
               R"("}, "components": [{"class": "Transform", "fields": {"m_LocalPosition": )" + position +
               R"(, "m_LocalScale": )" + scale + R"(}}, {"class": "MeshFilter", "fields": {"m_Mesh": "UnitBox"}},
               {"class": "MeshRenderer", "id": ")" + name + R"(Renderer"}]})";
    };
    files["scenes/First.json"] = "{\"objects\": [" + box("Front", "[0, 0, 0]", "[1, 1, 1]") + ", " +
                                 box("Wall", "[0, 0, 5]", "[10, 10, 1]") + ", " + box("Back", "[0, 0, 10]", "[1, 1, 1]") +
                                 R"(, {"class": "SceneSettings", "fields": {"bake occlusion": {"cells": [3, 3, 6],
                                    "renderers": )" + renderers + "}}}]}";
    return files;
}
} // namespace

TEST(DataBuilderTest, SceneSettingsAskingForItGetAnOcclusionBakeOfTheirStaticRenderers)
{
    StartDataBuilderTestEngine();
    const std::string source = MakeTestTempDir("data-occlusion-source");
    const std::string output = MakeTestTempDir("data-occlusion") + "/Data";
    WriteSources(source, OcclusionSources(R"(["FrontRenderer", "WallRenderer", "BackRenderer"])"));
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(source, output, report)) << report.error;
    MapFolder(output);
    auto* settings = static_cast<SceneSettings*>(FindInFile(kMainDataFileName, SceneSettings::kClassID));
    ASSERT_NE(nullptr, settings);
    const OcclusionTome* tome = settings->GetOcclusionData();
    ASSERT_NE(nullptr, tome);
    ASSERT_TRUE(occlusion_kit::HasVisibility(tome));
    // The objects of the bake are numbered in the order of the list in the settings: the front box
    // is 0, the wall 1 and the back box 2. The scene's own list has to have the same length and
    // order, because the player goes from a number of the bake to a renderer through it.
    ASSERT_EQ(3, occlusion_kit::GetObjectCount(tome));
    ASSERT_EQ(3u, settings->GetPVSObjects().size());
    const int32_t backID = settings->GetPVSObjects()[2].instanceID;
    // The settings hold only the id of the renderer, which may not have been loaded yet. The class
    // check after it shows that the id leads to a renderer and not to its game object.
    Object* back = Object::IDToPointer(backID);
    if (back == nullptr)
        back = GetPersistentManager()->LoadObject(backID);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(MeshRenderer::GetClassIDStatic(), back->GetClassID());
    // The wall's bake box is its scaled mesh box.
    occlusion_kit::Box wall;
    ASSERT_TRUE(occlusion_kit::GetObjectBox(tome, 1, wall));
    // Half the unit box times the scale of 10 gives -5, and the wall's place at 5 plus half its
    // depth gives 5.5. A box taken from the mesh without the transform would give -0.5 and 0.5.
    EXPECT_FLOAT_EQ(-5.0F, wall.min[0]);
    EXPECT_FLOAT_EQ(5.5F, wall.max[2]);
    // From the front box the back box hides behind the wall; the wall itself is seen.
    const float front[3] = {0, 0, 0};
    // A negative number would mean that the point lies in no cell. The cells have to reach over
    // the whole row for the front box to have one.
    const int cell = occlusion_kit::FindCell(tome, front);
    ASSERT_GE(cell, 0);
    EXPECT_TRUE(occlusion_kit::IsObjectVisibleFromCell(tome, cell, 1));
    EXPECT_FALSE(occlusion_kit::IsObjectVisibleFromCell(tome, cell, 2));

    // The id exists but belongs to the mesh and not to a renderer. The message has to lead to the
    // bake request.
    const std::string error = BuildExpectingFailure(OcclusionSources(R"(["UnitBox"])"), MakeTestTempDir("data-occlusion-bad"));
    EXPECT_NE(std::string::npos, error.find("bake occlusion")) << error;
}

// The procedural classes are made only from code: data naming one of them is refused.
TEST(DataBuilderTest, ProceduralClassesAreRefusedInData)
{
    StartDataBuilderTestEngine();
    for (const char* className : {"SubstanceArchive", "ProceduralTexture", "ProceduralMaterial"})
    {
        SCOPED_TRACE(className);
        // The object is complete apart from its class, so the class name must be the reason for
        // the refusal. The builder answers as it does to a misspelt class, with the name it does
        // not know.
        const std::string error = BuildExpectingFailure(
            ByteBlockSources(std::string(R"({"class": ")") + className + R"(", "id": "X", "fields": {"m_Name": "X"}})"),
            MakeTestTempDir("data-procedural") + "/Data");
        EXPECT_NE(std::string::npos, error.find(std::string("unknown class '") + className + "'")) << error;
    }
}
