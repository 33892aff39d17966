/*
 * Turns a folder of JSON descriptions, pictures, sounds, shaders and level sources into the
 * serialized data folder the player loads. BuildDataFolder runs one DataBuilder, whose Build makes
 * a default engine object for each description, sets the fields through the class's type tree,
 * bakes what needs finished objects, assigns the objects to output files and writes them. Until
 * identifiers are assigned at the end, objects know each other by instance ID, and the references
 * gathered along the way decide which file an asset lands in. A broken source is reported by
 * throwing from Fail, and engine log messages become such failures at the Check calls.
 * DescribeClassFields stands apart and prints the default fields of one class as JSON.
 */
#include "tools/DataBuilder/DataBuilder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageLoading.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderLang/ShaderReferences.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Word.h"
#include "tools/DataBuilder/AudioImport.h"
#include "tools/DataBuilder/BlendTreeData.h"
#include "tools/DataBuilder/DataFolderNames.h"
#include "tools/DataBuilder/FieldValues.h"
#include "tools/DataBuilder/ImageDrawing.h"
#include "tools/DataBuilder/JsonValue.h"
#include "tools/NavMeshBuilder/NavMeshBuilder.h"
#include "tools/LevelCompiler/LevelSource.h"
#include "Classes/DriverNames.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/DataCatalog.h"
#include "game/cloud/EncryptedFileReader.h"
#include "game/flow/ConfigData.h"
#include "game/levels/LevelNames.h"
#include "tools/DataBuilder/ContentRules.h"
#include "tools/SoundSynth/SoundSynthesis.h"
#include "tools/SpritePainter/SpritePainter.h"
#include "tools/DataBuilder/VolumeMeshes.h"
#include "platform/soundkit/VorbisEncoder.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/SendMouseEvents.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"
#include "platform/umbra/OcclusionKit.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Former names of a script's serialized fields (FormerlySerializedAs): by the simple name of
// the class that declares them and of each nested structure class that inherits them, and
// under "" for the fields of the script's own class chain.
using FormerNameMap = std::map<std::string, std::map<std::string, std::string>>;

// Walks klass and its base classes and recurses into the class of each instance field, so
// structures nested at any depth are covered. ApplyFields calls it once per script component with
// root set; the recursive calls pass false, which keeps the renames of nested structures out of
// the entry for top-level fields.
void CollectFormerNames(Managed::Class* klass, bool root, FormerNameMap& names, std::set<const Managed::Class*>& seen)
{
    // The set stops structures that contain each other from recursing without end. The root is not
    // entered in it, so a script class that is also the type of some field is walked once more,
    // this time as a nested structure.
    if (!root && !seen.insert(klass).second)
        return;
    for (Managed::Class* c = klass; c != nullptr; c = c->m_Parent)
    {
        for (const Managed::Field* field : Managed::GetFields(c))
        {
            if (field->IsStatic())
                continue;
            for (const Managed::CustomAttribute& attribute : field->m_Attributes)
            {
                if (attribute.m_Class != Managed::ClassOf<ZozezEngine::Serialization::FormerlySerializedAsAttribute>())
                    continue;
                auto* made = static_cast<ZozezEngine::Serialization::FormerlySerializedAsAttribute*>(
                    Managed::MakeAttribute(attribute));
                const std::string former = Managed::ToUtf8(made->get_oldName());
                // Filed under the declaring class and under the class being walked. If Base
                // declares a renamed field and Derived inherits it, a type tree node named Derived
                // finds the rename too, without a search through the base classes.
                names[c->m_Name][former] = field->m_Name;
                names[klass->m_Name][former] = field->m_Name;
                if (root)
                    names[""][former] = field->m_Name;
            }
            Managed::Class* type = field->m_Type != nullptr ? field->m_Type->m_Class : nullptr;
            // Elements of arrays (a list's item array among them) are structures of their own.
            while (type != nullptr && type->IsArray())
                type = type->m_ElementClass;
            // An enum has no serialized members of its own, so it ends the walk. The count test
            // merely saves a call; the insert at the top of the function is what marks a class as
            // visited.
            if (type != nullptr && !type->IsEnum() && seen.count(type) == 0)
                CollectFormerNames(type, false, names, seen);
        }
    }
}

// Gives the current name of a field written under a former name, or an empty string when there is
// none. A type with a table of its own is answered from that table alone, even when the answer is
// no; other type names fall through to a vote over the known structures. If one structure maps
// speed to velocity and another maps speed to rate, the vote gives nothing, because the two
// disagree.
std::string FormerNameTarget(const FormerNameMap& names, const std::string& typeName, const std::string& former)
{
    const auto type = names.find(typeName);
    if (type != names.end())
    {
        const auto entry = type->second.find(former);
        return entry != type->second.end() ? entry->second : std::string();
    }
    // A node the type tree does not name by its class (list elements are "Generic Mono"): the
    // former name counts when every structure that knows it gives it the same current name.
    std::string target;
    for (const auto& [name, renames] : names)
    {
        // The entry under the empty name repeats renames that are also filed under the script's
        // class names, so it would add nothing to the vote.
        if (name.empty())
            continue;
        const auto entry = renames.find(former);
        if (entry == renames.end())
            continue;
        // Two different answers end the search at once. Picking either could put the value into
        // the wrong field without a message, while an empty result leads to an error about an
        // unknown field.
        if (!target.empty() && target != entry->second)
            return std::string();
        target = entry->second;
    }
    return target;
}

// The byte field of a 2D texture that an image file may fill.
constexpr const char* kTextureImageField = "image data";
// The pseudo-field of a Mesh made as the quad of an atlas sprite.
constexpr const char* kSpriteMeshField = "sprite mesh";
// The pseudo-field of a Mesh made as a light volume (VolumeMeshes.h): {"shape": name}.
constexpr const char* kVolumeMeshField = "volume mesh";
constexpr const char* kClipAudioField = "m_AudioData";
// Atlas recipes and the files each makes (PaintedFile).
constexpr const char* kAtlasFolder = "sprites";
// These three files exist in memory only. PaintedFile recognises the names below an atlas folder,
// and PaintedRecipe makes all three together when the first of them is asked for.
constexpr const char* kAtlasPicture = "atlas.png";
constexpr const char* kAtlasSpriteTable = "sprites.txt";
constexpr const char* kAtlasUvTable = "uvs.txt";
// Synthesised clips are encoded at this Vorbis quality (-0.1 to 1).
constexpr float kSynthQuality = 0.4F;
// The pseudo-field of a TerrainData that gives its heights as an image.
constexpr const char* kTerrainHeightmapField = "heightmap image";
// The pseudo-field of a NavMesh that bakes its mesh set from boxes and terrains.
constexpr const char* kNavMeshBakeField = "bake";
// A scene settings description may ask for an occlusion bake of named static renderers.
constexpr const char* kOcclusionBakeField = "bake occlusion";
constexpr const char* kClipCompressedField = "m_Compressed";
constexpr const char* kClipRotationCurvesField = "m_RotationCurves";
constexpr const char* kClipPackedRotationCurvesField = "m_CompressedRotationCurves";
constexpr const char* kClipEventsField = "m_Events";
constexpr const char* kNotUnderDataFolder = "\"file\" must name a file under the data folder";

// Where a description was read from. The kind decides when its fields are applied, which
// references it may hold (ReferenceRefused) and which output file it goes to (PlaceObjects).
enum class SourceKind
{
    Manager,
    Asset,
    Scene,
    // Objects of this kind take their local identifiers from the engine's table of built-in
    // resources, while the extra ones are numbered from 1 like those of an ordinary file.
    Builtin,
    BuiltinExtra,
};

// A failure of the build; its text names the place.
struct DataBuildFailure
{
    std::string message;
};

// Leaves the build by an exception. BuildDataFolder turns it into the report's error text; on the
// way, WriteFolder catches it to delete its temporary folder and throws it on. Callers can
// therefore rely on the code after a failed check not being run.
[[noreturn]] void Fail(const std::string& message)
{
    throw DataBuildFailure{message};
}

// The links between a game object and its components, filled in by the builder.
struct GeneratedLinks
{
    std::vector<std::pair<int32_t, int32_t>> components; // (class, instance) of a game object
    int32_t gameObject = 0;                               // owner of a component
    bool isTransform = false;
    // Instance ID of the parent transform, 0 for a root. This and the children are used only when
    // isTransform is set, that is for the first Transform among a game object's components.
    int32_t father = 0;
    std::vector<int32_t> children;
};

// One described object together with the engine object made for it. The entries live in a vector
// that grows while files are read, so code that can add objects in between has to hold an index or
// an instance ID, not a pointer or reference to an entry.
struct SourceObject
{
    std::string file; // source path under data/
    std::string id;
    std::string className;
    int32_t classID = -1;
    SourceKind kind = SourceKind::Asset;
    // Position of the scene in the build settings' list of levels, and -1 for an object that
    // belongs to no scene.
    int sceneIndex = -1;
    const JsonValue* fields = nullptr;
    // Made in ReadObjectEntry and released by DestroyObjects when the builder ends, also after a
    // failed build.
    Object* object = nullptr;
    GeneratedLinks links;
    // Instance IDs this object refers to, through its fields, its generated links or the shader
    // names in its text. PlaceReachable follows this set, so a reference that is stored in the
    // object but not entered here can leave its target out of the written data.
    std::set<int32_t> references;
    // Stays -1 until the object is placed. An asset that still has -1 after PlaceObjects is not
    // written and not counted in the report.
    int output = -1; // index into the output files
    // Identifier within the output file, where 0 means not assigned yet. AssignLocalIdentifiers
    // uses that 0 to notice a built-in resource that matched no row of the engine's table.
    int32_t localIdentifier = 0;
    std::map<std::string, std::string> textFiles; // text field -> the file its text came from
    // A level's compiled data, the script of its text asset (set after the fields).
    const std::vector<uint8_t>* levelBytes = nullptr;
};

// A file to be written. Its objects are indices into the builder's object list in the order of
// placement, which is also the order in which they are numbered and handed to the writer.
struct OutputFile
{
    std::string pathName; // how other files name it
    std::string diskName; // under the data folder
    std::vector<size_t> objects;
};

std::string Describe(const SourceObject& source)
{
    return source.file + ": object '" + source.id + "' (" + source.className + ")";
}

// Judges the text of the path alone. "textures/a.png" passes, while an empty path, "/a.png" and
// "textures/../a.png" do not. Whole path parts are compared, so a name such as "a..png" is
// accepted.
bool IsAllowedSourcePath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return false;
    for (const fs::path& part : fs::path(path))
        if (part == "..")
            return false;
    return true;
}

// Every error, assert and warning the engine logs while the build runs fails the build.
std::vector<std::string>* s_EngineMessages = nullptr;

// Collects instead of throwing. The failure comes at the next Check, which knows the object or
// file that was being worked on, and the exception then does not have to pass through the engine's
// logging code. Plain log lines are ignored.
void EngineLogListener(LogType type, const char* format, va_list args)
{
    if (s_EngineMessages == nullptr || type == LogType_Log)
        return;
    s_EngineMessages->push_back(VFormat(format, args));
}

int DropBuilderConsoleText(int, const char*, va_list)
{
    return 0;
}

// Gathers the engine's messages for as long as it lives. The listener is a plain function, so it
// finds the list through a static pointer; that pointer holds one scope, and a second one alive at
// the same time would take the messages away from the first.
class EngineMessageScope
{
public:
    EngineMessageScope()
    {
        s_EngineMessages = &m_Messages;
        AddLogListener(&EngineLogListener);
    }
    ~EngineMessageScope()
    {
        RemoveLogListener(&EngineLogListener);
        s_EngineMessages = nullptr;
    }
    // For messages that are expected and must not fail the build: what the shader parser logs
    // besides its error list, and what the script manager says about engine classes while it
    // wakes.
    void Clear() { m_Messages.clear(); }
    // Throws with the place when anything was logged since the last check.
    void Check(const std::string& place)
    {
        if (m_Messages.empty())
            return;
        const std::string message = place + ": the engine reported: " + m_Messages.front();
        // Fail throws, so the list has to be emptied before it. The message was copied into a
        // string of its own above.
        m_Messages.clear();
        Fail(message);
    }

private:
    std::vector<std::string> m_Messages;
};

// While the data is built, the built-in resources are among what is being built: engine
// code that looks one up (a new material asks for the default shader) finds none, instead
// of failing to load a file that does not exist yet. The registry is filled again after.
class BuiltinResourcesAbsentScope
{
public:
    // Remembers whether the registry held anything, so that a process that started without
    // built-in resources does not have them registered on leaving.
    BuiltinResourcesAbsentScope() : m_HadEntries(!GetBuiltinResourceRegistry().GetEntries().empty())
    {
        GetBuiltinResourceRegistry().Clear();
    }
    ~BuiltinResourcesAbsentScope()
    {
        if (!m_HadEntries)
            return;
        GetBuiltinResourceRegistry().Clear();
        GetBuiltinResourceRegistry().RegisterDefaultResources();
    }
    BuiltinResourcesAbsentScope(const BuiltinResourcesAbsentScope&) = delete;
    BuiltinResourcesAbsentScope& operator=(const BuiltinResourcesAbsentScope&) = delete;

private:
    bool m_HadEntries;
};

// How a shader's text names another shader, for messages.
struct ShaderNameReference
{
    const char* how; // "Fallback", "UsePass", "Dependency"
    std::string name;
};

// An atlas recipe painted and packed (its picture is kept as a file, not here).
struct PaintedAtlas
{
    SpritePainter::AtlasRecipe recipe;
    // Holds the packing, from which LoadSpriteMesh computes the quads of single sprites; its
    // pixels are emptied once the picture has been encoded.
    SpritePainter::Atlas atlas;
};

// The state of a single build: nothing resets the lists, so one instance serves one call of Build.
// Parsed documents and compiled levels sit in deques because other members point at their
// elements, and a deque leaves its elements in place when it grows at the end. The object list is
// a vector and is addressed by index or instance ID instead.
class DataBuilder
{
public:
    DataBuilder(std::string sourceFolder, std::string outputFolder)
        : m_SourceFolder(std::move(sourceFolder)), m_OutputFolder(std::move(outputFolder))
    {
    }
    // Also runs when Build throws, since BuildDataFolder keeps the builder as a local inside its
    // try block.
    ~DataBuilder() { DestroyObjects(); }

    // The steps depend on one another. All objects outside the scenes exist before a field is set,
    // so references resolve forwards and backwards. The scenes can be read only after the
    // managers' fields are applied, because the build settings name them. Bakes need finished
    // fields, placement needs complete reference sets, and writing needs the identifiers that
    // placement assigns.
    void Build(DataBuildReport& report)
    {
        // Declared before the message scope and so destroyed after it: when the registry is filled
        // again, the listener is already gone and nothing logged there is collected.
        BuiltinResourcesAbsentScope builtinResources;
        EngineMessageScope messages;
        m_Messages = &messages;
        for (const std::string& file : ListSources("managers"))
            ReadSourceFile(file, SourceKind::Manager, -1);
        for (const std::string& file : ListSources("assets"))
            ReadSourceFile(file, SourceKind::Asset, -1);
        for (const std::string& file : ListSources("builtin"))
            ReadSourceFile(file, SourceKind::Builtin, -1);
        for (const std::string& file : ListSources("builtin_extra"))
            ReadSourceFile(file, SourceKind::BuiltinExtra, -1);
        // Levels come last of the folders, because making one looks up its script asset, its
        // prefabs and its assets among the objects read so far.
        for (const std::string& file : ListSources("levels"))
            ReadLevelSource(file);

        // Managers first: the script manager's assemblies bind the script assets, and the
        // build settings list the scenes.
        ApplyFieldsOfKind(SourceKind::Manager);
        // Needs the managers' fields in place, so that the test for taken paths sees the table the
        // ResourceManager's own description gave.
        AddLevelResources();
        OpenScriptAssemblies();
        // Looks through the script images that the line above has opened.
        DecideMouseEvents();
        ApplyFieldsOfKind(SourceKind::Builtin);
        ApplyFieldsOfKind(SourceKind::BuiltinExtra);
        ApplyFieldsOfKind(SourceKind::Asset);
        ReadScenes();
        // Placed after the scenes are read so that the rules cover scene objects as well, and
        // before their fields are applied, so a broken rule is reported in the terms of the
        // sources.
        CheckContent();
        ApplyFieldsOfKind(SourceKind::Scene);
        // Terrains have their heights now.
        BakeNavMeshes();
        CheckHierarchies();
        // The boxes of mesh renderers are computed through their transforms, whose parent and
        // child links the step above has checked.
        BakeOcclusion();
        // Adds references to the shaders and to the script mapper, so it must run before the
        // objects are placed. A shader entered later would be missing from the walk.
        PrepareShaders();

        PlaceObjects();
        // This step and the next put bytes into m_RawFiles and touch no output. A faulty source in
        // either folder therefore fails the build before anything is written.
        ProtectRemoteData();
        CopySolutions();
        WriteFolder();
        report.objectCount = 0;
        for (const SourceObject& source : m_Objects)
            if (source.output >= 0)
                ++report.objectCount;
        report.fileCount = static_cast<int>(m_Outputs.size());
        m_Messages = nullptr;
    }

private:
    // Lists the .json files below a source folder, subfolders included, as paths relative to the
    // source root with forward slashes, such as "assets/ui/Menu.json". A folder that does not
    // exist gives an empty list, so every one of them is optional.
    std::vector<std::string> ListSources(const char* folder)
    {
        std::vector<std::string> files;
        const fs::path root = fs::path(m_SourceFolder) / folder;
        std::error_code error;
        if (!fs::is_directory(root, error))
            return files;
        // The form of increment that takes an error code ends the loop instead of throwing; the
        // code is examined after the loop, where the folder can be named.
        for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error))
        {
            if (it->is_regular_file() && it->path().extension() == ".json")
                files.push_back(fs::relative(it->path(), m_SourceFolder).generic_string());
        }
        if (error)
            Fail(std::string(folder) + ": cannot list the folder: " + error.message());
        // Directory order differs between systems. The reading order decides the order of the
        // objects and with it the local identifiers in the written files, so it has to be fixed.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Parses a source into a new element of m_Documents, which keeps it for the rest of the build:
    // object fields, bake requests and level checks point into the tree. Nothing is looked up by
    // name, so a second call for the same file parses it again.
    const JsonValue& LoadJson(const std::string& file)
    {
        std::string text;
        std::string error;
        if (!ReadSourceFileContent(file, text, error))
            Fail(file + ": " + error);
        m_Documents.emplace_back();
        if (!ParseJson(text, m_Documents.back(), error))
            Fail(file + ": " + error);
        return m_Documents.back();
    }

    void ReadSourceFile(const std::string& file, SourceKind kind, int sceneIndex)
    {
        const JsonValue& document = LoadJson(file);
        if (!document.IsObject())
            Fail(file + ": line " + std::to_string(document.GetLine()) + ": expected an object with \"objects\"");
        // Any other key fails the build. A misspelt "objects" is thus reported with its line
        // instead of the whole file being read as empty.
        for (const auto& member : document.GetMembers())
            if (member.first != "objects")
                Fail(file + ": line " + std::to_string(member.second.GetLine()) + ": unknown key \"" + member.first +
                     "\"");
        const JsonValue* objects = document.Find("objects");
        if (objects == nullptr || !objects->IsArray())
            Fail(file + ": expected \"objects\": an array of objects");
        for (const JsonValue& entry : objects->GetElements())
            ReadObjectEntry(file, entry, kind, sceneIndex, nullptr, 0);
    }

    std::string LineOf(const std::string& file, const JsonValue& value)
    {
        return file + ": line " + std::to_string(value.GetLine());
    }

    // One object (and, for a game object, its components and children). Returns its index.
    size_t ReadObjectEntry(const std::string& file, const JsonValue& entry, SourceKind kind, int sceneIndex,
                           const std::string* idPrefix, int32_t parentTransform)
    {
        if (!entry.IsObject())
            Fail(LineOf(file, entry) + ": expected an object description, found " +
                 JsonValue::KindName(entry.GetKind()));
        static const char* const kKeys[] = {"class", "id", "fields", "components", "children"};
        for (const auto& member : entry.GetMembers())
            if (std::find_if(std::begin(kKeys), std::end(kKeys),
                             [&](const char* key) { return member.first == key; }) == std::end(kKeys))
                Fail(LineOf(file, member.second) + ": unknown key \"" + member.first + "\" in an object description");

        SourceObject source;
        source.file = file;
        source.kind = kind;
        source.sceneIndex = sceneIndex;
        const JsonValue* className = entry.Find("class");
        if (className == nullptr || !className->IsString())
            Fail(LineOf(file, entry) + ": an object description needs \"class\": a class name");
        source.className = className->GetText();
        source.classID = ClassNameToID(source.className);
        // A class can be used if the engine knows it, has a factory for it and does not mark it
        // abstract. The bracketed reason in the message is added when the name is known but one of
        // the other two conditions fails.
        const RTTI* rtti = source.classID >= 0 ? FindClassRTTI(source.classID) : nullptr;
        if (rtti == nullptr || rtti->factory == nullptr || rtti->isAbstract)
            Fail(LineOf(file, *className) + ": unknown class '" + source.className + "'" +
                 (rtti != nullptr ? " (not built in this engine or abstract)" : ""));

        source.fields = entry.Find("fields");
        if (source.fields != nullptr && !source.fields->IsObject())
            Fail(LineOf(file, *source.fields) + ": \"fields\" must be an object");

        // The id comes from the first source that applies: an explicit "id", for a component its
        // owner's id and class, the object's "m_Name", and last the class name. A game object Hero
        // with two script components without ids gives "Hero/MonoBehaviour" and
        // "Hero/MonoBehaviour#2".
        const JsonValue* id = entry.Find("id");
        if (id != nullptr)
        {
            // The '#' is kept for references of the form "file#id", which FindTarget splits at the
            // last one.
            if (!id->IsString() || id->GetText().empty() || id->GetText().find('#') != std::string::npos)
                Fail(LineOf(file, *id) + ": \"id\" must be a non-empty text without '#'");
            source.id = id->GetText();
        }
        else if (idPrefix != nullptr)
        {
            // A component without an id: "<game object id>/<class>", numbered from the second.
            std::string base = *idPrefix + "/" + source.className;
            source.id = base;
            for (int n = 2; m_ByFileAndId.count(std::make_pair(file, source.id)) != 0; ++n)
                source.id = base + "#" + std::to_string(n);
        }
        else if (const JsonValue* name = source.fields != nullptr ? source.fields->Find("m_Name") : nullptr;
                 name != nullptr && name->IsString() && !name->GetText().empty())
            source.id = name->GetText();
        else
            source.id = source.className;
        // Catches a '#' that came in through "m_Name". Components are let through, since the
        // numbering above puts a '#' into their ids on purpose.
        if (source.id.find('#') != std::string::npos && idPrefix == nullptr)
            Fail(LineOf(file, entry) + ": the object id '" + source.id + "' must not contain '#'");
        if (m_ByFileAndId.count(std::make_pair(file, source.id)) != 0)
            Fail(LineOf(file, entry) + ": a second object with the id '" + source.id + "' (give it an \"id\")");

        const bool isGameObject = IsDerivedFrom(source.classID, kClassIDGameObject);
        const bool isComponent = IsDerivedFrom(source.classID, kClassIDComponent);
        const JsonValue* components = entry.Find("components");
        const JsonValue* children = entry.Find("children");
        if ((components != nullptr || children != nullptr) && !isGameObject)
            Fail(LineOf(file, entry) + ": only game objects have \"components\" and \"children\"");
        // A prefix is passed for the entries of a "components" list and for nothing else, so its
        // presence says that this entry has to be a component.
        if (idPrefix != nullptr && !isComponent)
            Fail(LineOf(file, entry) + ": '" + source.className + "' is not a component");

        // From here on the object has an instance ID. Links, references and the lookup tables use
        // it until PlaceObjects gives out identifiers for the files.
        source.object = Produce(source.classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (source.object == nullptr)
            Fail(LineOf(file, entry) + ": the class '" + source.className + "' could not be made");
        // Sets the defaults. ApplyFields starts from the object's current values, so a field the
        // description leaves out keeps what is set here unless the class completes it when it
        // reads.
        source.object->Reset();
        const size_t index = m_Objects.size();
        m_ByFileAndId[std::make_pair(file, source.id)] = index;
        m_ById.emplace(source.id, index);
        m_ByInstance.emplace(source.object->GetInstanceID(), index);
        m_Objects.push_back(std::move(source));

        if (!isGameObject)
            return index;
        // Taken as copies. Reading the components and children below adds entries and can move the
        // storage of m_Objects, and source itself has been moved from.
        const std::string goId = m_Objects[index].id;
        const int32_t goInstance = m_Objects[index].object->GetInstanceID();
        int32_t transform = 0;
        if (components != nullptr)
        {
            if (!components->IsArray())
                Fail(LineOf(file, *components) + ": \"components\" must be an array");
            for (const JsonValue& componentEntry : components->GetElements())
            {
                // The component's own entry is complete when this returns, so the reference taken
                // on the next line holds until the next round adds another object.
                const size_t component = ReadObjectEntry(file, componentEntry, kind, sceneIndex, &goId, 0);
                SourceObject& added = m_Objects[component];
                added.links.gameObject = goInstance;
                m_Objects[index].links.components.emplace_back(added.classID, added.object->GetInstanceID());
                // The first Transform becomes the node by which this game object hangs in a
                // hierarchy; a class derived from Transform counts as one.
                if (IsDerivedFrom(added.classID, kClassIDTransform) && transform == 0)
                {
                    added.links.isTransform = true;
                    transform = added.object->GetInstanceID();
                }
            }
        }
        if (parentTransform != 0)
        {
            // Can be tested only now, because the child's own Transform is among the components
            // just read.
            if (transform == 0)
                Fail(LineOf(file, entry) + ": the child game object '" + goId + "' needs a Transform");
            SourceObject& own = *FindByInstance(transform);
            // The link is recorded on both sides, and children are added in the order of the
            // description. SetGeneratedLinks later writes them into the two transforms in that
            // same order.
            own.links.father = parentTransform;
            FindByInstance(parentTransform)->links.children.push_back(transform);
        }
        if (children != nullptr)
        {
            if (!children->IsArray())
                Fail(LineOf(file, *children) + ": \"children\" must be an array");
            // An empty "children" list is accepted without a Transform; it takes a real child to
            // need a parent to hang on.
            if (transform == 0 && !children->GetElements().empty())
                Fail(LineOf(file, entry) + ": the game object '" + goId + "' has children but no Transform");
            for (const JsonValue& childEntry : children->GetElements())
                ReadObjectEntry(file, childEntry, kind, sceneIndex, nullptr, transform);
        }
        return index;
    }

    // A text field may take the content of a file under the data folder instead of a JSON
    // string: {"file": "shaders/Name.shader"}. Other values are returned as they are.
    const JsonValue& TextFromFile(SourceObject& source, const std::string& field, const FieldValue& target,
                                  const JsonValue& json)
    {
        // A value counts as a text file when "file" is its only key and the field is a string.
        // Descriptions with more keys, such as those with "decode", are returned unchanged and
        // handled by ApplyJsonToField with its byte loader.
        const JsonValue* path = json.IsObject() && json.GetMembers().size() == 1 ? json.Find("file") : nullptr;
        if (path == nullptr || target.node == nullptr || target.node->m_Type != "string")
            return json;
        const std::string place =
            Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" + field + "'";
        if (!path->IsString())
            Fail(place + ": " + kNotUnderDataFolder);
        // Texts are kept by path as JSON strings, so several fields that name the same file share
        // one value and the file is read once.
        auto cached = m_TextFiles.find(path->GetText());
        if (cached == m_TextFiles.end())
        {
            std::string text;
            std::string error;
            if (!ReadSourceFileContent(path->GetText(), text, error))
                Fail(place + ": " + error);
            m_Documents.push_back(JsonValue::MakeString(std::move(text), path->GetLine()));
            cached = m_TextFiles.emplace(path->GetText(), &m_Documents.back()).first;
        }
        // Remembered so that TextPlace can name the text's own file in shader messages, where the
        // line numbers refer to that file and not to the JSON description.
        source.textFiles[field] = path->GetText();
        return *cached->second;
    }

    // The content of a file named by the sources: a relative path that stays under the data
    // folder. Every read of a source file comes through here. False with a message.
    template <class Container>
    bool ReadSourceFileContent(const std::string& path, Container& content, std::string& error) const
    {
        if (!IsAllowedSourcePath(path))
        {
            error = kNotUnderDataFolder;
            return false;
        }
        // Atlas files are answered from memory before the disk is looked at. A real file lying at
        // such a path is not read.
        if (const std::string* painted = PaintedFile(path, error))
        {
            content.assign(painted->begin(), painted->end());
            return true;
        }
        // PaintedFile returns null both for an ordinary path and for a recipe that failed, and the
        // text tells the two apart. For this to work the caller has to pass error in empty.
        if (!error.empty())
            return false;
        const fs::path file = fs::path(m_SourceFolder) / path;
        std::error_code code;
        // Nothing but a regular file is opened (a pipe would wait for a writer), and none
        // larger than a source can be.
        constexpr uintmax_t kMaxSourceBytes = uintmax_t(256) << 20;
        if (!fs::is_regular_file(file, code))
        {
            error = "cannot open the file '" + path + "'";
            return false;
        }
        // The limit is 256 * 1,048,576 = 268,435,456 bytes, and a file of exactly that size is
        // still read.
        if (fs::file_size(file, code) > kMaxSourceBytes)
        {
            error = "the file '" + path + "' holds more than the " + std::to_string(kMaxSourceBytes) +
                    " bytes a source may";
            return false;
        }
        std::ifstream stream(file, std::ios::binary);
        if (!stream)
        {
            error = "cannot open the file '" + path + "'";
            return false;
        }
        content.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        // Reaching the end of the file does not set this state; it stands for a read that went
        // wrong halfway and left content incomplete.
        if (stream.bad())
        {
            error = "cannot read the file '" + path + "'";
            return false;
        }
        return true;
    }

    // The bytes of the source file a field names; fails the build as "<place> cannot be opened".
    std::vector<uint8_t> ReadSourceBytesOrFail(const std::string& path, const std::string& place) const
    {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadSourceFileContent(path, bytes, error))
            Fail(place + " cannot be opened: " + error);
        return bytes;
    }

    // The files an atlas recipe "sprites/<Name>.json" makes, named "sprites/<Name>/atlas.png",
    // ".../sprites.txt" (the sprite table) and ".../uvs.txt" (the UV table): painted and packed
    // on first use. Null for any other path, or with the reason when the recipe fails.
    const std::string* PaintedFile(const std::string& path, std::string& error) const
    {
        // For "sprites/Birds/atlas.png" the folder is "sprites/Birds". Its parent must be the
        // atlas folder, and the recipe is then "sprites/Birds.json". With "sprites/a/b/atlas.png"
        // the parent is "sprites/a", so the path is treated as an ordinary file.
        const fs::path parts(path);
        const fs::path folder = parts.parent_path();
        if (folder.parent_path() != kAtlasFolder || folder.filename().empty())
            return nullptr;
        const std::string file = parts.filename().string();
        if (file != kAtlasPicture && file != kAtlasSpriteTable && file != kAtlasUvTable)
            return nullptr;
        const std::string recipePath = folder.generic_string() + ".json";
        auto made = m_PaintedFiles.find(path);
        if (made != m_PaintedFiles.end())
            return &made->second;
        // Painting a recipe enters all three of its files in m_PaintedFiles, which is why the
        // lookup at the end of this function finds one ready.
        if (PaintedRecipe(recipePath, error) == nullptr)
        {
            // A message that already begins with the recipe's path is left as it is. Others, such
            // as one about a file that cannot be opened, gain the atlas path that asked for the
            // recipe.
            if (error.rfind(recipePath, 0) != 0)
                error = "the atlas recipe of '" + path + "': " + error;
            return nullptr;
        }
        return &m_PaintedFiles[path];
    }

    // An atlas recipe "sprites/<Name>.json" painted and packed, with its files kept for
    // PaintedFile; null with the reason when the recipe cannot be read or fails.
    const PaintedAtlas* PaintedRecipe(const std::string& recipePath, std::string& error) const
    {
        // Each recipe is painted once; textures, text fields and sprite meshes that use the same
        // atlas share the result. A recipe that failed is not remembered, but a failure ends the
        // build anyway.
        auto made = m_PaintedAtlases.find(recipePath);
        if (made != m_PaintedAtlases.end())
            return &made->second;
        std::string text;
        // This call comes back into PaintedFile, which declines: the folder of
        // "sprites/Birds.json" is "sprites", whose own parent is empty. Reading a recipe therefore
        // does not start painting another.
        if (!ReadSourceFileContent(recipePath, text, error))
            return nullptr;
        JsonValue json;
        PaintedAtlas painted;
        std::vector<uint8_t> png;
        if (!ParseJson(text, json, error) || !SpritePainter::ReadAtlasRecipe(json, painted.recipe, error) ||
            !SpritePainter::PackAtlas(painted.recipe, painted.atlas, error))
        {
            error = recipePath + ": " + error;
            return nullptr;
        }
        if (!SpritePainter::EncodeAtlasPNG(painted.atlas, png))
        {
            error = recipePath + ": the atlas picture could not be encoded";
            return nullptr;
        }
        // Cuts the five characters of ".json", so "sprites/Birds.json" gives the base
        // "sprites/Birds/". The keys made from it must match the paths PaintedFile is asked for.
        const std::string base = recipePath.substr(0, recipePath.size() - 5) + "/";
        m_PaintedFiles[base + kAtlasPicture] = std::string(png.begin(), png.end());
        m_PaintedFiles[base + kAtlasSpriteTable] = SpritePainter::SpriteTable(painted.recipe);
        m_PaintedFiles[base + kAtlasUvTable] = SpritePainter::UvTable(painted.recipe, painted.atlas);
        // The encoded picture is kept among the files, so the raw pixels are no longer needed.
        // What remains is the placement of each sprite, which the mesh quads are computed from.
        painted.atlas.pixels.clear();
        return &m_PaintedAtlases.emplace(recipePath, std::move(painted)).first->second;
    }

    // Where a text field's content is written, for messages about the text.
    static std::string TextPlace(const SourceObject& source, const std::string& field)
    {
        auto file = source.textFiles.find(field);
        return file != source.textFiles.end() ? file->second : Describe(source) + ": field '" + field + "'";
    }

    // Shaders: each text parses without a problem; the shaders a text names (fallback,
    // UsePass, dependencies) are in the data and become the shader's dependencies, which is
    // where the player looks them up; the script mapper lists every shader asset under the
    // name its text gives it.
    void PrepareShaders()
    {
        // Works in two rounds. The first parses every shader and files it under its name, the
        // second resolves the names the texts mention, so a shader may refer to one that is
        // described after it.
        std::map<std::string, size_t> byName;
        std::vector<std::pair<size_t, std::vector<ShaderNameReference>>> shaders;
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            SourceObject& source = m_Objects[i];
            if (!IsDerivedFrom(source.classID, kClassIDShader))
                continue;
            if (source.fields != nullptr && source.fields->Find("m_Dependencies") != nullptr)
                Fail(Describe(source) + ": \"m_Dependencies\" is filled from the shader text; leave it out");
            const std::string place = TextPlace(source, "m_Script");
            std::vector<ShaderNameReference> references;
            const std::string name = ParseShaderSource(static_cast<Shader&>(*source.object), place, references);
            if (name.empty())
                Fail(place + ": the shader has no name");
            // Names have to be unique over all kinds of source, built-in shaders included, because
            // references and the script mapper find a shader by its name alone.
            const auto added = byName.emplace(name, i);
            if (!added.second)
                Fail(place + ": a second shader named '" + name +
                     "' (the first: " + TextPlace(m_Objects[added.first->second], "m_Script") + ")");
            shaders.emplace_back(i, std::move(references));
        }

        for (auto& [index, references] : shaders)
        {
            SourceObject& source = m_Objects[index];
            auto& dependencies = static_cast<Shader&>(*source.object).GetDependencies();
            dependencies.clear();
            for (const ShaderNameReference& reference : references)
            {
                auto found = byName.find(reference.name);
                // A name the data does not hold is tried once more under its legacy alias before
                // it counts as missing. A shader that really carries the old name comes first.
                if (found == byName.end())
                    if (const char* alias = FindLegacyShaderAlias(reference.name))
                        found = byName.find(alias);
                if (found == byName.end())
                    Fail(TextPlace(source, "m_Script") + ": " + reference.how + " names the shader '" + reference.name +
                         "', which the data does not hold");
                const SourceObject& target = m_Objects[found->second];
                const std::string refused = ReferenceRefused(source, target);
                if (!refused.empty())
                    Fail(TextPlace(source, "m_Script") + ": " + reference.how + " '" + reference.name + "' " + refused);
                const int32_t instanceID = target.object->GetInstanceID();
                // The set brings the target into the output files, while the dependency list below
                // is what the shader itself stores. Both are needed.
                source.references.insert(instanceID);
                // A shader that is named more than once, for example by Fallback and by UsePass,
                // is listed a single time, at its first mention.
                if (std::none_of(dependencies.begin(), dependencies.end(),
                                 [&](const PPtr<Shader>& d) { return d.GetInstanceID() == instanceID; }))
                    dependencies.emplace_back(static_cast<Shader*>(target.object));
            }
        }

        SourceObject* mapperSource = nullptr;
        for (SourceObject& source : m_Objects)
            if (source.kind == SourceKind::Manager && source.classID == kClassIDScriptMapper)
                mapperSource = &source;
        // Data without a ScriptMapper among its managers gets no name table; the shaders and their
        // dependencies have been checked all the same.
        if (mapperSource == nullptr)
            return;
        auto& mapper = static_cast<ScriptMapper&>(*mapperSource->object);
        for (const auto& [name, index] : byName)
        {
            const SourceObject& shader = m_Objects[index];
            // A manager may not refer to an object of a scene (ReferenceRefused), so shaders
            // described in scenes do not enter the table.
            if (shader.kind == SourceKind::Scene)
                continue;
            mapper.AddShader(name, shader.object->GetInstanceID());
            // Makes each listed shader reachable from a manager. A shader asset is therefore
            // written even when no material or scene refers to it, because scripts may ask for it
            // by name.
            mapperSource->references.insert(shader.object->GetInstanceID());
        }
    }

    // Parses the shader's text with the engine's parser; fails at the first problem it
    // reports. Returns the shader's name and lists the shaders the text names.
    std::string ParseShaderSource(const Shader& shader, const std::string& place,
                                  std::vector<ShaderNameReference>& references)
    {
        const std::string& text = shader.GetScript();
        ShaderErrors errors;
        const std::unique_ptr<ShaderLang::ParserShader> parsed =
            ShaderLang::ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES30, errors);
        // The parser logs what it reports; it is reported below with its place.
        m_Messages->Clear();
        // A warning fails the build just as an error does, and the first entry is the one
        // reported. The line is left out when the parser gives none.
        if (!errors.Empty())
        {
            const ShaderError& first = *errors.begin();
            Fail(place + (first.line > 0 ? ": line " + std::to_string(first.line) : std::string()) + ": " +
                 (first.isWarning ? "warning: " : "") + first.message);
        }
        if (parsed == nullptr)
            Fail(place + ": the shader text does not parse");
        if (!parsed->fallback.empty())
        {
            // The name would otherwise resolve to this same shader and pass as valid. UsePass and
            // Dependency are not held to this and may name the shader they stand in.
            if (parsed->fallback == parsed->name)
                Fail(place + ": Fallback names the shader itself");
            references.push_back({"Fallback", parsed->fallback});
        }
        for (const auto& subShader : parsed->subShaders)
            for (const auto& pass : subShader->passes)
            {
                if (pass->kind != ShaderLang::ParserPassKind::Use)
                    continue;
                std::string shaderPart;
                std::string passPart;
                if (!ShaderLang::SplitUsePassName(pass->name, shaderPart, passPart))
                    Fail(place + ": UsePass '" + pass->name + "' is not \"shader/PASS\"");
                references.push_back({"UsePass", shaderPart});
            }
        for (const auto& dependency : parsed->dependencies)
            references.push_back({"Dependency", dependency.second});
        return parsed->name;
    }

    // The game content's rules over every source read (ContentRules.h).
    void CheckContent()
    {
        // Gives the rules a plain view of the sources: fields stay pointers into the parsed JSON,
        // and owners are turned back from instance IDs into object ids. Defaults and values that a
        // class completes by itself are not visible to the rules.
        std::vector<ContentObject> objects;
        objects.reserve(m_Objects.size());
        for (const SourceObject& source : m_Objects)
        {
            ContentObject object{source.file, source.id, source.className, "", "", source.fields,
                                 source.kind == SourceKind::Asset};
            const JsonValue* script = source.fields != nullptr ? source.fields->Find("m_Script") : nullptr;
            std::string error;
            // SIZE_MAX stands for no script found, and the reason is dropped here. For a script
            // component of a scene, the unresolved name is reported by SetScriptOfComponent when
            // the scene's fields are applied.
            const size_t target =
                script != nullptr && script->IsString() ? FindTarget(source.file, script->GetText(), error) : SIZE_MAX;
            // The class has to be tested because "m_Script" is not a reference everywhere: in a
            // shader it holds the shader's text.
            if (target != SIZE_MAX && m_Objects[target].className == "MonoScript" && m_Objects[target].fields != nullptr)
                if (const JsonValue* name = m_Objects[target].fields->Find("m_ClassName"); name != nullptr && name->IsString())
                    object.scriptClass = name->GetText();
            if (const auto found = m_ByInstance.find(source.links.gameObject);
                source.links.gameObject != 0 && found != m_ByInstance.end())
                object.gameObject = m_Objects[found->second].id;
            objects.push_back(std::move(object));
        }
        std::vector<ContentLevel> levels;
        // Parses the level source a second time. ReadLevelSource passed the text to the level
        // compiler and kept the generated description, not a tree of the source.
        for (const LevelResources& level : m_Levels)
            levels.push_back({level.file, &LoadJson(level.file)});
        const auto methodExists = [](const std::string& className, const std::string& method)
        {
            // Searches by the plain class name with an empty namespace, and -1 accepts any number
            // of parameters. A class that cannot be found counts as not having the method.
            Managed::Class* klass = Managed::FindClassInAnyImage("", className.c_str());
            return klass != nullptr && Managed::FindMethod(klass, method.c_str(), -1, 0) != nullptr;
        };
        if (std::string error = CheckContentRules(objects, levels, methodExists); !error.empty())
            Fail(error);
    }

    // The pointer is good until the next object is added to m_Objects. Null means that no
    // described object has this instance ID.
    SourceObject* FindByInstance(int32_t instanceID)
    {
        const auto found = m_ByInstance.find(instanceID);
        return found != m_ByInstance.end() ? &m_Objects[found->second] : nullptr;
    }

    // The object a reference names: "id" (the file's own first, else the one object of that
    // id anywhere) or "file#id". SIZE_MAX with the reason when there is none.
    size_t FindTarget(const std::string& fromFile, const std::string& text, std::string& error) const
    {
        // A plain id can contain a '#' as well, such as "Hero/MonoBehaviour#2". The split then
        // gives a file called "Hero/MonoBehaviour", which is not found, and the whole text is
        // tried as an id below.
        const size_t hash = text.rfind('#');
        const auto qualified = hash != std::string::npos
                                   ? m_ByFileAndId.find(std::make_pair(text.substr(0, hash), text.substr(hash + 1)))
                                   : m_ByFileAndId.end();
        if (qualified != m_ByFileAndId.end())
            return qualified->second;
        // The file's own object goes first, so two files may each have a "Root" and refer to it
        // without a file name.
        if (auto own = m_ByFileAndId.find(std::make_pair(fromFile, text)); own != m_ByFileAndId.end())
            return own->second;
        // An id from elsewhere must be unique. Two matches are an error rather than a choice by
        // reading order, which would change when a file is added or renamed.
        const auto range = m_ById.equal_range(text);
        const auto count = std::distance(range.first, range.second);
        if (count == 1)
            return range.first->second;
        error = count > 1 ? "the reference '" + text + "' is ambiguous; write it as \"file#id\""
                          : "unresolved reference '" + text + "'";
        return SIZE_MAX;
    }

    // "id" (this file first, else the one object of that id anywhere) or "file#id".
    bool Resolve(const SourceObject& from, const JsonValue& reference, const std::string& pptrType,
                 int32_t& instanceID, std::string& error)
    {
        const std::string& text = reference.GetText();
        const size_t found = FindTarget(from.file, text, error);
        if (found == SIZE_MAX)
            return false;
        const SourceObject& target = m_Objects[found];
        // "PPtr<$Name>" names a script class; the engine checks those when it reads.
        const std::string className = pptrType.substr(5, pptrType.size() - 6);
        // The cut above removes the five characters "PPtr<" and the closing ">": "PPtr<Renderer>"
        // has 14 characters, and 14 - 6 leaves the eight of "Renderer". A derived class is
        // accepted, a class name the engine does not know is refused, and an empty name leaves the
        // type unchecked.
        if (!className.empty() && className[0] != '$')
        {
            const int32_t wanted = ClassNameToID(className);
            if (wanted < 0 || !IsDerivedFrom(target.classID, wanted))
            {
                error = "the reference '" + text + "' is a " + target.className + ", not a " + className;
                return false;
            }
        }
        const std::string refused = ReferenceRefused(from, target);
        if (!refused.empty())
        {
            error = "the reference '" + text + "' " + refused;
            return false;
        }
        instanceID = target.object->GetInstanceID();
        return true;
    }

    // Why from may not refer to target ("" when it may).
    static std::string ReferenceRefused(const SourceObject& from, const SourceObject& target)
    {
        const bool targetInScene = target.kind == SourceKind::Scene;
        const bool fromBuiltin = from.kind == SourceKind::Builtin || from.kind == SourceKind::BuiltinExtra;
        const bool targetBuiltin = target.kind == SourceKind::Builtin || target.kind == SourceKind::BuiltinExtra;
        // An object of a scene can be named from within the same scene only, so a manager or an
        // asset that points into a scene is refused as well. Built-in resources can be named from
        // anywhere but may themselves name built-in ones only, in either of the two built-in
        // folders.
        if (targetInScene && (from.kind != SourceKind::Scene || from.sceneIndex != target.sceneIndex))
            return "names an object of another scene";
        if (fromBuiltin && !targetBuiltin)
            return "leaves the built-in resources";
        return std::string();
    }

    // Script assets first, then every script component gets its script (and so its script
    // instance) before any fields are set: a field may refer to a script component further on.
    void ApplyFieldsOfKind(SourceKind kind)
    {
        // The passes hold references into m_Objects while fields are set. That works because
        // ApplyFields adds requests to other lists but no objects to this one.
        for (SourceObject& source : m_Objects)
            if (source.kind == kind && source.classID == kClassIDMonoScript)
                ApplyFields(source);
        for (SourceObject& source : m_Objects)
            if (source.kind == kind && source.classID != kClassIDMonoScript)
                SetScriptOfComponent(source);
        for (SourceObject& source : m_Objects)
            if (source.kind == kind && source.classID != kClassIDMonoScript)
                ApplyFields(source);
    }

    static std::string Quoted(const std::string& text)
    {
        std::string out = "\"";
        for (const char c : text)
        {
            if (c == '"' || c == '\\')
                out += '\\';
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
                continue;
            }
            out += c;
        }
        return out + "\"";
    }

    // Folds the 26 ASCII capitals and nothing else, whatever the locale. Resource paths and level
    // names are compared in this form, so two names that differ in a non-ASCII capital stay
    // different.
    static std::string Lower(std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    // A target as a reference that resolves from any file.
    std::string Qualified(size_t index) const { return m_Objects[index].file + "#" + m_Objects[index].id; }

    // The script asset of a class, by its "m_ClassName" (no namespace); SIZE_MAX when none.
    size_t FindScriptAsset(const std::string& className) const
    {
        // Goes by the JSON fields, because levels are read before any field has been applied to an
        // engine object. The first match in reading order is taken.
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            const SourceObject& source = m_Objects[i];
            if (source.classID != MonoScript::kClassID || source.fields == nullptr)
                continue;
            const JsonValue* name = source.fields->Find("m_ClassName");
            const JsonValue* space = source.fields->Find("m_Namespace");
            if (name != nullptr && name->IsString() && name->GetText() == className &&
                (space == nullptr || (space->IsString() && space->GetText().empty())))
                return i;
        }
        return SIZE_MAX;
    }

    // A level's asset name: a path of the resource manager's table (capitals folded), else
    // an object id.
    size_t FindLevelAsset(const std::string& file, const std::string& name, std::string& error) const
    {
        // Works on the ResourceManager's JSON, whose fields are not applied yet at this time. A
        // path in its table wins over an object of the same id, and the plain object lookup is the
        // last resort.
        for (const SourceObject& source : m_Objects)
        {
            if (source.classID != ResourceManager::kClassID || source.fields == nullptr)
                continue;
            const JsonValue* container = source.fields->Find("m_Container");
            if (container == nullptr || !container->IsArray())
                continue;
            for (const JsonValue& entry : container->GetElements())
            {
                const JsonValue* path = entry.Find("first");
                const JsonValue* target = entry.Find("second");
                // The table's target is resolved from the ResourceManager's file and not from the
                // level's, because a bare id in the table means an object of that file first.
                if (path != nullptr && path->IsString() && target != nullptr && target->IsString() &&
                    Lower(path->GetText()) == Lower(name))
                    return FindTarget(source.file, target->GetText(), error);
            }
        }
        return FindTarget(file, name, error);
    }

    // A level source (levels/<Name>.json) is compiled into its binary data, then made into
    // two assets the resource manager lists: the text asset holding the data
    // (LevelNames::kLevelDataFolder + name) and the level prefab (kLevelPrefabFolder + name), a
    // game object whose LevelDataBuilder holds the level's name, its prefab table (object ids),
    // its asset table (resources paths, else object ids) and the reference to the data.
    void ReadLevelSource(const std::string& file)
    {
        std::string text;
        std::string error;
        if (!ReadSourceFileContent(file, text, error))
            Fail(file + ": " + error);
        // The text asset's entry keeps a pointer to this element until ApplyFields copies the
        // bytes, so it has to stay in place while further levels are added.
        m_LevelBytes.emplace_back();
        LevelSourceResult level;
        if (!CompileLevelBytes(text, file, level, m_LevelBytes.back()))
            Fail(level.error);
        // The name becomes part of object ids and of resource paths, where '#' and '/' separate
        // one part from the next.
        if (level.name.empty() || level.name.find_first_of("/#\\") != std::string::npos)
            Fail(file + ": the level's name must be a plain name (no '/', '#' or '\\')");
        // Compared without regard to capitals because the resource paths are folded: levels named
        // "Ice" and "ice" would claim the same path.
        for (const LevelResources& other : m_Levels)
            if (Lower(other.name) == Lower(level.name))
                Fail(file + ": a second level named '" + level.name + "' (the first is in " + other.file + ")");

        const size_t script = FindScriptAsset(LevelNames::kBuilderClass);
        if (script == SIZE_MAX)
            Fail(file + ": no script asset of the class " + std::string(LevelNames::kBuilderClass));
        std::string prefabs;
        for (const std::string& prefab : level.prefabs)
        {
            const size_t target = FindTarget(file, prefab, error);
            if (target == SIZE_MAX)
                Fail(file + ": prefab '" + prefab + "': " + error);
            if (m_Objects[target].classID != kClassIDGameObject)
                Fail(file + ": prefab '" + prefab + "' is a " + m_Objects[target].className + ", not a GameObject");
            prefabs += (prefabs.empty() ? "" : ", ") + Quoted(Qualified(target));
        }
        std::string references;
        for (const std::string& asset : level.assets)
        {
            const size_t target = FindLevelAsset(file, asset, error);
            if (target == SIZE_MAX)
                Fail(file + ": asset '" + asset + "': " + error);
            // Written as "file#id", since the target may have been found through the resource
            // table of another file. A bare id would be looked up afresh from this level's file
            // and could mean something else there.
            references += (references.empty() ? "" : ", ") + Quoted(Qualified(target));
        }
        // The text asset and the prefab carry the same "m_Name", so explicit ids with different
        // endings keep them apart: the level "Ice" gives "Ice.bytes" and "Ice.level".
        const std::string dataId = level.name + ".bytes";
        const std::string prefabId = level.name + ".level";
        // The two assets are written in the form a source file has. They then pass through the
        // same reading, script binding and field checks as objects described by hand, and messages
        // about them name the level's file.
        const std::string json =
            "{\"objects\": [\n"
            "{\"class\": \"TextAsset\", \"id\": " + Quoted(dataId) + ", \"fields\": {\"m_Name\": " + Quoted(level.name) +
            "}},\n"
            "{\"class\": \"GameObject\", \"id\": " + Quoted(prefabId) + ", \"fields\": {\"m_Name\": " +
            Quoted(level.name) + ", \"m_IsActive\": true},\n"
            " \"components\": [{\"class\": \"Transform\"},\n"
            "  {\"class\": \"MonoBehaviour\", \"fields\": {\"m_Enabled\": true, \"m_Script\": " +
            Quoted(Qualified(script)) + ",\n   " + Quoted(LevelNames::kBuilderNameField) + ": " + Quoted(level.name) +
            ", " + Quoted(LevelNames::kBuilderPrefabsField) + ": [" + prefabs + "], " +
            Quoted(LevelNames::kBuilderReferencesField) + ": [" + references + "],\n   " +
            Quoted(LevelNames::kBuilderDataField) + ": {" + Quoted(LevelNames::kReferenceBundleField) + ": \"\", " +
            Quoted(LevelNames::kReferencePathField) + ": " + Quoted(LevelNames::kLevelDataFolder + level.name) +
            "}}}]}\n]}\n";
        m_Documents.emplace_back();
        if (!ParseJson(json, m_Documents.back(), error))
            Fail(file + ": " + error);
        const JsonValue& objects = *m_Documents.back().Find("objects");
        // The returned index is that of the entry itself, not of a component read with it. Element
        // 0 is the text asset and element 1 the game object, in the order of the text above.
        const size_t data = ReadObjectEntry(file, objects.GetElements()[0], SourceKind::Asset, -1, nullptr, 0);
        const size_t prefab = ReadObjectEntry(file, objects.GetElements()[1], SourceKind::Asset, -1, nullptr, 0);
        m_Objects[data].levelBytes = &m_LevelBytes.back();
        m_Levels.push_back(LevelResources{file, level.name, prefab, data});
    }

    // Every level's prefab and data in the resource manager's table, written with it.
    void AddLevelResources()
    {
        // Data without levels needs no ResourceManager, so this comes before the search for one.
        if (m_Levels.empty())
            return;
        SourceObject* manager = nullptr;
        for (SourceObject& source : m_Objects)
            if (source.kind == SourceKind::Manager && source.classID == ResourceManager::kClassID)
                manager = &source;
        if (manager == nullptr)
            Fail(m_Levels.front().file + ": the levels need a ResourceManager among the managers");
        auto& resources = static_cast<ResourceManager&>(*manager->object);
        for (const LevelResources& level : m_Levels)
        {
            const std::string prefabPath = Lower(LevelNames::kLevelPrefabFolder + level.name);
            const std::string dataPath = Lower(LevelNames::kLevelDataFolder + level.name);
            // Two equal ends mean that the path is still free. The ResourceManager's description
            // may list paths of its own, and a second entry under the same path would make the
            // lookup ambiguous.
            for (const std::string& path : {prefabPath, dataPath})
                if (resources.GetPathRange(path).first != resources.GetPathRange(path).second)
                    Fail(level.file + ": the resources path '" + path + "' is taken by the ResourceManager's table");
            const int32_t prefab = m_Objects[level.prefab].object->GetInstanceID();
            const int32_t data = m_Objects[level.data].object->GetInstanceID();
            resources.AddResource(prefabPath, prefab);
            resources.AddResource(dataPath, data);
            // The managers are where placement starts, so these two entries are what brings the
            // level's prefab and data into the output. The prefab's components follow through its
            // own references.
            manager->references.insert(prefab);
            manager->references.insert(data);
        }
    }

    // A script component's layout follows its script: set it before the fields.
    void SetScriptOfComponent(SourceObject& source)
    {
        if (!IsDerivedFrom(source.classID, kClassIDMonoBehaviour) || source.fields == nullptr)
            return;
        const JsonValue* script = source.fields->Find("m_Script");
        // A component without a script name keeps its plain layout. Fields that belong to a script
        // then have no place in its type tree and are reported by ApplyFields as unknown.
        if (script == nullptr || !script->IsString())
            return;
        const std::string place = Describe(source);
        int32_t instanceID = 0;
        std::string error;
        if (!Resolve(source, *script, PPtr<MonoScript>::GetTypeString(), instanceID, error))
            Fail(place + ": line " + std::to_string(script->GetLine()) + ": field 'm_Script': " + error);
        PPtr<MonoScript> reference;
        reference.SetInstanceID(instanceID);
        static_cast<MonoBehaviour&>(*source.object).SetScript(reference);
        m_Messages->Check(place);
    }

    // Sets the generated links and the fields of the description, through the type tree.
    void ApplyFields(SourceObject& source)
    {
        Object& object = *source.object;
        const std::string place = Describe(source);
        // Holds what is still to be set. The Take functions below remove the entries that ask for
        // work instead of giving a plain value and check their form; what remains has to be found
        // in the type tree, or the build fails at the end.
        std::vector<std::pair<std::string, const JsonValue*>> pending;
        if (source.fields != nullptr)
            for (const auto& member : source.fields->GetMembers())
                pending.emplace_back(member.first, &member.second);
        const JsonValue* image = TakeTextureImage(source, pending);
        const JsonValue* audio = TakeClipAudio(source, pending);
        const JsonValue* spriteMesh = TakeSpriteMesh(source, pending);
        const JsonValue* volumeMesh = TakeVolumeMesh(source, pending);
        // Heights go in first, so that every read of the fields below sees a whole terrain.
        const JsonValue* heightmap = TakeTerrainHeightmap(source, pending);
        if (heightmap != nullptr)
            LoadTerrainHeightmap(source, *heightmap);
        TakeNavMeshBake(source, pending);
        const bool packRotations = TakeClipCompression(source, pending);
        TakeOcclusionBake(source, pending);
        // Script fields are also read under their former names.
        FormerNameMap formerNames;
        if (IsDerivedFrom(source.classID, kClassIDMonoBehaviour))
            if (Managed::Class* script = static_cast<MonoBehaviour&>(object).GetClass())
            {
                std::set<const Managed::Class*> seen;
                CollectFormerNames(script, true, formerNames, seen);
            }
        // Installs the lookup of former names for the reads below and removes it however the
        // function is left, a thrown failure included. The lookup refers to formerNames, a local
        // of this function declared earlier, so it must not stay installed after the return.
        struct RenamedFieldScope
        {
            explicit RenamedFieldScope(const FormerNameMap& names)
            {
                if (!names.empty())
                    SetRenamedFieldLookup([&names](const std::string& typeName, const std::string& former)
                                          { return FormerNameTarget(names, typeName, former); });
            }
            ~RenamedFieldScope() { SetRenamedFieldLookup({}); }
        } renamedFields(formerNames);
        bool linksPending = true;
        // A script component's fields appear in its type tree once its script is set: a
        // second pass takes the fields the first could not find.
        for (int pass = 0; pass < 2; ++pass)
        {
            // Each pass writes the object to bytes, changes the named fields in the decoded values
            // and reads the result back. Fields that are not named travel along with their present
            // values.
            TypeTree tree;
            BuildTypeTree(object, tree, kNoTransferFlags);
            std::vector<uint8_t> bytes;
            SerializeObjectToBytes(object, bytes, kNoTransferFlags);
            m_Messages->Check(place);
            FieldValue values;
            std::string error;
            if (!DecodeFieldValues(tree, bytes, values, error))
                Fail(place + ": " + error);
            // Encoding the untouched values has to give back the same bytes. If it does not, the
            // tree and the class's own writing disagree about the layout, and every value after
            // that point would land in the wrong place.
            std::vector<uint8_t> encoded;
            EncodeFieldValues(values, encoded);
            if (encoded != bytes)
                Fail(place + ": the type tree of '" + source.className + "' does not describe its written data");

            // The links go in with the first pass only. In the second they are already part of the
            // object's bytes, and writing them again would undo links the description set itself.
            if (linksPending)
            {
                SetGeneratedLinks(source, values);
                // A game object asset (a prefab) brings its components and its hierarchy.
                for (const auto& component : source.links.components)
                    source.references.insert(component.second);
                if (source.links.gameObject != 0)
                    source.references.insert(source.links.gameObject);
                source.references.insert(source.links.children.begin(), source.links.children.end());
                linksPending = false;
            }
            std::vector<std::pair<std::string, const JsonValue*>> unknown;
            const ReferenceResolver resolver = [&](const JsonValue& reference, const std::string& pptrType,
                                                   int32_t& instanceID, std::string& why)
            {
                if (!Resolve(source, reference, pptrType, instanceID, why))
                    return false;
                // Recorded when the value is set, since placement does not read the field values
                // again.
                source.references.insert(instanceID);
                return true;
            };
            const ByteBlockLoader loadBytes = [&](const std::string& path, std::vector<uint8_t>& bytes,
                                                  std::string& why) { return ReadSourceFileContent(path, bytes, why); };
            for (auto& field : pending)
            {
                FieldValue* child = FindFieldChild(values, field.first);
                if (child == nullptr)
                {
                    // Tried only when no field has the given name, so an existing field is not
                    // mistaken for the former name of another. The entry in pending takes the
                    // current name, because the comparison after the read finds fields by name.
                    const std::string current = FormerNameTarget(formerNames, "", field.first);
                    child = current.empty() ? nullptr : FindFieldChild(values, current);
                    if (child != nullptr)
                        field.first = current;
                }
                if (child == nullptr)
                {
                    // Not an error yet: the field may belong to a script whose layout appears once
                    // this pass has been read back.
                    unknown.push_back(field);
                    continue;
                }
                const JsonValue& json = TextFromFile(source, field.first, *child, *field.second);
                if (!ApplyJsonToField(*child, json, field.first, resolver, error, loadBytes))
                    Fail(place + ": line " + std::to_string(field.second->GetLine()) + ": " + error);
            }
            if (source.classID == kClassIDAnimatorController && !CompleteBlendTreePairData(values, error))
                Fail(place + ": " + error);
            EncodeFieldValues(values, encoded);
            DeserializeObjectFromBytes(object, encoded, kNoTransferFlags);
            m_Messages->Check(place);
            // The class that a script asset stands for follows from the fields just read, so the
            // binding is renewed here. ApplyFieldsOfKind handles script assets first, which means
            // the components find it done.
            if (source.classID == kClassIDMonoScript)
                static_cast<MonoScript&>(object).RebindScriptClass();
            m_Messages->Check(place);

            // What the read kept of the fields the description names must be what it asked
            // for (other fields may change: classes complete their state when they read).
            std::vector<uint8_t> written;
            SerializeObjectToBytes(object, written, kNoTransferFlags);
            TypeTree after;
            BuildTypeTree(object, after, kNoTransferFlags);
            // The bytes can be compared only while the layout is the same as before the read. If
            // they are equal there is nothing to look for; if not, a difference counts only in a
            // field the description names, found by decoding both sides.
            if (TypeTreesEqual(tree, after) && written != encoded)
            {
                FieldValue kept;
                if (!DecodeFieldValues(after, written, kept, error))
                    Fail(place + ": " + error);
                for (const auto& field : pending)
                {
                    FieldValue* asked = FindFieldChild(values, field.first);
                    FieldValue* got = FindFieldChild(kept, field.first);
                    if (asked == nullptr || got == nullptr)
                        continue;
                    const std::string difference = FirstDifference(*asked, *got, field.first);
                    if (!difference.empty())
                        Fail(place + ": line " + std::to_string(field.second->GetLine()) +
                             ": the class does not keep the value given for '" + difference + "'");
                }
            }
            pending = std::move(unknown);
            // A second pass makes sense only if fields are left over, the object has a layout of
            // its own and the read has changed it. In any other case the next pass would meet the
            // same tree.
            if (pending.empty() || !object.HasPerObjectLayout() || TypeTreesEqual(tree, after))
                break;
        }
        if (!pending.empty())
            Fail(place + ": line " + std::to_string(pending.front().second->GetLine()) + ": unknown field '" +
                 pending.front().first + "'");
        // Content made from files goes in after the plain fields, because it depends on them: a
        // texture's mip setting, for instance, decides how the picture is stored. It is also kept
        // clear of the reads above, which set the object from bytes.
        if (image != nullptr)
            LoadTextureImage(source, *image);
        if (audio != nullptr)
            LoadClipAudio(source, *audio);
        if (spriteMesh != nullptr)
            LoadSpriteMesh(source, *spriteMesh);
        if (volumeMesh != nullptr)
            LoadVolumeMesh(source, *volumeMesh);
        if (heightmap != nullptr)
        {
            // Patch errors are in world units: computed again with the scale as given.
            Heightmap& heights = static_cast<TerrainData&>(object).GetHeightmap();
            heights.MarkAllPatchesStale();
            std::vector<int> refreshed;
            heights.RefreshStalePatches(refreshed);
        }
        if (source.classID == kClassIDAnimationClip)
            FinishAnimationClip(source, packRotations);
        // The level's binary data is set directly as the asset's text, so it does not have to be
        // expressed in the generated JSON. It comes after the field passes, which would read over
        // it.
        if (source.levelBytes != nullptr)
            static_cast<TextAsset&>(object).SetScriptText(
                std::string(source.levelBytes->begin(), source.levelBytes->end()));
    }

    // A terrain's "heightmap image", {"file": "terrain/Name.png", "decode": "heightmap"}: a
    // square picture of 16 * 2^levels + 1 pixels a side gives the heights (red the high
    // byte, green the low byte of a 16-bit height over the full range m_Scale.y; a grey
    // picture is a plain 8-bit height), column x along the terrain's x and row z (bottom
    // first) along its z; the patch errors and height ranges are computed from them. The
    // fields the picture decides may not be given beside it. Returns the description,
    // taken out of pending.
    void TakeOcclusionBake(const SourceObject& source, std::vector<std::pair<std::string, const JsonValue*>>& pending)
    {
        if (source.classID != SceneSettings::kClassID)
            return;
        auto entry = std::find_if(pending.begin(), pending.end(),
                                  [](const auto& field) { return field.first == kOcclusionBakeField; });
        if (entry == pending.end())
            return;
        // The index is computed from the entry's address, so source must be an element of
        // m_Objects and not a copy. BakeOcclusion uses it after all scenes have their fields.
        m_OcclusionBakes.emplace_back(static_cast<size_t>(&source - m_Objects.data()), entry->second);
        pending.erase(entry);
    }

    // Scene objects are not awake here: a mesh renderer's box comes from its mesh filter's
    // mesh and its transform; other renderers compute their own.
    static AABB BuilderWorldBounds(Renderer& renderer)
    {
        if (Zozez::GameObject* owner = renderer.GetGameObjectPtr())
            if (MeshFilter* filter = owner->QueryComponent<MeshFilter>())
                if (Mesh* mesh = filter->GetSharedMesh().Get())
                    if (auto* transform = static_cast<Transform*>(owner->GetTransform()))
                        return TransformAABB(mesh->GetBounds(), transform->GetLocalToWorldMatrix());
        // Reached whenever a link in the chain from owner to mesh filter, mesh or transform is
        // missing, and so for every renderer that draws something other than a filter's mesh.
        return renderer.GetWorldAABB();
    }

    // {"cells": [x, y, z], "renderers": [ids]}: the renderers become the scene's static
    // renderers, in that order, and the block is baked over their bounds.
    void BakeOcclusion()
    {
        for (const auto& bake : m_OcclusionBakes)
        {
            SourceObject& source = m_Objects[bake.first];
            const JsonValue& json = *bake.second;
            const std::string place =
                Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" + kOcclusionBakeField + "'";
            const JsonValue* cellsJson = json.IsObject() ? json.Find("cells") : nullptr;
            const JsonValue* renderersJson = json.IsObject() ? json.Find("renderers") : nullptr;
            // "renderers" may be empty at this point; that case has its own message after the
            // loop.
            if (cellsJson == nullptr || !cellsJson->IsArray() || cellsJson->GetElements().size() != 3 ||
                renderersJson == nullptr || !renderersJson->IsArray())
                Fail(place + ": expected {\"cells\": [x, y, z], \"renderers\": [renderer ids]}");
            int cells[3];
            for (int axis = 0; axis < 3; ++axis)
            {
                const JsonValue& n = cellsJson->GetElements()[static_cast<size_t>(axis)];
                int64_t count = 0;
                if (!n.IsNumber() || !n.GetInt64(count) || count < 1 || count > occlusion_kit::kMaxCells)
                    Fail(place + ": cell counts must be whole numbers from 1 to " +
                         std::to_string(occlusion_kit::kMaxCells));
                cells[axis] = static_cast<int>(count);
            }
            std::vector<int32_t> userIDs;
            std::vector<occlusion_kit::Box> boxes;
            auto& settings = static_cast<SceneSettings&>(*source.object);
            // Emptied first, so that the list ends up with exactly the renderers named here.
            // Positions in it are used as user IDs, and an older entry in front would shift them
            // all.
            settings.GetPVSObjects().clear();
            // Starts inside out, with the low corner far above the high one, so the first box
            // replaces both.
            occlusion_kit::Box bounds = {{1e30F, 1e30F, 1e30F}, {-1e30F, -1e30F, -1e30F}};
            for (const JsonValue& reference : renderersJson->GetElements())
            {
                int32_t instanceID = 0;
                std::string error;
                if (!reference.IsString() || !Resolve(source, reference, "PPtr<Renderer>", instanceID, error))
                    Fail(place + ": " + (error.empty() ? std::string("renderers are named by their ids") : error));
                Object* object = Object::IDToPointer(instanceID);
                if (object == nullptr || !object->IsDerivedFromClass(kClassIDRenderer))
                    Fail(place + ": '" + reference.GetText() + "' is not a renderer");
                const AABB world = BuilderWorldBounds(*static_cast<Renderer*>(object));
                const Vector3f low = world.m_Center - world.m_Extent, high = world.m_Center + world.m_Extent;
                occlusion_kit::Box box = {{low.x, low.y, low.z}, {high.x, high.y, high.z}};
                for (int axis = 0; axis < 3; ++axis)
                {
                    bounds.min[axis] = std::min(bounds.min[axis], box.min[axis]);
                    bounds.max[axis] = std::max(bounds.max[axis], box.max[axis]);
                }
                // The user ID is the position: the third renderer gets 2 and is also entry 2 of
                // the scene's renderer list, because the boxes and that list grow in step. A
                // renderer must not be skipped in one of them.
                userIDs.push_back(static_cast<int32_t>(boxes.size()));
                boxes.push_back(box);
                SceneSettings::RendererReference entry;
                entry.instanceID = instanceID;
                settings.GetPVSObjects().push_back(entry);
                // Makes a renderer's object known as a reference of the settings, in addition to
                // the entry in the settings' own list.
                source.references.insert(instanceID);
            }
            if (boxes.empty())
                Fail(place + ": no renderers to bake");
            // A little room around the renderers, so that points on their faces lie inside.
            for (int axis = 0; axis < 3; ++axis)
            {
                // An extent of 10 units is widened by 0.01 + 0.1 = 0.11 on each side. A flat set
                // of renderers with an extent of 0 still gets 0.01, so no axis ends up without
                // thickness.
                const float pad = 0.01F + (bounds.max[axis] - bounds.min[axis]) * 0.01F;
                bounds.min[axis] -= pad;
                bounds.max[axis] += pad;
            }
            std::vector<uint8_t> block;
            if (!occlusion_kit::BakeBlock(userIDs.data(), boxes.data(), static_cast<int>(boxes.size()), bounds, cells,
                                          block))
                Fail(place + ": the bake was refused (at most " + std::to_string(occlusion_kit::kMaxCells) + " cells)");
            settings.SetOcclusionBlock(block.data(), block.size());
            m_Messages->Check(place);
        }
    }

    const JsonValue* TakeTerrainHeightmap(const SourceObject& source,
                                          std::vector<std::pair<std::string, const JsonValue*>>& pending)
    {
        if (source.classID != TerrainData::kClassID)
            return nullptr;
        auto entry = std::find_if(pending.begin(), pending.end(),
                                  [](const auto& field) { return field.first == kTerrainHeightmapField; });
        if (entry == pending.end())
            return nullptr;
        const JsonValue& json = *entry->second;
        const std::string place =
            Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" + kTerrainHeightmapField + "'";
        const JsonValue* file = json.Find("file");
        const JsonValue* decode = json.Find("decode");
        if (!json.IsObject() || json.GetMembers().size() != 2 || file == nullptr || !file->IsString() ||
            decode == nullptr || !decode->IsString() || decode->GetText() != "heightmap")
            Fail(place + ": expected {\"file\": \"<image under the data folder>\", \"decode\": \"heightmap\"}");
        if (!IsAllowedSourcePath(file->GetText()))
            Fail(place + ": " + kNotUnderDataFolder);
        const JsonValue* fields = source.fields;
        const JsonValue* given = fields != nullptr ? fields->Find("m_Heightmap") : nullptr;
        // Resolution, levels, heights, patch errors and height ranges all follow from the picture,
        // and a value beside it could contradict it. The scale is not in this list: a picture
        // holds relative heights and the scale gives them their size.
        if (given != nullptr && given->IsObject())
            for (const char* taken : {"m_Heights", "m_PrecomputedError", "m_MinMaxPatchHeights", "m_Width", "m_Height",
                                      "m_Levels"})
                if (given->Find(taken) != nullptr)
                    Fail(Describe(source) + ": line " + std::to_string(given->GetLine()) + ": field 'm_Heightmap." +
                         taken + "' is taken from the heightmap image; leave it out");
        pending.erase(entry);
        return &json;
    }

    // A navigation mesh's "bake": {"boxes": [{"center": [x, y, z], "size": [x, y, z]}, ...],
    // "terrains": [{"terrain": "<TerrainData id>", "position": [x, y, z]}, ...],
    // "connectors": [{"start": [...], "end": [...], "radius": r, "bidirectional": b, "area": a}],
    // "settings": {"agentRadius": ..., "agentHeight": ..., "agentClimb": ..., "cellSize": ...,
    // "cellHeight": ..., "tileSize": ..., "maxSlope": ...}}. The mesh set is baked once every
    // object has its fields; the terrains also become the asset's exact height sources.
    void TakeNavMeshBake(SourceObject& source, std::vector<std::pair<std::string, const JsonValue*>>& pending)
    {
        if (source.classID != NavMesh::kClassID)
            return;
        auto entry = std::find_if(pending.begin(), pending.end(),
                                  [](const auto& field) { return field.first == kNavMeshBakeField; });
        if (entry == pending.end())
            return;
        if (!entry->second->IsObject())
            Fail(Describe(source) + ": line " + std::to_string(entry->second->GetLine()) + ": field '" +
                 kNavMeshBakeField + "' must be an object");
        // An index: scenes read later grow the object list.
        m_NavMeshBakes.emplace_back(size_t(&source - m_Objects.data()), entry->second);
        pending.erase(entry);
    }

    // Accepts exactly three numbers. After a failure the first elements of out may already be
    // overwritten, so the callers fail the build instead of going on with defaults.
    static bool ReadVector3(const JsonValue* json, float* out)
    {
        if (json == nullptr || !json->IsArray() || json->GetElements().size() != 3)
            return false;
        for (int k = 0; k < 3; ++k)
        {
            if (!json->GetElements()[size_t(k)].IsNumber())
                return false;
            out[k] = float(json->GetElements()[size_t(k)].GetDouble());
        }
        return true;
    }

    void BakeNavMeshes()
    {
        for (auto& [index, json] : m_NavMeshBakes)
        {
            SourceObject* source = &m_Objects[index];
            const std::string place = Describe(*source) + ": line " + std::to_string(json->GetLine()) + ": field '" +
                                      kNavMeshBakeField + "'";
            auto& asset = static_cast<NavMesh&>(*source->object);
            NavBuildGeometry geometry;
            auto addTriangles = [&geometry](const NavBuildGeometry& part) {
                // A part's triangles count from its own first vertex. With 24 floats collected so
                // far, base is 8 and the part's index 2 becomes 10.
                const int base = int(geometry.verts.size() / 3);
                geometry.verts.insert(geometry.verts.end(), part.verts.begin(), part.verts.end());
                for (int index : part.tris)
                    geometry.tris.push_back(base + index);
            };
            if (const JsonValue* boxes = json->Find("boxes"))
                for (const JsonValue& box : boxes->GetElements())
                {
                    float c[3], e[3];
                    if (!ReadVector3(box.Find("center"), c) || !ReadVector3(box.Find("size"), e))
                        Fail(place + ": a box is {\"center\": [x, y, z], \"size\": [x, y, z]}");
                    NavBuildGeometry part;
                    // The bits of corner pick a side on each axis: 1 for x, 2 for y, 4 for z.
                    // Corner 6 is low in x and high in y and z, so a box at the origin with size 2
                    // has it at (-1, 1, 1). The size is the full edge length, hence the halves.
                    for (int corner = 0; corner < 8; ++corner)
                    {
                        part.verts.push_back(c[0] + ((corner & 1) ? 0.5f : -0.5f) * e[0]);
                        part.verts.push_back(c[1] + ((corner & 2) ? 0.5f : -0.5f) * e[1]);
                        part.verts.push_back(c[2] + ((corner & 4) ? 0.5f : -0.5f) * e[2]);
                    }
                    // Every face in both windings: the top comes out walkable whichever way up.
                    static const int kFaces[6][4] = {{2, 3, 7, 6}, {0, 4, 5, 1}, {0, 2, 6, 4},
                                                     {1, 5, 7, 3}, {0, 1, 3, 2}, {4, 6, 7, 5}};
                    // Each face is cut into two triangles along the line from its first to its
                    // third corner, and both are added in two windings. One box thus gives 6 * 2 *
                    // 2 = 24 triangles.
                    for (const auto& f : kFaces)
                        for (const std::array<int, 3>& t : {std::array<int, 3>{f[0], f[1], f[2]},
                                                            std::array<int, 3>{f[0], f[2], f[3]}})
                        {
                            part.tris.insert(part.tris.end(), {t[0], t[1], t[2]});
                            part.tris.insert(part.tris.end(), {t[0], t[2], t[1]});
                        }
                    addTriangles(part);
                }
            // Emptied before the terrains are added, so the asset's height sources are the
            // terrains of this bake and no others.
            asset.GetHeightmaps().clear();
            if (const JsonValue* terrains = json->Find("terrains"))
                for (const JsonValue& terrain : terrains->GetElements())
                {
                    const JsonValue* reference = terrain.Find("terrain");
                    float origin[3];
                    if (reference == nullptr || !reference->IsString() || !ReadVector3(terrain.Find("position"), origin))
                        Fail(place + ": a terrain is {\"terrain\": \"<TerrainData id>\", \"position\": [x, y, z]}");
                    int32_t instanceID = 0;
                    std::string error;
                    if (!Resolve(*source, *reference, "PPtr<TerrainData>", instanceID, error))
                        Fail(place + ": " + error);
                    auto* data = static_cast<TerrainData*>(Object::IDToPointer(instanceID));
                    const Heightmap& heightmap = data->GetHeightmap();
                    const int side = heightmap.GetWidth();
                    const Vector3f scale = heightmap.GetScale();
                    std::vector<float> heights(size_t(side) * size_t(side));
                    // Takes the height at every grid point. With a side of 33, column 16 is
                    // sampled at 16 / 32 = 0.5 of the width. The terrain's y position is added to
                    // the samples here, which is why the base handed on below has 0 for y.
                    for (int z = 0; z < side; ++z)
                        for (int x = 0; x < side; ++x)
                            heights[size_t(z) * size_t(side) + size_t(x)] =
                                origin[1] + heightmap.InterpolateHeight(float(x) / float(side - 1),
                                                                        float(z) / float(side - 1));
                    const float base[3] = {origin[0], 0.0f, origin[2]};
                    addTriangles(navGeometryFromHeightmap(heights, side, side, scale.x, base));
                    HeightmapData entry;
                    entry.position = Vector3f(origin[0], origin[1], origin[2]);
                    entry.terrainData.SetInstanceID(instanceID);
                    asset.GetHeightmaps().push_back(entry);
                    // The asset keeps the terrain as a height source, so the terrain has to be
                    // written along with it.
                    source->references.insert(instanceID);
                }
            std::vector<NavBuildConnector> connectors;
            if (const JsonValue* list = json->Find("connectors"))
                for (const JsonValue& item : list->GetElements())
                {
                    NavBuildConnector c;
                    if (!ReadVector3(item.Find("start"), c.start) || !ReadVector3(item.Find("end"), c.end))
                        Fail(place + ": a connector has \"start\" and \"end\" points");
                    // The points are required and the other values optional; one that is left out
                    // keeps the default of NavBuildConnector.
                    if (const JsonValue* v = item.Find("radius"))
                        c.radius = float(v->GetDouble());
                    if (const JsonValue* v = item.Find("bidirectional"))
                        c.bidirectional = v->GetBool();
                    if (const JsonValue* v = item.Find("area"))
                        c.area = uint8_t(v->GetDouble());
                    connectors.push_back(c);
                }
            NavBuildSettings settings;
            // Room for the pieces carving makes and for run-time off-mesh connections.
            settings.minPolygonsPerTile = 1024;
            // A key that is left out keeps its default and an unknown one fails, so a misspelt
            // setting is noticed. The room per tile set above has no key and cannot be changed
            // from the sources.
            if (const JsonValue* given = json->Find("settings"))
                for (const auto& [key, value] : given->GetMembers())
                {
                    const float number = float(value.GetDouble());
                    if (key == "agentRadius")
                        settings.agentRadius = number;
                    else if (key == "agentHeight")
                        settings.agentHeight = number;
                    else if (key == "agentClimb")
                        settings.agentClimb = number;
                    else if (key == "cellSize")
                        settings.cellSize = number;
                    else if (key == "cellHeight")
                        settings.cellHeight = number;
                    else if (key == "tileSize")
                        settings.tileSize = int(number);
                    else if (key == "maxSlope")
                        settings.maxSlope = number;
                    else
                        Fail(place + ": unknown setting '" + key + "'");
                }
            // Connectors alone do not count as geometry: they join walkable places and make none.
            if (geometry.tris.empty())
                Fail(place + ": nothing to bake (no boxes, no terrains)");
            NavBuildResult result = buildNavMeshSet(geometry, settings, connectors);
            if (!result.error.empty())
                Fail(place + ": " + result.error);
            asset.SetMeshData(std::move(result.meshSet));
        }
    }

    void LoadTerrainHeightmap(const SourceObject& source, const JsonValue& json)
    {
        // The form of the description was checked by TakeTerrainHeightmap, so the file name is
        // known to be there.
        const std::string path = json.Find("file")->GetText();
        const std::string place = Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" +
                                  kTerrainHeightmapField + "': the image '" + path + "'";
        const std::vector<uint8_t> bytes = ReadSourceBytesOrFail(path, place);
        Image picture;
        ImageTarget pictureTarget(picture);
        if (!LoadPNGIntoImage(pictureTarget, bytes.data(), bytes.size()))
            Fail(place + " is not a PNG picture");
        const int side = picture.GetWidth();
        int levels = -1;
        // Tries 17, 33, 65 and so on up to 16 * 1024 + 1 = 16385. A side of 513 gives 5 levels, as
        // 16 * 32 + 1 = 513. Any other width leaves -1 and is refused below.
        for (int l = 0; l <= 10 && levels < 0; ++l)
            if (side == 16 * (1 << l) + 1)
                levels = l;
        if (levels < 0 || picture.GetHeight() != side)
            Fail(place + " is " + std::to_string(side) + " x " + std::to_string(picture.GetHeight()) +
                 " pixels; a heightmap is square with 16 * 2^levels + 1 pixels a side (17, 33, ..., 513, ...)");
        auto& terrain = static_cast<TerrainData&>(*source.object);
        Heightmap& heightmap = terrain.GetHeightmap();
        heightmap.SetResolution(levels);
        std::vector<int16_t>& heights = heightmap.GetHeights();
        for (int z = 0; z < side; ++z)
        {
            const uint8_t* row = picture.GetRowPtr(z);
            for (int x = 0; x < side; ++x)
            {
                // ARGB32: bytes A, R, G, B.
                const uint32_t value = (uint32_t(row[x * 4 + 1]) << 8) | row[x * 4 + 2];
                // Scales 0 to 65535 onto 0 to 32766, rounded to the nearest step: red 128 with
                // green 0 is 32768 and becomes 16383, full red and green become 32766. The heights
                // are stored by column, x * side + z, while the picture is read by row.
                heights[size_t(x) * size_t(side) + size_t(z)] =
                    int16_t((uint64_t(value) * 32766u + 32767u) / 65535u);
            }
        }
        std::vector<int> refreshed;
        // Brings the patch errors and height ranges in line with the new heights. ApplyFields
        // repeats this after the plain fields, when the final scale is known.
        heightmap.RefreshStalePatches(refreshed);
        m_Messages->Check(place);
    }

    // An animation clip with "m_Compressed" true gives its rotation curves plain, in
    // "m_RotationCurves": the clip is read uncompressed and packs them when it is written.
    // Returns whether to pack, with the flag taken out of pending.
    bool TakeClipCompression(const SourceObject& source, std::vector<std::pair<std::string, const JsonValue*>>& pending)
    {
        if (source.classID != kClassIDAnimationClip)
            return false;
        auto entry = std::find_if(pending.begin(), pending.end(),
                                  [](const auto& field) { return field.first == kClipCompressedField; });
        if (entry == pending.end())
            return false;
        const JsonValue& flag = *entry->second;
        // True and any number other than 0 ask for packing. A value that says no is left in
        // pending and set like an ordinary field.
        const bool compressed = flag.IsBool() ? flag.GetBool() : flag.IsNumber() && flag.GetDouble() != 0.0;
        if (!compressed)
            return false;
        for (const auto& field : pending)
            if (field.first == kClipPackedRotationCurvesField)
                Fail(Describe(source) + ": line " + std::to_string(field.second->GetLine()) + ": field '" +
                     kClipPackedRotationCurvesField + "': a compressed clip's rotation curves are given in '" +
                     kClipRotationCurvesField + "' and packed when written; leave it out");
        pending.erase(entry);
        return true;
    }

    // The player fires a clip's events in the order stored: they must be in time order.
    void FinishAnimationClip(const SourceObject& source, bool packRotations)
    {
        auto& clip = static_cast<AnimationClip&>(*source.object);
        const AnimationClip::Events& events = clip.GetEvents();
        // Two events at the same time are accepted and keep their order; a time smaller than the
        // one before it is refused.
        for (size_t i = 1; i < events.size(); ++i)
            if (events[i].time < events[i - 1].time)
            {
                const JsonValue* field = source.fields != nullptr ? source.fields->Find(kClipEventsField) : nullptr;
                Fail(Describe(source) + ": line " + std::to_string(field != nullptr ? field->GetLine() : 0) +
                     ": field '" + kClipEventsField + "[" + std::to_string(i) +
                     "]': events must be in time order");
            }
        // Switched on after all field passes, so the plain curves were read as such and are packed
        // when WriteFiles writes the clip.
        if (packRotations)
            clip.SetCompressed(true);
    }

    // An audio clip's "m_AudioData" may be an audio file under the data folder,
    // {"file": "audio/Name.ogg", "decode": "audio"}: Ogg Vorbis is kept as it is, a 16-bit PCM
    // WAVE file becomes PCM16 samples. The format, rate and channel count come from the file
    // and may not be given beside it. Returns the description, taken out of pending.
    const JsonValue* TakeClipAudio(const SourceObject& source,
                                   std::vector<std::pair<std::string, const JsonValue*>>& pending)
    {
        if (source.classID != kClassIDAudioClip)
            return nullptr;
        // Without "decode": "audio" the entry stays where it is, and the field is set as a byte
        // block like any other.
        auto entry = std::find_if(pending.begin(), pending.end(),
                                  [](const auto& field)
                                  {
                                      const JsonValue* decode =
                                          field.second->IsObject() ? field.second->Find("decode") : nullptr;
                                      return field.first == kClipAudioField && decode != nullptr &&
                                             decode->IsString() && decode->GetText() == "audio";
                                  });
        if (entry == pending.end())
            return nullptr;
        const JsonValue& json = *entry->second;
        const std::string place =
            Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" + kClipAudioField + "'";
        const JsonValue* file = json.Find("file");
        const JsonValue* synth = json.Find("synth");
        // Besides "decode" there must be exactly one source. The two tests are equal when neither
        // a file name nor a recipe is given, which fails; with a file name alone they are false
        // and true, which passes.
        if (json.GetMembers().size() != 2 || (file == nullptr || !file->IsString()) == (synth == nullptr))
            Fail(place + ": expected {\"file\": \"<audio file under the data folder>\", \"decode\": \"audio\"} or "
                         "{\"synth\": {<recipe>}, \"decode\": \"audio\"}");
        if (file != nullptr && !IsAllowedSourcePath(file->GetText()))
            Fail(place + ": " + kNotUnderDataFolder);
        // Read for its error messages only, and the result is dropped. LoadClipAudio reads the
        // recipe again when the clip is made.
        if (synth != nullptr)
            ReadRecipe(place, *synth);
        for (const auto& field : pending)
            for (const char* taken : {"m_Format", "m_Frequency", "m_Channels"})
                if (field.first == taken)
                    Fail(Describe(source) + ": line " + std::to_string(field.second->GetLine()) + ": field '" + taken +
                         "' is taken from the audio file; leave it out");
        pending.erase(entry);
        return &json;
    }

    // A synthesised clip's recipe: {"kind": "tone" | "sweep" | "burst" | "hum" | "chime" | "notes",
    // "seconds", "frequency", "to" (a sweep's end), "peak" (0 to 1), "rate", "seed" (a burst's
    // noise), "attack" and "decay" (a chime's rise and dying away), "notes" (frequencies) and
    // "step" (seconds between them)}; what is left out keeps the recipe's default. Notes without
    // frequencies fail.
    static SoundSynthesis::Recipe ReadRecipe(const std::string& place, const JsonValue& json)
    {
        using Kind = SoundSynthesis::Recipe::Kind;
        SoundSynthesis::Recipe recipe;
        if (!json.IsObject())
            Fail(place + ": a sound recipe is an object");
        // Every key is checked for its kind and range as it comes, and messages carry the line of
        // the value. A key that is not known fails too, so a misspelling cannot silently leave a
        // default in place.
        for (const auto& [key, value] : json.GetMembers())
        {
            const std::string at = place + ": line " + std::to_string(value.GetLine()) + ": recipe '" + key + "'";
            if (key == "kind")
            {
                static const std::pair<const char*, Kind> kinds[] = {
                    {"tone", Kind::Tone}, {"sweep", Kind::Sweep}, {"burst", Kind::Burst},
                    {"hum", Kind::Hum},   {"chime", Kind::Chime}, {"notes", Kind::Notes}};
                const auto found = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& kind)
                                                { return value.IsString() && value.GetText() == kind.first; });
                if (found == std::end(kinds))
                    Fail(at + ": expected \"tone\", \"sweep\", \"burst\", \"hum\", \"chime\" or \"notes\"");
                recipe.kind = found->second;
                continue;
            }
            if (key == "notes")
            {
                if (!value.IsArray() || value.GetElements().empty())
                    Fail(at + ": expected a list of frequencies");
                for (const JsonValue& note : value.GetElements())
                {
                    if (!note.IsNumber() || note.GetDouble() <= 0.0 || note.GetDouble() >= 20000.0)
                        Fail(at + ": a frequency above 0 and below 20000");
                    recipe.notes.push_back(note.GetDouble());
                }
                continue;
            }
            // From here on the remaining keys all take a number, so one test serves them.
            if (!value.IsNumber())
                Fail(at + ": expected a number");
            const double number = value.GetDouble();
            // Each branch tests the key together with its range, so a value outside falls through
            // to the last two. These tell a known key from an unknown one: "peak": 1.5 ends as out
            // of range, "volume": 1 as unknown.
            if (key == "seconds" && number > 0.0 && number <= 60.0)
                recipe.seconds = number;
            else if ((key == "frequency" || key == "to") && number > 0.0 && number < 20000.0)
                (key == "to" ? recipe.to : recipe.frequency) = number;
            else if (key == "peak" && number >= 0.0 && number <= 1.0)
                recipe.peak = number;
            else if (key == "rate" && number >= 8000.0 && number <= 48000.0 && number == std::floor(number))
                recipe.rate = uint32_t(number);
            else if (key == "seed" && number >= 0.0 && number <= 4294967295.0 && number == std::floor(number))
                recipe.seed = uint32_t(number);
            else if ((key == "attack" || key == "step") && number >= 0.0 && number <= 10.0)
                (key == "step" ? recipe.step : recipe.attack) = number;
            else if (key == "decay" && number > 0.0 && number <= 10.0)
                recipe.decay = number;
            else if (key == "seconds" || key == "frequency" || key == "to" || key == "peak" || key == "rate" ||
                     key == "seed" || key == "attack" || key == "step" || key == "decay")
                Fail(at + ": out of range");
            else
                Fail(at + ": unknown");
        }
        // Tested after the loop because "kind" and "notes" may come in either order. Frequencies
        // given with another kind do no harm here and are accepted.
        if (recipe.kind == Kind::Notes && recipe.notes.empty())
            Fail(place + ": recipe 'notes': a notes recipe lists its frequencies");
        return recipe;
    }

    void LoadClipAudio(const SourceObject& source, const JsonValue& json)
    {
        // A synthesised clip takes the same way as a file: the samples are rendered, encoded as
        // Ogg Vorbis in memory and passed to the importer, which sets format, rate and channels
        // from those bytes.
        if (const JsonValue* synth = json.Find("synth"))
        {
            const std::string place = Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" +
                                      kClipAudioField + "'";
            const SoundSynthesis::Recipe recipe = ReadRecipe(place, *synth);
            const std::vector<int16_t> samples = SoundSynthesis::Render(recipe);
            std::vector<uint8_t> ogg;
            std::string error;
            // The import runs only when the encoding has succeeded, and whichever step fails
            // leaves its reason in error.
            if (!SoundKit::EncodeVorbis(samples.data(), recipe.Frames(), recipe.channels, recipe.rate, kSynthQuality,
                                        ogg, error) ||
                !ImportClipAudio(static_cast<AudioClip&>(*source.object), ogg, error))
                Fail(place + ": the synthesised clip: " + error);
            return;
        }
        const std::string path = json.Find("file")->GetText();
        const std::string place = Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" +
                                  kClipAudioField + "': the audio file '" + path + "'";
        const std::vector<uint8_t> bytes = ReadSourceBytesOrFail(path, place);
        std::string error;
        if (!ImportClipAudio(static_cast<AudioClip&>(*source.object), bytes, error))
            Fail(place + ": " + error);
    }

    // A 2D texture's "image data" may be an image file under the data folder,
    // {"file": "textures/Name.png", "decode": "image"}: the picture (PNG, or JPEG) is decoded
    // into the texture after its other fields, which gives it size and format (RGBA32 for
    // PNG, RGB24 for JPEG); mip levels are made when m_MipMap is set. The header fields the
    // picture decides may not be given beside it. Returns the description, taken out of pending.
    const JsonValue* TakeTextureImage(const SourceObject& source,
                                      std::vector<std::pair<std::string, const JsonValue*>>& pending)
    {
        if (source.classID != kClassIDTexture2D)
            return nullptr;
        // A byte block ("decode": "bytes") is raw image data, set like any other byte field.
        auto entry = std::find_if(pending.begin(), pending.end(),
                                  [](const auto& field)
                                  {
                                      const JsonValue* decode =
                                          field.second->IsObject() ? field.second->Find("decode") : nullptr;
                                      return field.first == kTextureImageField && field.second->IsObject() &&
                                             !(decode != nullptr && decode->IsString() && decode->GetText() == "bytes");
                                  });
        if (entry == pending.end())
            return nullptr;
        const JsonValue& json = *entry->second;
        const std::string place =
            Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" + kTextureImageField + "'";
        const JsonValue* file = json.Find("file");
        const JsonValue* decode = json.Find("decode");
        if (json.Find("draw") != nullptr)
        {
            // Drawn here to find mistakes before any field is set; the picture is then dropped,
            // and DrawTextureImage draws it again into the finished texture.
            DrawnImage drawn;
            std::string error;
            if (!DrawImage(json, drawn, error))
                Fail(place + ": " + error);
        }
        else if (json.GetMembers().size() != 2 || file == nullptr || decode == nullptr || !decode->IsString() ||
                 decode->GetText() != "image")
            Fail(place + ": expected {\"file\": \"<image under the data folder>\", \"decode\": \"image\"} or "
                         "{\"draw\": ...}");
        else if (!file->IsString() || !IsAllowedSourcePath(file->GetText()))
            Fail(place + ": " + kNotUnderDataFolder);
        // The picture gives the size, the format and the number of images. A value given beside it
        // would be overwritten without a word, so it is refused with its own line.
        for (const auto& field : pending)
            for (const char* taken : {"m_Width", "m_Height", "m_CompleteImageSize", "m_TextureFormat", "m_ImageCount"})
                if (field.first == taken)
                    Fail(Describe(source) + ": line " + std::to_string(field.second->GetLine()) + ": field '" + taken +
                         "' is taken from the image; leave it out");
        pending.erase(entry);
        return &json;
    }

    void LoadTextureImage(const SourceObject& source, const JsonValue& json)
    {
        if (json.Find("draw") != nullptr)
        {
            DrawTextureImage(source, json);
            return;
        }
        const std::string path = json.Find("file")->GetText();
        const std::string place = Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" +
                                  kTextureImageField + "': the image '" + path + "'";
        const std::vector<uint8_t> bytes = ReadSourceBytesOrFail(path, place);
        auto& texture = static_cast<Texture2D&>(*source.object);
        Image picture;
        ImageTarget pictureTarget(picture);
        // PNG is tried first, and bytes it does not accept go to the JPEG reader. The content
        // decides, not the ending of the file's name.
        if (LoadPNGIntoImage(pictureTarget, bytes.data(), bytes.size()))
        {
            // Stored as RGBA32, which the OpenGL ES devices take as it is (the decoder gives ARGB32).
            ImageReference level;
            if (!texture.InitTexture(picture.GetWidth(), picture.GetHeight(), RGBA32,
                                     texture.HasMipMap() ? kTextureInitMipMap : 0, 1) ||
                !texture.GetWriteImageReference(&level, 0, 0))
                Fail(place + " does not fit a texture");
            level.BlitImage(picture);
        }
        else if (!LoadJPEGIntoTexture(texture, bytes.data(), bytes.size()))
            Fail(place + " is not a PNG or JPEG picture");
        // The setting comes from the texture's plain fields. The smaller levels are made from the
        // first one, so they have to wait until it is filled.
        if (texture.HasMipMap())
            texture.RebuildMipMap();
        m_Messages->Check(place);
    }

    // A Mesh's "sprite mesh": {"atlas": "sprites/<Name>.json", "sprite": id, "pixelsPerUnit":
    // p, "pivot": [x, y]}: the flat quad of a sprite of that painted atlas, p of its pixels to
    // a unit, with the pivot (pixels from the sprite's centre, default the centre) at the
    // origin. The mesh's geometry fields may not be given beside it. Returns the
    // description, taken out of pending.
    const JsonValue* TakeSpriteMesh(const SourceObject& source,
                                    std::vector<std::pair<std::string, const JsonValue*>>& pending)
    {
        if (source.classID != kClassIDMesh)
            return nullptr;
        auto entry = std::find_if(pending.begin(), pending.end(),
                                  [](const auto& field) { return field.first == kSpriteMeshField; });
        if (entry == pending.end())
            return nullptr;
        const JsonValue& json = *entry->second;
        const std::string place =
            Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" + kSpriteMeshField + "'";
        const JsonValue* atlas = json.IsObject() ? json.Find("atlas") : nullptr;
        const JsonValue* sprite = json.IsObject() ? json.Find("sprite") : nullptr;
        const JsonValue* scale = json.IsObject() ? json.Find("pixelsPerUnit") : nullptr;
        if (atlas == nullptr || !atlas->IsString() || sprite == nullptr || !sprite->IsString() || scale == nullptr ||
            !scale->IsNumber() || !(scale->GetDouble() > 0.0))
            Fail(place + ": expected {\"atlas\": \"sprites/<Name>.json\", \"sprite\": \"<id>\", \"pixelsPerUnit\": "
                         "<above 0>, \"pivot\": [x, y]}");
        // Unknown keys are refused one by one, since "pivot" is optional and a count of members
        // could not tell a misspelt one from a missing one.
        for (const auto& [key, value] : json.GetMembers())
            if (key != "atlas" && key != "sprite" && key != "pixelsPerUnit" && key != "pivot")
                Fail(place + ": line " + std::to_string(value.GetLine()) + ": unknown key '" + key + "'");
        if (!IsAllowedSourcePath(atlas->GetText()))
            Fail(place + ": " + kNotUnderDataFolder);
        // Each would make the whole mesh: one of the two.
        for (const auto& field : pending)
            if (field.first == kVolumeMeshField)
                Fail(place + ": field '" + kVolumeMeshField + "' is given too; a mesh is a sprite's quad or a volume");
        for (const auto& field : pending)
            for (const char* taken : {"m_SubMeshes", "m_IndexBuffer", "m_VertexData", "m_LocalAABB", "m_CompressedMesh"})
                if (field.first == taken)
                    Fail(Describe(source) + ": line " + std::to_string(field.second->GetLine()) + ": field '" + taken +
                         "' is made from the sprite; leave it out");
        // The atlas has not been painted yet at this point. A recipe that fails or a sprite it
        // does not hold is reported by LoadSpriteMesh.
        pending.erase(entry);
        return &json;
    }

    // A Mesh's "volume mesh": {"shape": "icosahedron" | "icosphere" | "pyramid"}; the mesh's
    // geometry fields may not be given beside it. Returns the description, taken out of
    // pending.
    const JsonValue* TakeVolumeMesh(const SourceObject& source,
                                    std::vector<std::pair<std::string, const JsonValue*>>& pending)
    {
        if (source.classID != kClassIDMesh)
            return nullptr;
        auto entry = std::find_if(pending.begin(), pending.end(),
                                  [](const auto& field) { return field.first == kVolumeMeshField; });
        if (entry == pending.end())
            return nullptr;
        const JsonValue& json = *entry->second;
        const std::string place =
            Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" + kVolumeMeshField + "'";
        const JsonValue* shape = json.IsObject() ? json.Find("shape") : nullptr;
        // Made once merely to learn whether the shape is known. LoadVolumeMesh relies on this and
        // does not test the result when it makes the mesh for good.
        VolumeMesh probe;
        if (shape == nullptr || !shape->IsString() || !MakeVolumeMesh(shape->GetText(), probe))
            Fail(place + ": expected {\"shape\": \"icosahedron\", \"icosphere\" or \"pyramid\"}");
        for (const auto& [key, value] : json.GetMembers())
            if (key != "shape")
                Fail(place + ": line " + std::to_string(value.GetLine()) + ": unknown key '" + key + "'");
        for (const auto& field : pending)
            for (const char* taken : {"m_SubMeshes", "m_IndexBuffer", "m_VertexData", "m_LocalAABB", "m_CompressedMesh"})
                if (field.first == taken)
                    Fail(Describe(source) + ": line " + std::to_string(field.second->GetLine()) + ": field '" + taken +
                         "' is made from the shape; leave it out");
        pending.erase(entry);
        return &json;
    }

    void LoadVolumeMesh(const SourceObject& source, const JsonValue& json)
    {
        const std::string place =
            Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" + kVolumeMeshField + "'";
        VolumeMesh volume;
        MakeVolumeMesh(json.Find("shape")->GetText(), volume);
        // The positions are a flat list of x, y and z, so 36 numbers are 12 vertices.
        const size_t count = volume.positions.size() / 3;
        std::vector<Vector3f> positions(count);
        for (size_t i = 0; i < count; ++i)
            positions[i] = Vector3f(volume.positions[3 * i], volume.positions[3 * i + 1], volume.positions[3 * i + 2]);
        auto& mesh = static_cast<Mesh&>(*source.object);
        mesh.SetVertices(positions.data(), int(count));
        if (!mesh.SetTriangles(volume.indices.data(), int(volume.indices.size()), 0, kPrimitiveTriangles,
                               kSetTrianglesIndices16))
            Fail(place + ": the volume could not be made");
        // The description may not give the bounds, so they are computed from the vertices.
        // BuilderWorldBounds reads them when the mesh belongs to a renderer in an occlusion bake.
        mesh.RecalculateBounds();
        m_Messages->Check(place);
    }

    void LoadSpriteMesh(const SourceObject& source, const JsonValue& json)
    {
        const std::string place =
            Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" + kSpriteMeshField + "'";
        SpritePainter::Point pivot;
        if (const JsonValue* at = json.Find("pivot"))
        {
            if (!at->IsArray() || at->GetElements().size() != 2 || !at->GetElements()[0].IsNumber() ||
                !at->GetElements()[1].IsNumber())
                Fail(place + ": \"pivot\" must be [x, y]");
            pivot = SpritePainter::Point{at->GetElements()[0].GetDouble(), at->GetElements()[1].GetDouble()};
        }
        std::string error;
        // Goes through the cache of painted recipes, so a hundred sprites of one atlas paint it
        // once. When it fails, error holds the reason and the quad below is not attempted.
        const PaintedAtlas* painted = PaintedRecipe(json.Find("atlas")->GetText(), error);
        SpritePainter::SpriteQuadCorners quad;
        if (painted == nullptr ||
            !SpritePainter::SpriteMeshQuad(painted->recipe, painted->atlas, json.Find("sprite")->GetText(),
                                           json.Find("pixelsPerUnit")->GetDouble(), pivot, quad, error))
            Fail(place + ": " + error);
        Vector3f positions[4];
        Vector2f uvs[4];
        for (int i = 0; i < 4; ++i)
        {
            // The quad lies in the plane z = 0 with its pivot at the origin. Sizes are already in
            // units here, since pixelsPerUnit was passed to SpriteMeshQuad.
            positions[i] = Vector3f(float(quad.positions[i].x), float(quad.positions[i].y), 0.0F);
            uvs[i] = Vector2f(float(quad.uvs[i].x), float(quad.uvs[i].y));
        }
        // Both triangles face the camera, which looks along +z.
        static constexpr uint16_t kIndices[6] = {0, 1, 2, 2, 3, 0};
        const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
        auto& mesh = static_cast<Mesh&>(*source.object);
        mesh.SetVertices(positions, 4);
        mesh.SetNormals(normals, 4);
        mesh.SetUv(0, uvs, 4);
        if (!mesh.SetTriangles(kIndices, 6, 0, kPrimitiveTriangles, kSetTrianglesIndices16))
            Fail(place + ": the quad could not be made");
        mesh.RecalculateBounds();
        m_Messages->Check(place);
    }

    // A picture drawn here ({"draw": ...}, checked when it was taken), stored as RGBA32.
    void DrawTextureImage(const SourceObject& source, const JsonValue& json)
    {
        const std::string place =
            Describe(source) + ": line " + std::to_string(json.GetLine()) + ": field '" + kTextureImageField + "'";
        DrawnImage drawn;
        std::string error;
        if (!DrawImage(json, drawn, error))
            Fail(place + ": " + error);
        auto& texture = static_cast<Texture2D&>(*source.object);
        ImageReference level;
        if (!texture.InitTexture(drawn.width, drawn.height, RGBA32, texture.HasMipMap() ? kTextureInitMipMap : 0, 1) ||
            !texture.GetWriteImageReference(&level, 0, 0))
            Fail(place + ": the picture does not fit a texture");
        // Copied row by row, because a row of the texture has its own length in bytes, while the
        // drawn rows follow each other without a gap. At a width of 3 the source advances by 12
        // bytes.
        for (int y = 0; y < drawn.height; ++y)
            std::memcpy(level.GetImageData() + static_cast<size_t>(y) * static_cast<size_t>(level.GetRowBytes()),
                        drawn.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(drawn.width) * 4,
                        static_cast<size_t>(drawn.width) * 4);
        if (texture.HasMipMap())
            texture.RebuildMipMap();
        m_Messages->Check(place);
    }

    // Writes the links into the decoded values, so they reach the object by the same read as the
    // fields. ApplyFields calls it before the described fields, which means a link given in the
    // description, such as "m_Father", replaces the one generated here.
    void SetGeneratedLinks(const SourceObject& source, FieldValue& values)
    {
        const GeneratedLinks& links = source.links;
        if (!links.components.empty())
        {
            FieldValue* list = FindFieldChild(values, "m_Component");
            if (list == nullptr || list->children.size() != 1)
                Fail(Describe(source) + ": the game object has no component list to fill");
            FieldValue& array = list->children[0];
            // The last child of an array's tree node describes one element. Default values built
            // from it have the right shape, and only the class and the reference remain to be
            // filled in.
            const TypeTree* data = &array.node->m_Children.back();
            array.children.clear();
            for (const auto& component : links.components)
            {
                FieldValue pair = DefaultFieldValue(*data);
                // The first part of the pair is the component's class and the second the reference
                // to it, in the order in which links.components stores them.
                SetInt32Value(pair.children[0], component.first);
                SetReferenceValue(pair.children[1], component.second);
                array.children.push_back(std::move(pair));
            }
        }
        if (links.gameObject != 0)
        {
            FieldValue* owner = FindFieldChild(values, "m_GameObject");
            if (owner == nullptr)
                Fail(Describe(source) + ": the component has no game object field to fill");
            SetReferenceValue(*owner, links.gameObject);
        }
        if (links.isTransform)
        {
            FieldValue* father = FindFieldChild(values, "m_Father");
            FieldValue* children = FindFieldChild(values, "m_Children");
            if (father == nullptr || children == nullptr || children->children.size() != 1)
                Fail(Describe(source) + ": the transform has no hierarchy fields to fill");
            // A root has 0 here, which writes a null reference.
            SetReferenceValue(*father, links.father);
            FieldValue& array = children->children[0];
            const TypeTree* data = &array.node->m_Children.back();
            array.children.clear();
            for (int32_t child : links.children)
            {
                FieldValue reference = DefaultFieldValue(*data);
                SetReferenceValue(reference, child);
                array.children.push_back(std::move(reference));
            }
        }
    }

    // Fields may set a transform's parent and children directly: a link the player would
    // drop at load (a cycle, a child listed twice or under another parent) fails the build.
    void CheckHierarchies()
    {
        // The repair serves as a test: the engine reports a link it has to drop, and Check turns
        // that report into a failure that names the transform. Each transform is checked by itself
        // so that the message points to the right one.
        for (const SourceObject& source : m_Objects)
            if (IsDerivedFrom(source.classID, kClassIDTransform))
            {
                static_cast<Transform*>(source.object)->RepairHierarchyLinks();
                m_Messages->Check(Describe(source));
            }
    }

    // The script manager of the data decides which assemblies the script assets bind in.
    void OpenScriptAssemblies()
    {
        // The described MonoManager is just one of the objects to be written. The live one, which
        // finds script classes for this process, takes over its assembly names and loads them.
        // Without a live manager nothing is opened.
        MonoManager* live = GetMonoManagerPtr();
        if (live == nullptr)
            return;
        for (const SourceObject& source : m_Objects)
            if (source.kind == SourceKind::Manager && source.classID == kClassIDMonoManager)
            {
                live->SetAssemblyNames(static_cast<MonoManager*>(source.object)->GetAssemblyNames());
                // The manager prints a line for every engine method the managed engine has not
                // got yet; errors still reach the listener and fail the build.
                const ConsolePrintHook previousHook = GetConsolePrintHook();
                SetConsolePrintHook(&DropBuilderConsoleText);
                live->AwakeFromLoad(kAwakeLoadedFromDisk);
                SetConsolePrintHook(previousHook);
                // Its reports of engine classes missing from the managed engine are the
                // engine's state, not the data's (the player prints them too).
                m_Messages->Clear();
            }
    }

    // The player runs the scripts' mouse-event pass every frame only when the build settings
    // ask for it: on when a script class of the build's assemblies handles a mouse message,
    // unless the settings' source names the flag.
    void DecideMouseEvents()
    {
        // The flag is set on the engine object after its fields were applied, so it is written
        // with the rest. A source that names the flag keeps its value, whether that is true or
        // false.
        for (SourceObject& source : m_Objects)
            if (source.kind == SourceKind::Manager && source.classID == BuildSettings::kClassID &&
                (source.fields == nullptr || source.fields->Find("usesOnMouseEvents") == nullptr))
                static_cast<BuildSettings*>(source.object)->usesOnMouseEvents = ScriptsHandleMouseMessages();
    }

    static bool ScriptsHandleMouseMessages()
    {
        const MonoManager* scripts = GetMonoManagerPtr();
        // If the scripts cannot be examined, the pass stays on. Running it for nothing costs time,
        // while leaving it off would lose mouse messages.
        if (scripts == nullptr || scripts->GetCommonClasses().monoBehaviour == nullptr)
            return true;
        const ScriptingClassPtr behaviour = scripts->GetCommonClasses().monoBehaviour;
        for (int i = 0; i < scripts->GetScriptImageCount(); ++i)
        {
            const ScriptingImagePtr image = scripts->GetScriptImage(i);
            if (image == nullptr)
                continue;
            for (ScriptingClassPtr klass : image->m_Classes)
            {
                if (!scripting_class_is_subclass_of(klass, behaviour))
                    continue;
                // Found as the message delivery finds a receiver: by name, any parameter
                // count, instance methods of the class and its bases.
                for (const char* message : ZozezEngine::kMouseMessageNames)
                    if (scripting_class_get_method_from_name(klass, message, -1, kScriptingMethodFilterNoStatic))
                        return true;
            }
        }
        return false;
    }

    void ReadScenes()
    {
        // Points to the engine object and not into m_Objects, so it stays good while the loop
        // below reads scenes and the list grows.
        const BuildSettings* build = nullptr;
        for (const SourceObject& source : m_Objects)
            if (source.kind == SourceKind::Manager && source.classID == BuildSettings::kClassID)
                build = static_cast<const BuildSettings*>(source.object);
        if (build == nullptr)
            Fail("managers: no BuildSettings (its \"levels\" list the scenes)");
        m_SceneCount = static_cast<int>(build->levels.size());
        for (int i = 0; i < m_SceneCount; ++i)
        {
            const std::string& path = build->levels[static_cast<size_t>(i)];
            if (!IsAllowedSourcePath(path))
                Fail("BuildSettings: the level path '" + path + "' must be a path under the data folder");
            // The position in the list becomes the scene index, which later decides the file the
            // scene goes to and which of its references are allowed. A path listed twice fails, as
            // the ids of its objects are then already taken.
            ReadSourceFile(path, SourceKind::Scene, i);
        }
    }

    int AddOutput(const std::string& pathName, const std::string& diskName)
    {
        m_Outputs.push_back(OutputFile{pathName, diskName, {}});
        return static_cast<int>(m_Outputs.size()) - 1;
    }

    // Sets both directions at once, the object's file and the file's list of objects. It must be
    // called once per object; a second call would leave the index in two lists.
    void Place(size_t index, int output)
    {
        m_Objects[index].output = output;
        m_Outputs[static_cast<size_t>(output)].objects.push_back(index);
    }

    // Assets go where they are first reached: from the managers, else from scene 0, 1, ...
    // Prefabs the managers reach (the resources' game objects with their components) and what
    // they reach go to prefabOutput instead: the first scene shares the managers' file, and
    // the player takes every game object of a scene's file for one of the scene.
    void PlaceReachable(std::vector<size_t> queue, int output, int prefabOutput = -1)
    {
        // An object is placed before it is queued, so objects that refer to each other are met
        // once and the walk ends. The starting objects have to be placed already, since their
        // output is read below.
        while (!queue.empty())
        {
            const size_t index = queue.back();
            queue.pop_back();
            for (int32_t reference : m_Objects[index].references)
            {
                SourceObject* target = FindByInstance(reference);
                // Only assets without a file are taken. Managers, scene objects and built-in
                // resources are placed by PlaceObjects itself, and an asset that has a file keeps
                // it.
                if (target == nullptr || target->kind != SourceKind::Asset || target->output >= 0)
                    continue;
                const size_t targetIndex = static_cast<size_t>(target - m_Objects.data());
                const bool prefab = IsDerivedFrom(target->classID, kClassIDGameObject) ||
                                    IsDerivedFrom(target->classID, kClassIDComponent);
                const int from = m_Objects[index].output;
                // What an object of the prefab file reaches follows it there, prefab or not: a
                // texture first met through a resources prefab lands beside it, one first met
                // directly from a manager goes to output. With prefabOutput at -1 everything goes
                // to output.
                const int placed = prefabOutput >= 0 && (prefab || from == prefabOutput) ? prefabOutput : output;
                Place(targetIndex, placed);
                queue.push_back(targetIndex);
            }
        }
    }

    // Files are filled in the order the player needs them: the managers and what they reach, then
    // each scene and what it adds, then the built-in resources. An asset used by scenes 0 and 1
    // but by no manager goes to scene 0's shared file, and scene 1 refers to it there.
    void PlaceObjects()
    {
        const int mainData = AddOutput(kMainDataFileName, kMainDataFileName);
        std::vector<size_t> roots;
        // The managers in context-slot order, then any other manager description.
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
            for (size_t i = 0; i < m_Objects.size(); ++i)
                if (m_Objects[i].kind == SourceKind::Manager && m_Objects[i].output < 0 &&
                    m_Objects[i].className == ManagerContext::GetSlotClassName(slot))
                {
                    Place(i, mainData);
                    roots.push_back(i);
                }
        for (size_t i = 0; i < m_Objects.size(); ++i)
            if (m_Objects[i].kind == SourceKind::Manager && m_Objects[i].output < 0)
            {
                Place(i, mainData);
                roots.push_back(i);
            }
        const int resources = AddOutput(kResourcesAssetsFileName, kResourcesAssetsFileName);
        PlaceReachable(roots, mainData, resources);
        // The file had to exist before the walk, which needs its index. When nothing went into it,
        // it is still the last one in the list, so removing it changes no other index.
        if (m_Outputs[static_cast<size_t>(resources)].objects.empty())
            m_Outputs.pop_back();
        for (int scene = 0; scene < m_SceneCount; ++scene)
        {
            const int level = scene == 0 ? mainData : AddOutput(LevelFileName(scene), LevelFileName(scene));
            // Unlike the resources file, a scene's shared file is kept when it stays empty, so
            // every scene has one.
            const int shared = AddOutput(SharedAssetsFileName(scene), SharedAssetsFileName(scene));
            roots.clear();
            for (size_t i = 0; i < m_Objects.size(); ++i)
                if (m_Objects[i].kind == SourceKind::Scene && m_Objects[i].sceneIndex == scene)
                {
                    Place(i, level);
                    roots.push_back(i);
                }
            PlaceReachable(roots, shared);
        }
        // Built-in resources are written whether or not anything refers to them, because the
        // engine looks them up by identifier.
        const int builtin = AddOutput(kDefaultResourcesPathName, kDefaultResourcesFileName);
        const int extra = AddOutput(kExtraResourcesPathName, kExtraResourcesPathName);
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            if (m_Objects[i].kind == SourceKind::Builtin)
                Place(i, builtin);
            else if (m_Objects[i].kind == SourceKind::BuiltinExtra)
                Place(i, extra);
        }
        for (SourceObject& source : m_Objects)
            if (source.output < 0)
                ConsolePrintf("%s: not referenced by the managers or any scene; not written\n",
                              Describe(source).c_str());

        // Has to wait until every file has its final list, since the numbers follow the positions
        // in it.
        AssignLocalIdentifiers(builtin);
    }

    void AssignLocalIdentifiers(int builtin)
    {
        size_t rowCount = 0;
        const BuiltinResourceRow* rows = GetBuiltinResourceRows(&rowCount);
        for (size_t output = 0; output < m_Outputs.size(); ++output)
        {
            // Numbers start again at 1 in each file and follow the order of placement, so
            // unchanged sources give the same identifiers. 0 is left out, as it stands for not
            // assigned.
            int32_t next = 1;
            for (size_t index : m_Outputs[output].objects)
            {
                SourceObject& source = m_Objects[index];
                if (static_cast<int>(output) != builtin)
                {
                    source.localIdentifier = next++;
                    continue;
                }
                // Built-in resources sit at the identifiers the engine looks them up by.
                for (size_t row = 0; row < rowCount; ++row)
                    if (source.id == rows[row].name && source.className == rows[row].className)
                        source.localIdentifier = rows[row].localIdentifier;
                if (source.localIdentifier == 0)
                    Fail(Describe(source) + ": no built-in resource of that name and class");
            }
        }
    }

    // Scene 0 shares the managers' file, and the numbers of the others lag by one: scene 1 is
    // written as "level0" and scene 2 as "level1".
    static std::string LevelFileName(int scene)
    {
        return scene == 0 ? std::string(kMainDataFileName) : "level" + std::to_string(scene - 1);
    }

    // Counts with the scene itself and not one behind it: the assets of scene 1, whose objects are
    // in "level0", go to "sharedassets1.assets".
    static std::string SharedAssetsFileName(int scene)
    {
        return "sharedassets" + std::to_string(scene) + ".assets";
    }

    // Builds the files in a neighbouring folder and swaps it in by renaming, so a build that fails
    // while writing leaves the previous output as it was. For "out/Data" and process 4711 the two
    // helpers are "out/Data.building.4711" and "out/Data.previous.4711"; sharing a parent keeps
    // the renames within one folder.
    void WriteFolder()
    {
        const fs::path output = fs::absolute(m_OutputFolder);
        const fs::path parent = output.parent_path();
        std::error_code error;
        fs::create_directories(parent, error);
        if (error)
            Fail(parent.string() + ": cannot create the folder: " + error.message());
        const std::string suffix = "." + std::to_string(static_cast<long>(getpid()));
        const fs::path temporary = parent / (output.filename().string() + ".building" + suffix);
        const fs::path previous = parent / (output.filename().string() + ".previous" + suffix);
        fs::remove_all(temporary, error);
        try
        {
            WriteFiles(temporary);
        }
        catch (...)
        {
            // Catches every exception and not just DataBuildFailure, since file system calls can
            // throw as well. The original one is passed on after the clean-up.
            fs::remove_all(temporary, error);
            throw;
        }
        // Swap the new folder in; the old one is only removed once the new one is in place.
        const bool hadPrevious = fs::exists(output, error);
        if (hadPrevious)
        {
            fs::rename(output, previous, error);
            if (error)
            {
                fs::remove_all(temporary, error);
                Fail(output.string() + ": cannot move the previous folder aside: " + error.message());
            }
        }
        fs::rename(temporary, output, error);
        if (error)
        {
            // Copied now, because the calls below write their own result into error. They put the
            // previous folder back and remove the new one before the failure is reported.
            const std::string why = error.message();
            if (hadPrevious)
                fs::rename(previous, output, error);
            fs::remove_all(temporary, error);
            Fail(output.string() + ": cannot move the new folder into place: " + why);
        }
        // The new folder is in place by now, so an old one that cannot be removed is left lying
        // and does not fail the build.
        if (hadPrevious)
            fs::remove_all(previous, error);
    }

    // Writes every output file and the raw files into the given folder, which is the temporary one
    // of WriteFolder. Any failure throws and leaves the folder incomplete for the caller to
    // remove.
    void WriteFiles(const fs::path& folder)
    {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            Fail(folder.string() + ": cannot create the folder: " + error.message());
        for (const OutputFile& output : m_Outputs)
        {
            // Other files refer to this one by pathName, while diskName says where it lies below
            // the folder. The two differ for the default built-in resources.
            SerializedFileWriter writer(output.pathName);
            for (size_t index : output.objects)
                if (!writer.AddObject(*m_Objects[index].object, m_Objects[index].localIdentifier))
                    Fail(output.diskName + ": object '" + m_Objects[index].id + "' could not be added");
            // Tells the writer about every object placed in another file, needed here or not. With
            // this it can turn an instance ID into a file and a local identifier. Objects that
            // were not placed are left out.
            for (const SourceObject& source : m_Objects)
                if (source.output >= 0 && m_Outputs[static_cast<size_t>(source.output)].pathName != output.pathName)
                    writer.AddExternalObject(source.object->GetInstanceID(),
                                             m_Outputs[static_cast<size_t>(source.output)].pathName,
                                             source.localIdentifier);
            const fs::path path = folder / output.diskName;
            fs::create_directories(path.parent_path(), error);
            if (error || !writer.WriteToFile(path.string()))
                Fail(output.diskName + ": the file could not be written");
            // Objects are serialized during the writing and may report something then; checked per
            // file so that the message can name it.
            m_Messages->Check(output.diskName);
        }
        WriteRawFiles(folder);
    }

    // remote/<name>.json: the shipped copy of a remote data file (a configuration of text
    // values, or the data catalog's entries), written protected as Raw/<streaming prefix><name>.
    void ProtectRemoteData()
    {
        EncryptedFileReader* protector = EncryptedFileReader::New(DataCipher::GetPassword(CipherPassword::RemoteData));
        for (const std::string& file : ListSources("remote"))
        {
            std::string text;
            std::string error;
            if (!ReadSourceFileContent(file, text, error))
                Fail(file + ": " + error);
            System::String* content = Managed::NewString(text.c_str(), text.size());
            // The data catalog is a list of entries; every other file a configuration.
            if (fs::path(file).stem() == CloudNames::kCatalogAssetName)
            {
                // The catalog has its own check, which returns the problem as text. An empty text
                // means that the entries are in order.
                const std::string problem = DataCatalog::CheckText(text);
                if (!problem.empty())
                    Fail(file + ": " + problem);
            }
            else if (ConfigData::ReadSections(content, error) == nullptr)
                Fail(file + ": " + (error.empty() ? std::string("not a JSON object of sections") : error));
            // The checks above only read. What gets protected is the source text as it stands,
            // with its own spacing and order of keys.
            System::ByteArray* bytes = protector->Protect(content);
            // "remote/settings.json" becomes the streaming prefix followed by "settings" below
            // Raw, without the ending. A subfolder of remote is not part of the name.
            m_RawFiles.emplace_back(std::string("Raw/") + CloudNames::kStreamingPrefix +
                                           fs::path(file).stem().string(),
                                       std::string(reinterpret_cast<const char*>(bytes->Data()),
                                                   static_cast<size_t>(bytes->Length())));
        }
    }

    // solutions/: the automated player's episode file and each level's saved build and
    // presses, copied as they stand to Raw/<solution folder>/; a JSON file must parse.
    void CopySolutions()
    {
        // Takes the .json and .xml files that lie directly in the folder; subfolders are not
        // entered, unlike in ListSources. Without the folder there is nothing to copy.
        const fs::path root = fs::path(m_SourceFolder) / "solutions";
        std::error_code error;
        if (!fs::is_directory(root, error))
            return;
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(root, error))
            if (entry.is_regular_file() && (entry.path().extension() == ".json" || entry.path().extension() == ".xml"))
                files.push_back(fs::relative(entry.path(), m_SourceFolder).generic_string());
        if (error)
            Fail("solutions: cannot list the folder: " + error.message());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
        {
            std::string text;
            std::string readError;
            if (!ReadSourceFileContent(file, text, readError))
                Fail(file + ": " + readError);
            JsonValue json;
            // Parsing is a test and the tree is dropped. The text is copied byte for byte
            // afterwards, and an XML file is copied without being looked into.
            if (fs::path(file).extension() == ".json" && !ParseJson(text, json, readError))
                Fail(file + ": " + readError);
            m_RawFiles.emplace_back(std::string("Raw/") + DriverNames::kSolutionFolder + "/" +
                                        fs::path(file).filename().string(),
                                    std::move(text));
        }
    }

    // Writes the queued bytes below the temporary folder and makes each file's folder on the way,
    // so it becomes visible together with the rest when WriteFolder renames.
    void WriteRawFiles(const fs::path& folder)
    {
        for (const auto& [name, bytes] : m_RawFiles)
        {
            const fs::path path = folder / name;
            std::error_code error;
            fs::create_directories(path.parent_path(), error);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Closed before the state is tested, because a write can fail as late as the flushing
            // of the last buffer, and that shows in the stream only then.
            out.close();
            if (error || !out)
                Fail(name + ": the file could not be written");
        }
    }

    // The pointers are set to null as the objects go, so a second call finds nothing to do. The
    // entries themselves stay.
    void DestroyObjects()
    {
        for (SourceObject& source : m_Objects)
            if (source.object != nullptr)
            {
                Object::UnregisterObject(source.object);
                source.object = nullptr;
            }
    }

    std::string m_SourceFolder;
    std::string m_OutputFolder;
    // Every parsed or generated JSON tree of the build. Object fields, bake requests and the texts
    // by path point into them, so nothing is removed before the builder ends.
    std::deque<JsonValue> m_Documents;
    // The atlas recipes' files by path (PaintedFile) and their packings by recipe path.
    mutable std::map<std::string, std::string> m_PaintedFiles;
    mutable std::map<std::string, PaintedAtlas> m_PaintedAtlases;
    std::map<std::string, const JsonValue*> m_TextFiles; // texts read for {"file": ...} values
    // Index of the navigation mesh's object and the request in its description, collected while
    // fields are set and worked off by BakeNavMeshes.
    std::vector<std::pair<size_t, const JsonValue*>> m_NavMeshBakes;
    // Entries are added at the end and not removed or reordered, which is what makes an index a
    // lasting handle. The lookup tables, the levels and the output files all store such indices.
    std::vector<SourceObject> m_Objects;
    // Scene settings that asked for an occlusion bake, with the request.
    std::vector<std::pair<size_t, const JsonValue*>> m_OcclusionBakes;
    // The exact key, unique by the check in ReadObjectEntry. The table after it goes by the id
    // alone, where several files may share one and FindTarget has to count the matches.
    std::map<std::pair<std::string, std::string>, size_t> m_ByFileAndId;
    std::multimap<std::string, size_t> m_ById;
    std::map<int32_t, size_t> m_ByInstance;
    std::vector<OutputFile> m_Outputs;
    std::vector<std::pair<std::string, std::string>> m_RawFiles; // Data-relative path, bytes (Raw/)
    struct LevelResources
    {
        std::string file;
        std::string name;
        size_t prefab; // object indices
        size_t data;
    };
    std::vector<LevelResources> m_Levels;
    std::deque<std::vector<uint8_t>> m_LevelBytes; // compiled level data, by level
    // Set by ReadScenes from the build settings; PlaceObjects makes the scene files from it.
    int m_SceneCount = 0;
    // Points to the scope that Build holds on its stack. It is set before the first source is
    // read, so every step can call Check.
    EngineMessageScope* m_Messages = nullptr;
};
} // namespace

// The builder lives inside the try block, so a failure releases its objects before the handler
// stores the message in the report. Failures of the type DataBuildFailure become a false result;
// any other exception passes on to the caller. The report starts empty in either case.
bool BuildDataFolder(const std::string& sourceFolder, const std::string& outputFolder, DataBuildReport& report)
{
    report = DataBuildReport();
    try
    {
        DataBuilder builder(sourceFolder, outputFolder);
        builder.Build(report);
        return true;
    }
    catch (const DataBuildFailure& failure)
    {
        report.error = failure.message;
        return false;
    }
}

// Makes one object of the class, writes its defaults to bytes and decodes them through the type
// tree. ApplyFields goes the same way, so the JSON shows the names and shapes a description's
// fields can have. On failure json stays untouched and error tells why.
bool DescribeClassFields(const std::string& className, std::string& json, std::string& error)
{
    // Gives the object the conditions of a build: code that looks for a built-in resource while
    // the defaults are set finds none, and no resource file has to exist.
    BuiltinResourcesAbsentScope builtinResources;
    const int32_t classID = ClassNameToID(className);
    const RTTI* rtti = classID >= 0 ? FindClassRTTI(classID) : nullptr;
    if (rtti == nullptr || rtti->factory == nullptr || rtti->isAbstract)
    {
        error = "unknown class '" + className + "'";
        return false;
    }
    Object* object = Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        error = "the class '" + className + "' could not be made";
        return false;
    }
    object->Reset();
    TypeTree tree;
    BuildTypeTree(*object, tree, kNoTransferFlags);
    std::vector<uint8_t> bytes;
    SerializeObjectToBytes(*object, bytes, kNoTransferFlags);
    FieldValue values;
    const bool decoded = DecodeFieldValues(tree, bytes, values, error);
    if (decoded)
        json = FieldValuesToJson(values);
    // Reached whether or not the decoding worked, so the object is released in both cases.
    Object::UnregisterObject(object);
    return decoded;
}
