/*
 * Turns command line words into options, runs the surface generator on a temporary game object and
 * puts the resulting nodes back into the source file. ParseSurfaceToolArguments does the checking
 * that the later steps rely on, such as the operation names. RunSurfaceTool then carries the data
 * through: file text to record, record to engine components, components back to plain nodes, nodes
 * to new text. The file is replaced last, after the steps before it have succeeded. The engine
 * must be started before a run, and its random generator is shared state that is seeded for each
 * run.
 */
#include "tools/SurfaceTool/SurfaceToolRun.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "game/Startup/GameStartupAssembly.h"
#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/SurfaceGenerator.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Random.h"
#include "platform/runtime/ManagedException.h"
#include "tools/DataBuilder/DefaultDataFolder.h"
#include "tools/SurfaceTool/SurfaceSource.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Each item between commas must be a number to its last character: "1,,2" fails on the empty item
// and "1,2x" on the x. Empty text fails too, as it gives no items. On failure `out` may hold the
// items before the bad one.
bool ReadNumbers(const std::string& text, std::vector<float>& out)
{
    out.clear();
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
    {
        char* end = nullptr;
        const float value = std::strtof(item.c_str(), &end);
        if (item.empty() || end == nullptr || *end != '\0')
            return false;
        out.push_back(value);
    }
    return !out.empty();
}

// A name counts as known as soon as one method kind has it; the other kinds need not.
bool KnownPreset(const std::string& name)
{
    for (int32_t kind = 0; kind < GeneratorPresetTable::kKindCount; ++kind)
        if (GeneratorPresetTable::Find(kind, name.c_str()) != nullptr)
            return true;
    return false;
}

// The name is looked up separately for each of the four kinds, and a kind that yields no settings
// is skipped. One name can therefore set up several methods at once.
void ApplyPreset(SurfaceGenerator* generator, const std::string& name)
{
    if (auto* noise =
            Managed::As<NoiseSettings>(GeneratorPresetTable::Find(GeneratorPresetTable::kNoise, name.c_str())))
        noise->ApplyTo(generator);
    if (auto* midpoint =
            Managed::As<MidpointSettings>(GeneratorPresetTable::Find(GeneratorPresetTable::kMidpoint, name.c_str())))
        midpoint->ApplyTo(generator);
    if (auto* peaks = Managed::As<PeakSettings>(GeneratorPresetTable::Find(GeneratorPresetTable::kPeaks, name.c_str())))
        peaks->ApplyTo(generator);
    if (auto* walk = Managed::As<WalkSettings>(GeneratorPresetTable::Find(GeneratorPresetTable::kWalk, name.c_str())))
        walk->ApplyTo(generator);
}

bool ReadFile(const std::string& path, std::string& text)
{
    // Binary mode keeps line endings as they are; the text is written back later, and bytes
    // outside the node array must not change.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    text = bytes.str();
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    {
        // The flush is tested here because the stream's destructor cannot report a failed write.
        // The block then closes the file before the rename. When writing fails, the target has not
        // been opened at all.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file || !file.write(text.data(), static_cast<std::streamsize>(text.size())) || !file.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Copies the record into live components, applies the options, runs the operations and copies the
// nodes out again. It has no false result: trouble inside the engine calls arrives as an
// exception, which RunSurfaceTool catches.
bool RunOperations(const SurfaceToolOptions& options, const SurfaceSourceRecord& record,
                   std::vector<SurfaceSourceNode>& nodes, std::string& report)
{
    ZozezEngine::GameObject* object = ZozezEngine::GameObject::New("Surface Tool");
    GroundSurface* surface = object->AddComponent<GroundSurface>();
    // Emptied so that whatever a new component starts with does not mix with the record's nodes
    // and textures.
    surface->Nodes()->Clear();
    surface->Textures()->Clear();
    // The record knows only how many textures there are, so that many entries without a real
    // texture are added. Indexes 0 to textureCount - 1 then have an entry to refer to.
    for (int32_t i = 0; i < record.textureCount; ++i)
        surface->textures->Add(SurfaceTexture::New(nullptr));
    surface->boundary = record.boundary;
    surface->closed = record.closed;
    for (const SurfaceSourceNode& node : record.nodes)
    {
        SurfaceNode* added = SurfaceNode::New(node.position);
        added->textureIndex = node.textureIndex;
        added->extra = node.extra;
        surface->nodes->Add(added);
    }
    SurfaceGenerator* generator = object->AddComponent<SurfaceGenerator>();
    // The preset comes first, so that the weights, area and spacing given on the command line
    // override it.
    if (!options.preset.empty())
        ApplyPreset(generator, options.preset);
    // Surplus weights are ignored, and missing ones leave what the preset or the generator had:
    // "1,0" sets the first two and keeps the rest.
    for (size_t k = 0; k < options.weights.size() && k < size_t(SurfaceGenerator::kMethodCount); ++k)
        (*generator->weights)[int32_t(k)] = options.weights[k];
    // An area without a fifth number resets the angle to 0 instead of keeping an earlier one.
    // Without --area all three fields stay as they are.
    if (options.area.size() >= 4)
    {
        generator->areaCenter = ZozezEngine::Vector2(options.area[0], options.area[1]);
        generator->areaSize = ZozezEngine::Vector2(options.area[2], options.area[3]);
        generator->areaAngle = options.area.size() >= 5 ? options.area[4] : 0.0F;
    }
    if (options.spacing > 0.0F)
        generator->pointSpacing = options.spacing;
    // Unlike the guarded settings above, these four are assigned in every run, so the option
    // defaults replace whatever was there, a preset's values included.
    generator->replaceWholeCurve = !options.partial;
    generator->smoothPasses = options.smoothPasses;
    generator->slopeAngle = options.slopeAngle;
    generator->slopeTextureIndex = options.slopeTexture;
    if (!options.textureHeights.empty())
    {
        // A fresh list, so that the given heights replace the existing ones instead of being
        // appended to them.
        generator->textureHeights = SurfaceGenerator::HeightList::New();
        for (float h : options.textureHeights)
            generator->textureHeights->Add(h);
    }
    // Called after the last setting, so that it sees the final values, and before the first
    // operation uses them.
    generator->Validate();
    // Seeded after the set-up, so random numbers drawn while the components are made cannot shift
    // the sequence. It is seeded once for the whole list: a second "generate" goes on from where
    // the first left the sequence.
    ZozezEngine::Random::set_seed(options.seed);
    for (const std::string& operation : options.operations)
    {
        // The last branch takes every other word as "texture"; it relies on the parser having
        // admitted just the three names.
        if (operation == "generate")
            generator->Generate();
        else if (operation == "smooth")
            generator->Smooth();
        else
            generator->TextureByHeight();
    }
    // The values are copied into plain structs while the components still exist; the game object
    // is destroyed below, and nothing of it may be used after that.
    nodes.clear();
    for (int32_t i = 0; i < surface->Nodes()->get_Count(); ++i)
    {
        SurfaceNode* node = surface->NodeAt(i);
        nodes.push_back(SurfaceSourceNode{node->position, node->textureIndex, node->extra});
    }
    report = std::to_string(record.nodes.size()) + " nodes in, " + std::to_string(nodes.size()) + " nodes out";
    ZozezEngine::Object::DestroyImmediate(object);
    return true;
}
} // namespace

// Written by hand beside the parser: a flag added or changed in ParseSurfaceToolArguments has to
// be changed here as well.
const char* SurfaceToolUsage()
{
    return "Usage: zozez-surface FILE OBJECT --seed N [options] OPERATION...\n"
           "  OPERATION: generate | smooth | texture (run in the order given)\n"
           "  --preset NAME          the named preset for every method kind that has one\n"
           "  --weights a,b,c,d      mixing weights of noise, midpoint, peaks, walk\n"
           "  --area x,y,w,h[,angle] the target area's centre, size and angle\n"
           "  --spacing S            horizontal distance of generated points\n"
           "  --partial              replace only the nodes inside the area\n"
           "  --smooth-passes N      passes of smooth (1)\n"
           "  --texture-heights h,.. one upper height per edge texture\n"
           "  --slope ANGLE,INDEX    the edge texture of nodes steeper than ANGLE\n";
}

// Flags and plain words may be mixed freely; the plain words are collected first and given their
// meaning by position after the loop. On false the options may be partly filled.
bool ParseSurfaceToolArguments(const std::vector<std::string>& arguments, SurfaceToolOptions& options,
                               std::string& error)
{
    options = SurfaceToolOptions();
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& flag = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // Moves i on to the value, so the loop does not see it as a flag; that is how "--area
        // -5,0,10,4" works. Call it at most once per flag, and only after the hasValue test has
        // passed, or it reads past the end.
        const auto value = [&]() -> const std::string& { return arguments[++i]; };
        std::vector<float> numbers;
        // Tested before the check for a missing value, because it takes none and may be the last
        // argument.
        if (flag == "--partial")
            options.partial = true;
        else if (flag.rfind("--", 0) == 0 && !hasValue)
        {
            error = flag + " needs a value";
            return false;
        }
        else if (flag == "--seed")
        {
            char* end = nullptr;
            const std::string& text = value();
            const long seed = std::strtol(text.c_str(), &end, 10);
            // The whole word must be a decimal number: "12x" stops at the x and is refused, while
            // a negative seed is accepted.
            if (text.empty() || *end != '\0')
            {
                error = "--seed takes a whole number";
                return false;
            }
            options.seed = static_cast<int>(seed);
            options.seedGiven = true;
        }
        else if (flag == "--preset")
            options.preset = value();
        else if (flag == "--weights" || flag == "--area" || flag == "--texture-heights" || flag == "--slope" ||
                 flag == "--spacing" || flag == "--smooth-passes")
        {
            if (!ReadNumbers(value(), numbers))
            {
                error = flag + " takes numbers separated by commas";
                return false;
            }
            // The count is checked flag by flag, and what fits no branch falls to the error at the
            // end. --spacing 0 is refused there, since 0 in the options means that no spacing was
            // given.
            if (flag == "--weights")
                options.weights = numbers;
            else if (flag == "--area" && numbers.size() >= 4)
                options.area = numbers;
            else if (flag == "--texture-heights")
                options.textureHeights = numbers;
            else if (flag == "--slope" && numbers.size() == 2)
            {
                // "40,2" gives the angle 40 and the texture index 2; a fraction in the index is
                // cut off.
                options.slopeAngle = numbers[0];
                options.slopeTexture = static_cast<int>(numbers[1]);
            }
            else if (flag == "--spacing" && numbers.size() == 1 && numbers[0] > 0.0F)
                options.spacing = numbers[0];
            else if (flag == "--smooth-passes" && numbers.size() == 1 && numbers[0] >= 0.0F)
                options.smoothPasses = static_cast<int>(numbers[0]);
            else
            {
                error = flag + " has the wrong number of values";
                return false;
            }
        }
        else if (flag.rfind("--", 0) == 0)
        {
            error = "unknown option " + flag;
            return false;
        }
        else
            positional.push_back(flag);
    }
    // The least that makes sense is the file, the object and one operation; what follows the first
    // two is taken as operations.
    if (positional.size() < 3)
    {
        error = "a file, an object name and at least one operation are needed";
        return false;
    }
    options.file = positional[0];
    options.object = positional[1];
    for (size_t i = 2; i < positional.size(); ++i)
    {
        if (positional[i] != "generate" && positional[i] != "smooth" && positional[i] != "texture")
        {
            error = "unknown operation " + positional[i];
            return false;
        }
        options.operations.push_back(positional[i]);
    }
    // seedGiven is needed because 0 is itself a valid seed and cannot stand for a missing one.
    if (!options.seedGiven)
    {
        error = "--seed is required, so that the written nodes can be made again";
        return false;
    }
    // Checked here because ApplyPreset skips kinds without the name and would pass over a misspelt
    // one silently.
    if (!options.preset.empty() && !KnownPreset(options.preset))
    {
        error = "no preset is named " + options.preset;
        return false;
    }
    return true;
}

void StartSurfaceToolEngine()
{
    StartDataBuilderEngineWithScripting();
    MonoManager& manager = GetMonoManager();
    // The names are set before AwakeFromLoad, so that the manager has both assemblies listed when
    // it wakes.
    manager.SetAssemblyNames({kEngineAssemblyFileName, kGameAssemblyFileName});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    // The surface rebuilds its materials after every operation; nothing is drawn here, so
    // plain stand-ins answer the ground shaders' names.
    for (const char* name : {SurfaceDefaults::fillShaderName, SurfaceDefaults::edgeShaderName})
    {
        // Each shader gets its script before its instance ID is registered under the name, so a
        // lookup by that name finds a finished shader.
        auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetScript(std::string("Shader \"") + name + "\" { SubShader { Pass { Color (1,1,1,1) } } }\n");
        GetScriptMapper()->AddShader(name, shader->GetInstanceID());
    }
}

// `report` carries the reason on failure and the node counts on success, so the caller can print
// it either way.
bool RunSurfaceTool(const SurfaceToolOptions& options, std::string& report)
{
    std::string text;
    if (!ReadFile(options.file, text))
    {
        report = "cannot read " + options.file;
        return false;
    }
    SurfaceSourceRecord record;
    std::string error;
    if (!ReadSurfaceSource(text, options.object, record, error))
    {
        report = options.file + ": " + error;
        return false;
    }
    std::vector<SurfaceSourceNode> nodes;
    try
    {
        // The result is not tested, since failures here come as managed exceptions; the catch
        // turns them into a message before anything is written.
        RunOperations(options, record, nodes, report);
    }
    catch (const Managed::ManagedException&)
    {
        report = options.file + ": the surface operations raised an exception";
        return false;
    }
    std::string written;
    // Works on the text read at the start, so the new nodes go into the same bytes that the record
    // came from.
    if (!WriteSurfaceNodes(text, options.object, nodes, written, error))
    {
        report = options.file + ": " + error;
        return false;
    }
    if (!WriteFileAtomically(options.file, written))
    {
        report = "cannot write " + options.file;
        return false;
    }
    return true;
}
