/*
 * Turns shader text into a runtime shader and manages that object through loading, reloading,
 * replacement and shutdown. Parse builds or reuses the runtime shader, and PostParse must follow
 * it to run the post-load step and find the shadow passes. A shader either owns its runtime shader
 * or points at the shared default, and an address comparison with g_DefaultRuntimeShader tells
 * which. Two lists save work when a text returns: parse results, and complete builds left by
 * destroyed shaders. Names met during a build are resolved through g_ShaderBeingBuilt, which Parse
 * saves and restores because builds can nest.
 */
#include "Runtime/Shaders/Shader.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoTransfer.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderLang/ShaderReferences.h"
#include "Runtime/Threads/Thread.h"
#include "foundation/Allocator/ThreadKept.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(Shader, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Shader)

namespace
{
// Neither pointer owns its shader; the Shader destructor nulls the one that refers to it.
Shader* g_DefaultShader = nullptr;
Shader* g_ClearShader = nullptr;
// Shared by the shaders whose own build failed, so DropOwnedRuntimeShader must not delete it.
// CleanupShaders does.
ShaderLang::RuntimeShader* g_DefaultRuntimeShader = nullptr;
// Instance IDs rather than pointers, because a marked shader may be destroyed before
// ReplaceBrokenShaders gets to it.
std::vector<int32_t> g_BrokenShaders;
// The shader whose text is being built: name lookups use its dependency rules.
Shader* g_ShaderBeingBuilt = nullptr;

ShaderLang::RuntimeShader* LookupForBuild(const char* name, void*)
{
    // Outside a build there is no dependency list to search or extend, so the lookup finds
    // nothing.
    if (g_ShaderBeingBuilt == nullptr)
        return nullptr;
    Shader* found = ShaderLang::FindShaderByName(name, g_ShaderBeingBuilt->GetDependencies(),
                                                 g_ShaderBeingBuilt->IsBaked());
    return found != nullptr ? found->GetRuntimeShader() : nullptr;
}

void MarkBrokenFromPass(Shader* shader)
{
    Shader::MarkBroken(shader);
}

// Called from the constructor and again by each Parse, so the callbacks are in place even after
// CleanupShaders has set them to null.
void ConnectShaderLookups()
{
    ShaderLang::SetShaderByNameLookup(&LookupForBuild, nullptr);
    ShaderLang::SetMarkShaderBrokenCallback(&MarkBrokenFromPass);
}

// Parses that gave no message, kept by text and renderer: a level change unloads the game's
// shaders and the next level reads the same texts again. Main thread only, as parsing is.
struct KeptParse
{
    std::string text;
    int renderer = 0;
    // Value of the shader globals' generation at the parse. Once the globals have moved on the
    // entry no longer matches and just waits to be pushed out or cleared.
    uint32_t generation = 0;
    std::string name;
    std::unique_ptr<ShaderLang::ParserShader> parsed;
};
constexpr size_t kMostKeptParses = 32;

std::vector<KeptParse>& KeptParses()
{
    // Left to the process's end: the parses are dropped with the shader layer's clean-up.
    static auto* kept = new std::vector<KeptParse>();
    return *kept;
}

// The kept parse of the text, taken out of the list (it goes back when its build is done:
// a build may parse other shaders), or an empty one.
KeptParse TakeKeptParse(const std::string& text, int renderer)
{
    std::vector<KeptParse>& kept = KeptParses();
    // The integers are compared before the text, so the long string comparison runs only for
    // entries of the same renderer and generation.
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].renderer == renderer && kept[i].generation == ShaderLang::GetShaderLangGlobalsGeneration() &&
            kept[i].text == text)
        {
            KeptParse found = std::move(kept[i]);
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            return found;
        }
    return {};
}

// Texts parsed once, by hash: a parse is kept only for a text read a second time (the
// built-in shaders, parsed once at start-up, are not kept).
struct SeenText
{
    uint64_t hash;
    size_t size;
    int renderer;
};
constexpr size_t kMostSeenTexts = 64;

uint64_t TextHash(const std::string& text)
{
    // 64-bit FNV-1a: XOR in the byte, then multiply, wrapping modulo 2^64. The cast matters where
    // char is signed: byte 0xC3 would otherwise be extended to 0xFFFFFFFFFFFFFFC3 and change the
    // hash.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// True when the text was parsed before; else it is remembered.
bool SeenBefore(const std::string& text, int renderer)
{
    static auto* seen = new std::vector<SeenText>();
    const SeenText entry{TextHash(text), text.size(), renderer};
    // A hash is enough here: a false match would merely keep a parse one read early, since
    // TakeKeptParse compares the full text. A hit doesn't move the entry, so a text is forgotten
    // once 64 newer ones have been added.
    for (const SeenText& earlier : *seen)
        if (earlier.hash == entry.hash && earlier.size == entry.size && earlier.renderer == entry.renderer)
            return true;
    if (seen->size() >= kMostSeenTexts)
        seen->erase(seen->begin());
    seen->push_back(entry);
    return false;
}

void KeepParse(KeptParse&& parse)
{
    std::vector<KeptParse>& kept = KeptParses();
    // Using a parse takes it out and keeps it again at the back, so the front entry dropped here
    // is the one unused for longest.
    if (kept.size() >= kMostKeptParses)
        kept.erase(kept.begin());
    kept.push_back(std::move(parse));
}

// Runtime shaders whose shader may leave them to the next shader of the same text: built on
// the main thread, printing nothing, from a text naming no other shader (no fallback,
// dependency or UsePass, whose look-ups load and build other shaders) and not changed
// after their build. Main thread only.
struct KeepableBuild
{
    // Used as a key, not to reach the object. The entry has to go before the runtime shader is
    // deleted, or a later one allocated at the same address would be taken for it.
    const ShaderLang::RuntimeShader* runtime;
    uint64_t hash;
    size_t size;
    int renderer;
    uint32_t generation;
    uint32_t device;
};
constexpr size_t kMostKeepableBuilds = 128;

std::vector<KeepableBuild>& KeepableBuilds()
{
    static auto* keepable = [] {
        auto* list = new std::vector<KeepableBuild>();
        // AddKeepableBuild refuses entries beyond this number, so the vector never grows past its
        // first allocation.
        list->reserve(kMostKeepableBuilds);
        return list;
    }();
    return *keepable;
}

// A destroyed shader's runtime shader with the text and name it was built from: a level
// change destroys the level's shaders and the next level reads the same texts again, and
// the kept one serves it with its programs compiled. At most 32, the oldest deleted first;
// none in address sanitizer builds.
struct KeptBuild
{
    std::string text;
    std::string name;
    int renderer = 0;
    uint32_t generation = 0;
    uint32_t device = 0;
    // Owned by the entry, but as a plain pointer with no destructor behind it: whoever removes an
    // entry must take the pointer over or pass it to DropKeptBuild.
    ShaderLang::RuntimeShader* runtime = nullptr;
};
constexpr size_t kMostKeptBuilds = 32;

std::vector<KeptBuild>& KeptBuilds()
{
    static auto* kept = [] {
        auto* list = new std::vector<KeptBuild>();
        list->reserve(kMostKeptBuilds);
        return list;
    }();
    return *kept;
}

// A kept build's programs belong to the device it was made on: one of a device gone is left
// undeleted (deleting it would delete the new device's objects of the same names).
void DropKeptBuild(KeptBuild& build)
{
    if (build.device == GetGfxDeviceSerial())
        delete build.runtime;
    build.runtime = nullptr;
}

void DropKeptBuilds()
{
    for (KeptBuild& build : KeptBuilds())
        DropKeptBuild(build);
    KeptBuilds().clear();
}

bool NamesOtherShaders(const ShaderLang::ParserShader& parsed)
{
    // Fallback and dependency names belong to the shader as a whole; UsePass is a pass kind, so
    // finding one takes a walk over the passes of each subshader.
    if (!parsed.fallback.empty() || !parsed.dependencies.empty())
        return true;
    for (const auto& subShader : parsed.subShaders)
        for (const auto& pass : subShader->passes)
            if (pass->kind == ShaderLang::ParserPassKind::Use)
                return true;
    return false;
}

void AddKeepableBuild(const ShaderLang::RuntimeShader* runtime, const std::string& text, int renderer)
{
    std::vector<KeepableBuild>& keepable = KeepableBuilds();
    // With the list full the build is not registered, and its runtime shader is simply deleted
    // along with its shader.
    if (!kKeepFreedBlocks || keepable.size() >= kMostKeepableBuilds)
        return;
    // Hash and size stand in for the text, which the shader still holds in m_Script; the
    // destructor moves that string into the KeptBuild.
    keepable.push_back({runtime, TextHash(text), text.size(), renderer, ShaderLang::GetShaderLangGlobalsGeneration(),
                        GetGfxDeviceSerial()});
}

// Takes the runtime shader off the keepable list; whether it was on it, built from this text
// for the current renderer, shader globals and device.
bool TakeKeepableBuild(const ShaderLang::RuntimeShader* runtime, const std::string& text, int renderer)
{
    std::vector<KeepableBuild>& keepable = KeepableBuilds();
    for (size_t i = 0; i < keepable.size(); ++i)
        if (keepable[i].runtime == runtime)
        {
            const KeepableBuild found = keepable[i];
            // Removed even when the checks below fail: the caller then deletes the runtime shader,
            // and its address must not stay on the list.
            keepable.erase(keepable.begin() + static_cast<std::ptrdiff_t>(i));
            return found.renderer == renderer && found.generation == ShaderLang::GetShaderLangGlobalsGeneration() &&
                   found.device == GetGfxDeviceSerial() && found.size == text.size() && found.hash == TextHash(text);
        }
    return false;
}

void ForgetKeepableBuild(const ShaderLang::RuntimeShader* runtime)
{
    std::vector<KeepableBuild>& keepable = KeepableBuilds();
    for (size_t i = 0; i < keepable.size(); ++i)
        if (keepable[i].runtime == runtime)
        {
            keepable.erase(keepable.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// The kept build of the text, taken out of the list, or an empty one.
KeptBuild TakeKeptBuild(const std::string& text, int renderer)
{
    std::vector<KeptBuild>& kept = KeptBuilds();
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].renderer == renderer && kept[i].generation == ShaderLang::GetShaderLangGlobalsGeneration() &&
            kept[i].device == GetGfxDeviceSerial() && kept[i].text == text)
        {
            // The move copies the runtime pointer and leaves it in the old entry as well. Erasing
            // that entry at once makes the returned value the single holder.
            KeptBuild found = std::move(kept[i]);
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            return found;
        }
    return {};
}

void KeepBuild(KeptBuild&& build)
{
    std::vector<KeptBuild>& kept = KeptBuilds();
    if (kept.size() >= kMostKeptBuilds)
    {
        DropKeptBuild(kept.front());
        kept.erase(kept.begin());
    }
    kept.push_back(std::move(build));
}

void ClearAllMaterialDisplayLists()
{
    std::vector<Object*> materials;
    Object::FindAllDerivedObjects(Material::kClassID, &materials, false);
    for (Object* object : materials)
        static_cast<Material*>(object)->ClearDisplayLists();
}
} // namespace

Shader::Shader(MemoryLabel label) : TextAsset(label)
{
    // The default runtime shader is set by GetDefault, so shaders constructed before that, the
    // default one included, prepare the globals here ahead of their first parse.
    if (g_DefaultRuntimeShader == nullptr)
        ShaderLang::InitializeShaderLangGlobals();
    ConnectShaderLookups();
    // Null while the default shader itself is still being loaded.
    m_RuntimeShader = g_DefaultRuntimeShader;
}

Shader::~Shader()
{
    // The keep lists belong to the main thread, so a shader destroyed on another thread doesn't
    // hand its build on.
    if (m_RuntimeShader != nullptr && m_RuntimeShader != g_DefaultRuntimeShader && Thread::CurrentThreadIsMainThread())
    {
        const int renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : 0;
        // Compares the present m_Script with the text hashed at build time, so a build is passed
        // on only under the text it came from. This has to happen before the string is moved out
        // below.
        if (TakeKeepableBuild(m_RuntimeShader, m_Script, renderer))
        {
            KeptBuild build;
            build.text = std::move(m_Script);
            build.name = std::move(m_ShaderName);
            build.renderer = renderer;
            build.generation = ShaderLang::GetShaderLangGlobalsGeneration();
            build.device = GetGfxDeviceSerial();
            build.runtime = m_RuntimeShader;
            // The kept list owns it from here; without the null, DropOwnedRuntimeShader below
            // would delete it.
            m_RuntimeShader = nullptr;
            KeepBuild(std::move(build));
        }
    }
    DropOwnedRuntimeShader();
    if (g_DefaultShader == this)
        g_DefaultShader = nullptr;
    if (g_ClearShader == this)
        g_ClearShader = nullptr;
}

void Shader::DropOwnedRuntimeShader()
{
    if (m_RuntimeShader != nullptr && m_RuntimeShader != g_DefaultRuntimeShader)
    {
        ForgetKeepableBuild(m_RuntimeShader);
        delete m_RuntimeShader;
    }
    // Null afterwards even if it was the default. The caller decides what follows: a new build,
    // the default, or null until the next parse.
    m_RuntimeShader = nullptr;
}

bool Shader::CleanupBeforeUnload()
{
    if (m_RuntimeShader != nullptr && m_RuntimeShader != g_DefaultRuntimeShader)
    {
        // Once its device resources are released the build can't serve another shader with its
        // programs ready, so it comes off the list and the destructor will delete it.
        ForgetKeepableBuild(m_RuntimeShader);
        m_RuntimeShader->ReleaseDeviceResources();
    }
    return true;
}

void Shader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    TextAsset::AwakeFromLoad(mode);
    Parse(m_Script);
    PostParse();
}

void Shader::AwakeFromLoadThreaded()
{
    // No parsing here, as that is main-thread work. The shader is left with a null runtime shader
    // and a flag, and ParseIfNeeded builds it on first use. A shader that already has its own
    // build is untouched.
    if (m_RuntimeShader == g_DefaultRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        m_NeedsParsing = true;
    }
}

bool Shader::SetScript(const std::string& text)
{
    m_Script = text;
    // These point into the runtime shader that Parse is about to drop.
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    Parse(m_Script);
    PostParse();
    return m_RuntimeShader != g_DefaultRuntimeShader;
}

void Shader::ParseIfNeeded()
{
    // A shader read but not yet awoken (another shader of the same file names it while
    // building) has text but no name yet: it is parsed now.
    const bool readNotParsed = m_ShaderName.empty() && !m_Script.empty() && m_RuntimeShader == g_DefaultRuntimeShader;
    if (!m_NeedsParsing && !readNotParsed)
        return;
    // Parse overwrites the global current name. When this runs in the middle of another shader's
    // build, that build still needs its own name afterwards.
    const std::string savedName = ShaderLang::GetCurrentShaderName();
    Parse(m_Script);
    PostParse();
    ShaderLang::SetCurrentShaderName(savedName);
}

// Gets a runtime shader from the cheapest source that has one: a kept build, else a kept parse
// that is built again, else a full parse. If that gives nothing usable, the shader is put on the
// default. Callers must run PostParse next.
void Shader::Parse(const std::string& text)
{
    // Cleared before building: if the build's name lookups lead back to this shader, the flag
    // doesn't start a second parse inside the first.
    m_NeedsParsing = false;
    DropOwnedRuntimeShader();
    ConnectShaderLookups();

    ShaderErrors errors;
    const int renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : 0;
    // Building can look up a shader that is itself unparsed, which enters Parse again. The outer
    // shader is put back after the build so that its remaining lookups use its own dependencies.
    Shader* outerShader = g_ShaderBeingBuilt;
    g_ShaderBeingBuilt = this;
    // For a shader that isn't baked the build's lookups fill this list again through
    // FindShaderByName. A baked list is what those lookups search, so it has to survive.
    if (!m_ShaderIsBaked)
        m_Dependencies.clear();
    std::unique_ptr<ShaderLang::RuntimeShader> built;
    // Whether the build may be left to the next shader of this text when this one goes.
    bool keepable = false;
    const bool onMainThread = Thread::CurrentThreadIsMainThread();
    // Compared with the count after the build to learn whether this thread printed anything
    // meanwhile.
    const unsigned long messagesBefore = ThreadMessageCount();
    KeptBuild kept;
    if (onMainThread && kKeepFreedBlocks)
        kept = TakeKeptBuild(text, renderer);
    KeptParse parse;
    if (kept.runtime != nullptr)
    {
        // The same text built as before: its name, no message, the same runtime shader.
        ShaderLang::SetCurrentShaderName(kept.name);
        // No build runs, so no dependencies are recorded; none are missing, because only texts
        // that name no other shader are kept. Being keepable again, the runtime shader is
        // registered anew at the end.
        built.reset(kept.runtime);
        keepable = true;
    }
    else
    {
        if (onMainThread)
            parse = TakeKeptParse(text, renderer);
        if (parse.parsed)
        {
            // The same text parsed as before: its name, no message, the same records.
            ShaderLang::SetCurrentShaderName(parse.name);
            built = ShaderLang::BuildParsedShader(*parse.parsed, errors);
            keepable = !NamesOtherShaders(*parse.parsed);
            KeepParse(std::move(parse));
        }
        else
        {
            std::unique_ptr<ShaderLang::ParserShader> parsed;
            built = ShaderLang::ParseAndBuildShader(text.data(), text.size(), renderer, errors, parsed);
            // Worked out now, because parsed may be moved into the kept list just below.
            keepable = parsed && !NamesOtherShaders(*parsed);
            // SeenBefore comes last because it also records the text: only a parse that passed the
            // other tests is remembered. The first read records the text, the second keeps its
            // parse, and a third can use that.
            if (parsed && errors.Empty() && onMainThread && SeenBefore(text, renderer))
            {
                parse.text = text;
                parse.renderer = renderer;
                parse.generation = ShaderLang::GetShaderLangGlobalsGeneration();
                parse.name = parsed->name;
                parse.parsed = std::move(parsed);
                KeepParse(std::move(parse));
            }
        }
        // A reused build prints nothing, so one that gave an error or message is built afresh each
        // time and its messages appear for each shader concerned.
        keepable = keepable && onMainThread && errors.Empty() && ThreadMessageCount() == messagesBefore;
    }
    g_ShaderBeingBuilt = outerShader;

    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    m_ShaderName = ShaderLang::GetCurrentShaderName();

    // Applies when the device accepts no programs and the first subshader has nothing left but
    // shadow passes. It then gets the default shader's first pass, so there is something to draw
    // with.
    if (built && !ShaderLang::DeviceAcceptsAnyProgram() && g_DefaultRuntimeShader != nullptr &&
        built->GetSubShaderCount() > 0)
    {
        ShaderLang::SubShader& active = built->GetSubShader(0);
        if (active.m_OnlyShadowPassesLeft && g_DefaultRuntimeShader->GetSubShaderCount() > 0 &&
            g_DefaultRuntimeShader->GetActiveSubShader().GetTotalPassCount() > 0)
        {
            ConsolePrintf("WARNING: Shader ");
            ConsolePrintf("Unsupported: '%s' - Inserting default pass.\n", m_ShaderName.c_str());
            // The runtime shader no longer matches what its text alone produces, so it must not be
            // passed on as the build of that text.
            keepable = false;
            active.InsertDefaultPass(g_DefaultRuntimeShader->GetActiveSubShader().GetPass(0));
        }
    }
    if (!built)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        // May itself be null while the default shader isn't loaded; PostParse accepts that.
        m_RuntimeShader = g_DefaultRuntimeShader;
        return;
    }
    // The empty runtime shader is still held by built and is deleted on return. The message is cut
    // to 255 characters if the name is very long.
    if (built->GetSubShaderCount() == 0)
    {
        ConsolePrintf("ERROR: Shader ");
        ConsolePrintf("%s - Has No SubShaders - Setting to default shader.\n", m_ShaderName.c_str());
        char message[256];
        std::snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ShaderName.c_str());
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "%s", message);
        m_RuntimeShader = g_DefaultRuntimeShader;
        return;
    }
    // Ownership passes to the shader, and registration follows so that the listed address is that
    // of a runtime shader in use.
    m_RuntimeShader = built.release();
    if (keepable)
        AddKeepableBuild(m_RuntimeShader, text, renderer);
}

void Shader::PostParse()
{
    if (m_RuntimeShader == nullptr)
    {
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        return;
    }
    // Runs on whatever Parse left, including the shared default and a reused build, so PostLoad
    // can be run more than once on the same runtime shader.
    m_RuntimeShader->PostLoad();
    // Borrowed pointers: code that drops or replaces the runtime shader has to null both, as the
    // reload and replacement methods do.
    m_ShadowCasterPass = m_RuntimeShader->FindPassWithLightMode(ShaderLang::kLightModeShadowCaster);
    m_ShadowCollectorPass = m_RuntimeShader->FindPassWithLightMode(ShaderLang::kLightModeShadowCollector);
}

bool Shader::IsSupported() const
{
    // A failed parse leaves the shared default in place, so the address alone tells. The loaded
    // default shader therefore answers false about itself.
    return m_RuntimeShader != g_DefaultRuntimeShader;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->m_ActiveSubShaderIndex : 0;
}

ShaderLang::PropertySheet* Shader::MakeProperties() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->CreatePropertySheet() : new ShaderLang::PropertySheet();
}

const ChannelAssigns* Shader::ApplyPass(int subShaderIndex, int passIndex, int32_t key,
                                        const ShaderLang::PropertySheet* sheet)
{
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    ShaderLang::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    // Checked against the total pass count, not m_ValidPassCount, so passes beyond the valid ones
    // can be applied too.
    if (passIndex < 0 || passIndex >= subShader.GetTotalPassCount())
        return nullptr;
    return subShader.GetPass(passIndex)->ApplyPass(key, sheet, this);
}

ShaderLang::Pass* Shader::GetShadowCasterPassToUse(int subShaderIndex) const
{
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const ShaderLang::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    // The subshader's own refusal comes first and also rules out the shader-wide pass. After that
    // its own caster pass is preferred, and with index -1 the one found by PostParse is used,
    // which may be null.
    if (!subShader.m_CastsShadows)
        return nullptr;
    if (subShader.m_ShadowCasterPassIndex != -1)
        return subShader.GetPass(subShader.m_ShadowCasterPassIndex);
    return m_ShadowCasterPass;
}

ShaderLang::Pass* Shader::GetShadowCollectorPassToUse(int subShaderIndex) const
{
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const ShaderLang::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    // Same choice as for casters, except that m_CastsShadows has no say.
    if (subShader.m_ShadowCollectorPassIndex != -1)
        return subShader.GetPass(subShader.m_ShadowCollectorPassIndex);
    return m_ShadowCollectorPass;
}

int Shader::GetSubShaderWithTagValue(int tagID, int valueID) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (int i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
    {
        const auto& tags = m_RuntimeShader->GetSubShader(i).m_Tags;
        auto it = tags.find(tagID);
        // The first matching subshader wins, so their order in the shader matters when several
        // carry the same value.
        if (it != tags.end() && it->second == valueID)
            return i;
    }
    return -1;
}

Shader* Shader::GetDependency(const std::string& name)
{
    if (m_RuntimeShader == nullptr)
        return nullptr;
    const std::string* shaderName = m_RuntimeShader->GetDependencyName(name);
    if (shaderName == nullptr || shaderName->empty())
        return nullptr;
    // Can parse the shader it finds, and adds it to m_Dependencies unless this shader is baked,
    // which is why the method isn't const.
    return ShaderLang::FindShaderByName(*shaderName, m_Dependencies, m_ShaderIsBaked != 0);
}

Shader* Shader::GetDefault()
{
    if (g_DefaultShader != nullptr)
        return g_DefaultShader;
    Object* found = GetBuiltinResourceRegistry().GetResource(kClassID, kDefaultShaderResourceName);
    // A failure isn't remembered, so the next call asks the registry again.
    if (found == nullptr)
        return nullptr;
    g_DefaultShader = static_cast<Shader*>(found);
    // From here the default shader's runtime shader is the shared one: the address checks stop its
    // shader from deleting it or handing it to the kept builds.
    g_DefaultRuntimeShader = g_DefaultShader->m_RuntimeShader;
    ShaderLang::SetDefaultRuntimeShader(g_DefaultRuntimeShader);
    return g_DefaultShader;
}

Shader* Shader::GetClear()
{
    if (g_ClearShader == nullptr)
        g_ClearShader = static_cast<Shader*>(GetBuiltinResourceRegistry().GetResource(kClassID, kClearShaderResourceName));
    return g_ClearShader;
}

ShaderLang::RuntimeShader* Shader::GetDefaultRuntimeShader()
{
    return g_DefaultRuntimeShader;
}

void Shader::MarkBroken(Shader* shader)
{
    // Only queued, since the report comes from a pass belonging to this shader and replacing the
    // runtime shader now could delete that pass while it is running.
    if (shader != nullptr)
        g_BrokenShaders.push_back(shader->GetInstanceID());
}

void Shader::ReplaceBrokenShaders()
{
    if (g_BrokenShaders.empty())
        return;
    for (int32_t instanceID : g_BrokenShaders)
    {
        PPtr<Shader> reference;
        reference.SetInstanceID(instanceID);
        Shader* shader = reference.Get();
        // Also absorbs duplicates: if ID 7 was marked twice, the first entry moves it to the
        // default and the second finds it there.
        if (shader == nullptr || shader->m_RuntimeShader == g_DefaultRuntimeShader)
            continue;
        shader->DropOwnedRuntimeShader();
        shader->m_RuntimeShader = g_DefaultRuntimeShader;
        shader->m_ShadowCasterPass = shader->m_ShadowCollectorPass = nullptr;
    }
    // The swap releases the vector's memory, which clear() would keep.
    std::vector<int32_t>().swap(g_BrokenShaders);
    ClearAllMaterialDisplayLists();
}

void Shader::UnloadAll(std::vector<int32_t>& outShaders)
{
    outShaders.clear();
    Object::FindAllDerivedObjectIDs(kClassID, &outShaders, false);
    for (int32_t instanceID : outShaders)
    {
        PPtr<Shader> reference;
        reference.SetInstanceID(instanceID);
        Shader* shader = reference.Get();
        // Shaders on the default have nothing of their own to drop, but their IDs stay in
        // outShaders, so ReparseAll gives them another try.
        if (shader == nullptr || shader->m_RuntimeShader == g_DefaultRuntimeShader)
            continue;
        shader->DropOwnedRuntimeShader();
        shader->m_ShadowCasterPass = shader->m_ShadowCollectorPass = nullptr;
        // Lets ParseIfNeeded rebuild the shader if a lookup reaches it before ReparseAll does.
        shader->m_NeedsParsing = true;
    }
    // Kept builds hold device objects as well and go with the others. Kept parses stay and can
    // speed up the reparse.
    DropKeptBuilds();
    ClearAllMaterialDisplayLists();
}

void Shader::ReparseAll(const std::vector<int32_t>& shaders)
{
    for (int32_t instanceID : shaders)
    {
        PPtr<Shader> reference;
        reference.SetInstanceID(instanceID);
        Shader* shader = reference.Get();
        // The default shader is left alone because its runtime shader is the one others share and
        // compare against.
        if (shader == nullptr || shader == g_DefaultShader)
            continue;
        shader->Parse(shader->m_Script);
        shader->PostParse();
    }
    std::vector<Object*> materials;
    Object::FindAllDerivedObjects(Material::kClassID, &materials, false);
    for (Object* object : materials)
        static_cast<Material*>(object)->UpdateHashes(3);
}

void Shader::ReloadAll()
{
    std::vector<int32_t> shaders;
    UnloadAll(shaders);
    ReparseAll(shaders);
}

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
    {
        // Written shaders always carry their complete dependency list.
        uint8_t baked = 1;
        // Written from a local, so the member keeps its value. After reading, the flag makes
        // FindShaderByName search the stored list instead of asking the ScriptMapper.
        transfer.Transfer(baked, "m_ShaderIsBaked");
    }
    else
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    // Pads the stream after the one-byte flag.
    transfer.Align();
}

namespace ShaderLang
{
Shader* FindShaderByName(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked)
{
    // Other shaders may be parsed during the search, and each Parse sets the global current name;
    // the build that asked gets its own back.
    const std::string savedName = GetCurrentShaderName();
    Shader* found = nullptr;
    if (baked)
    {
        const char* alias = FindLegacyShaderAlias(name);
        for (const PPtr<Shader>& reference : dependencies)
        {
            Shader* shader = reference.Get();
            if (shader == nullptr)
                continue;
            // A shader's name is known only from its text, so each candidate is parsed before it
            // is compared.
            shader->ParseIfNeeded();
            // Name and alias count equally and the list order decides, unlike ScriptMapper, which
            // tries the exact name over all shaders first.
            if (shader->GetShaderName() == name || (alias != nullptr && shader->GetShaderName() == alias))
            {
                found = shader;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapper())
        found = mapper->FindShader(name);
    SetCurrentShaderName(savedName);
    if (found == nullptr)
        return nullptr;
    found->ParseIfNeeded();
    if (!baked)
    {
        // Keeps the list free of duplicates, so a shader named both as fallback and in a UsePass
        // is recorded once.
        const bool present = std::any_of(dependencies.begin(), dependencies.end(), [found](const PPtr<Shader>& r) {
            return r.GetInstanceID() == found->GetInstanceID();
        });
        if (!present)
            dependencies.emplace_back(found);
    }
    return found;
}
} // namespace ShaderLang

void LoadBuiltinShaders()
{
    // The default comes first so that the clear shader is constructed with a default runtime
    // shader to fall back on.
    Shader::GetDefault();
    Shader::GetClear();
}

void CleanupShaders()
{
    delete g_DefaultRuntimeShader;
    // Without this the default shader's destructor, no longer recognising the shared runtime
    // shader once the global is null, would delete it again.
    if (g_DefaultShader != nullptr)
        g_DefaultShader->m_RuntimeShader = nullptr;
    g_DefaultRuntimeShader = nullptr;
    ShaderLang::SetDefaultRuntimeShader(nullptr);
    ShaderLang::SetShaderByNameLookup(nullptr, nullptr);
    ShaderLang::SetMarkShaderBrokenCallback(nullptr);
    // The lists are emptied before the shader globals they were made under are cleaned up.
    KeptParses().clear();
    DropKeptBuilds();
    KeepableBuilds().clear();
    ShaderLang::CleanupShaderLangGlobals();
}
