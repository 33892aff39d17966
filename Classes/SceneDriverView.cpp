/*
 * Lets an automated driver play the running game: it finds objects by path, turns their positions
 * into touch coordinates, injects input and reads clocks, progress and finds. The object queries
 * go through ShownTransform, which remembers each search until the hierarchy version changes. A
 * view wraps the physics step's callback slot while it lives and puts the old callback back when
 * destroyed. StartAutomatedRun builds the view and driver, StepAutomatedRun is then called once a
 * frame until it returns true, and EndAutomatedRun frees both.
 */
#include "Classes/SceneDriverView.h"

#include "Classes/DriverNames.h"
#include "Classes/PlayerGraphics.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Meshes/TextMesh.h"
#include "Runtime/Platform/ModuleCallbackTable.h"
#include "Runtime/Utilities/Argv.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Time/TimeManager.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/ProgressKeys.h"
#include "game/levels/HideableObject.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelResettables.h"
#include "game/levels/LevelTriggerBase.h"
#include "game/savedata/DataCipher.h"
#include "game/savedata/SaveFile.h"
#include "game/savedata/XmlDataStore.h"
#include "managed/engine/Random.h"
#include "platform/runtime/GCHandle.h"
#include "platform/runtime/Strings.h"
#include "platform/uikit/HeadlessHost.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <cstdlib>
#include <memory>
#include <time.h>
#include <unistd.h>

namespace
{
// The physics step's slot runs through this while a view stands: the main thread's CPU
// seconds in it are counted while the view times the steps.
ModuleCallback g_PhysicsStep = nullptr;
// Grows over all timed steps and is not reset by a new view, so the cost of a span is the
// difference of two readings: 1.25 before and 1.40 after make 0.15 seconds.
double g_PhysicsCpu = 0.0;
bool g_PhysicsTimed = false;

// Counts the calling thread's CPU time, so waiting and other threads' work stay out. 2 seconds and
// 500000000 nanoseconds give 2.5.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Stands in the slot only after the constructor stored a non-null callback, so g_PhysicsStep needs
// no check here.
void TimedPhysicsStep()
{
    if (!g_PhysicsTimed)
    {
        g_PhysicsStep();
        return;
    }
    const double start = ThreadCpuSeconds();
    g_PhysicsStep();
    g_PhysicsCpu += ThreadCpuSeconds() - start;
}

// A path is found by name up to its first "#<index>" segment; from there each "#<index>"
// is that child and each name the child of that name (children of one name, such as
// copies of a prefab, are told apart by index).
Transform* FindShownTransform(std::string_view path)
{
    // For "A/B/#2/C" the marker is 3: "A/B" is searched by name, then the loop takes child 2 and
    // its child "C". Without a marker the whole path is searched by name and the loop does not
    // run.
    const size_t marker = path.find("/#");
    Transform* transform = FindTransformByAbsolutePath(path.substr(0, marker));
    for (size_t at = marker; transform != nullptr && at != std::string_view::npos;)
    {
        const size_t start = at + 1;
        const size_t next = path.find('/', start);
        const std::string_view segment = path.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
        if (!segment.empty() && segment[0] == '#')
        {
            // A bare "#", a number too large for int, trailing characters as in "#2x", a negative
            // index and one past the last child all make the path not found.
            int index = -1;
            const char* first = segment.data() + 1;
            const char* last = segment.data() + segment.size();
            const auto [end, error] = std::from_chars(first, last, index);
            transform = error == std::errc{} && end == last && index >= 0 && index < transform->GetChildrenCount()
                            ? transform->GetChild(index)
                            : nullptr;
        }
        else
            transform = transform->Find(segment);
        at = next;
    }
    // A missing, objectless or inactive target gives the same null, which callers read as not
    // shown.
    if (transform == nullptr)
        return nullptr;
    Zozez::GameObject* object = transform->GetGameObjectPtr();
    return object != nullptr && object->IsActive() ? transform : nullptr;
}

// The deepest enabled on-screen camera that draws the layer.
Camera* CameraForLayer(uint32_t layer)
{
    Camera* best = nullptr;
    for (int32_t id : GetRenderManager().GetOnscreenCameras())
    {
        auto* camera = dynamic_cast<Camera*>(Object::IDToPointer(id));
        // The mask has one bit per layer: layer 5 tests 1 << 5, which is 32. Masking with 31 keeps
        // the shift below the width of the type, beyond which it would be undefined.
        if (camera == nullptr || !camera->GetEnabled() || camera->GetGameObjectPtr() == nullptr ||
            !camera->GetGameObject().IsActive() || (camera->GetCullingMask() & (1U << (layer & 31U))) == 0)
            continue;
        // The strict comparison lets the first camera listed win among those of equal depth.
        if (best == nullptr || camera->GetDepth() > best->GetDepth())
            best = camera;
    }
    return best;
}
} // namespace

SceneDriverView::SceneDriverView(UIKit::HeadlessHost& host) : m_Host(host)
{
    ModuleCallback& slot = GetModuleCallbackTable().slots[kModulePhysicsFixedStep];
    // An empty slot stays empty. A slot already wrapped by another view is left as it is, for
    // storing the wrapper as g_PhysicsStep would make it call itself without end.
    if (slot != nullptr && slot != &TimedPhysicsStep)
    {
        g_PhysicsStep = slot;
        slot = &TimedPhysicsStep;
    }
}

SceneDriverView::~SceneDriverView()
{
    ModuleCallback& slot = GetModuleCallbackTable().slots[kModulePhysicsFixedStep];
    // Puts the old callback back only if the wrapper still stands there, so a callback set by
    // someone else meanwhile is kept.
    if (slot == &TimedPhysicsStep)
        slot = g_PhysicsStep;
    g_PhysicsTimed = false;
    Managed::FreeGCHandle(m_Progress);
}

Transform* SceneDriverView::ShownTransform(const std::string& path)
{
    // A search walks every active object: each path is searched once while the hierarchy
    // stands (a big level has thousands of objects, and the driver looks every frame).
    const uint64_t version = Zozez::GetHierarchyVersion();
    Found* slot = nullptr;
    for (Found& entry : m_Found)
    {
        // The first outdated slot is noted for reuse, but the loop goes on, as a current entry for
        // this path may come later in the list.
        if (entry.version != version)
        {
            if (slot == nullptr)
                slot = &entry;
        }
        else if (entry.path == path)
        {
            // The id is resolved anew on each hit instead of keeping a pointer that could outlive
            // its object. An id of 0 is a remembered miss, so a path that is not there costs no
            // second search in the same version.
            const int32_t id = entry.instanceID;
            return id != 0 ? dynamic_cast<Transform*>(Object::IDToPointer(id)) : nullptr;
        }
    }
    Transform* transform = FindShownTransform(path);
    if (slot == nullptr)
        slot = &m_Found.emplace_back();
    slot->path.assign(path);
    slot->version = version;
    slot->instanceID = transform != nullptr ? transform->GetInstanceID() : 0;
    return transform;
}

bool SceneDriverView::Locate(const std::string& path, float& x, float& y)
{
    return LocateOffset(path, 0.0F, 0.0F, x, y);
}

// The offset is in world units, added before the projection. The result is in pixels from the top
// left. When there is no shown object, no camera or no valid projection, x and y stay unchanged.
bool SceneDriverView::LocateOffset(const std::string& path, float dx, float dy, float& x, float& y)
{
    Transform* transform = ShownTransform(path);
    if (transform == nullptr)
        return false;
    Camera* camera = CameraForLayer(transform->GetGameObject().GetLayer());
    if (camera == nullptr)
        return false;
    const Vector3f world = transform->GetPosition() + Vector3f(dx, dy, 0.0F);
    bool ok = false;
    const Vector3f screen = camera->WorldToScreenPoint(world, &ok);
    if (!ok)
        return false;
    // A scale that is not positive counts as 1. A 480 by 320 screen at scale 2 is 960 by 640
    // pixels.
    const float scale = m_Host.GetScreenScale() > 0.0F ? m_Host.GetScreenScale() : 1.0F;
    const float width = m_Host.GetScreenSize().width * scale;
    const float height = m_Host.GetScreenSize().height * scale;
    x = screen.x;
    // The camera measures y from the bottom, touches from the top: with a height of 640, 100
    // becomes 540.
    y = height - screen.y;
    // The far edges are outside: at width 960, x = 960 is off screen. The coordinates are already
    // written when this returns false.
    return x >= 0.0F && y >= 0.0F && x < width && y < height;
}

bool SceneDriverView::IsShown(const std::string& path)
{
    return ShownTransform(path) != nullptr;
}

// The path must not refer to a string inside children, since those are overwritten while it is
// still being read.
void SceneDriverView::ShownChildren(const std::string& path, std::vector<std::string>& children)
{
    // The paths are written over the list's strings, which keep their room.
    size_t count = 0;
    Transform* transform = ShownTransform(path);
    for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
    {
        // Inactive children are skipped but still counted in the index, so each path leads back to
        // the same child: if child 1 of three is inactive, "A" yields "A/#0" and "A/#2".
        Transform* child = transform->GetChild(i);
        if (child == nullptr || child->GetGameObjectPtr() == nullptr || !child->GetGameObject().IsActive())
            continue;
        if (count == children.size())
            children.emplace_back();
        char index[16];
        const int length = std::snprintf(index, sizeof(index), "/#%d", i);
        children[count++].assign(path).append(index, static_cast<size_t>(length));
    }
    // Drops what a longer earlier list left behind; with nothing shown at the path the list ends
    // up empty.
    children.resize(count);
}

double SceneDriverView::GameTime()
{
    return GetTimeManager().GetCurTime();
}

double SceneDriverView::PhysicsTime()
{
    return GetTimeManager().GetFixedTime().curFrameTime;
}

double SceneDriverView::PhysicsStep()
{
    return GetTimeManager().GetFixedDeltaTime();
}

double SceneDriverView::PhysicsCpuSeconds()
{
    return g_PhysicsCpu;
}

// Switching off pauses the count and keeps the total. The flag is shared by all views.
void SceneDriverView::TimePhysics(bool timed)
{
    g_PhysicsTimed = timed;
}

double SceneDriverView::ClockTime()
{
    return m_Host.Now();
}

// Takes pixels, as Locate returns them, and hands the host points: 300 at scale 2 becomes 150. The
// phase must be a valid UIKit::TouchPhase number, for the cast does not check it.
void SceneDriverView::Touch(int phase, float x, float y)
{
    const float scale = m_Host.GetScreenScale() > 0.0F ? m_Host.GetScreenScale() : 1.0F;
    m_Host.InjectTouch(static_cast<UIKit::TouchPhase>(phase), 1, UIKit::Point{x / scale, y / scale});
}

void SceneDriverView::Key(int code, bool down)
{
    // The host keeps the name until it delivers the event.
    static std::map<int, std::string> names;
    // Map nodes do not move when others are added and no entry is erased, so a name handed to the
    // host stays valid. A code with an empty name is remembered too and injects nothing.
    auto found = names.find(code);
    if (found == names.end())
        found = names.emplace(code, KeyToString(code)).first;
    if (!found->second.empty())
        m_Host.InjectKeyState(found->second.c_str(), down);
}

void SceneDriverView::Screenshot(const std::string& name)
{
    RequestNamedScreenshot(name);
}

void SceneDriverView::Print(const std::string& line)
{
    // The line goes in as an argument, not as the format, so percent signs in it print as they
    // are.
    ConsolePrintf("%s\n", line.c_str());
}

int SceneDriverView::SavedStars(const std::string& level)
{
    // Read as the game saved it, touching nothing: setting a damaged store aside is the
    // game's call to make, and a full disk has no room for a copy.
    if (!m_ProgressRead)
    {
        // Set before the attempt, so a failed read is not repeated. Stars the game saves after the
        // first call do not show up here.
        m_ProgressRead = true;
        const std::string path = SaveFile::InFolder(GetPersistentDataPath(), ProgressKeys::kFileName);
        XmlDataStore* store = XmlDataStore::New(Managed::NewString(path.c_str()), true,
                                                DataCipher::GetPassword(CipherPassword::Progress));
        // The handle keeps the store from being collected between calls; the destructor frees it.
        // A file that does not exist is plain lack of progress and prints nothing.
        if (store->LoadReadOnly())
            m_Progress = Managed::NewGCHandle(store);
        else if (access(path.c_str(), F_OK) == 0)
            ConsolePrintf("automated: the saved progress cannot be read; it counts as none\n");
    }
    auto* store = static_cast<XmlDataStore*>(Managed::GetGCHandleTarget(m_Progress));
    if (store == nullptr)
        return 0;
    // A value that cannot be read counts as no stars instead of ending the run; a level without an
    // entry gives 0 as well.
    try
    {
        return store->GetInt(Managed::NewString((level + ProgressKeys::kCountSuffix).c_str()), 0);
    }
    catch (...)
    {
        return 0;
    }
}

// Returns false and leaves text alone when the object is not shown or has no TextMesh.
bool SceneDriverView::ShownText(const std::string& path, std::string& text)
{
    Transform* transform = ShownTransform(path);
    auto* mesh = transform != nullptr ? transform->GetGameObject().QueryComponent<TextMesh>() : nullptr;
    if (mesh == nullptr)
        return false;
    text = mesh->GetText();
    return true;
}

// Positions in this list are not child indices, since inactive children leave no gap, and names
// may repeat. ShownChildren gives paths that can be searched again.
std::vector<std::string> SceneDriverView::ShownChildNames(const std::string& path)
{
    std::vector<std::string> names;
    Transform* transform = ShownTransform(path);
    for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr && child->GetGameObject().IsActive())
            names.push_back(child->GetGameObject().GetName());
    }
    return names;
}

// Needs no camera, so unlike Locate it also answers for an active object that is off screen.
bool SceneDriverView::WorldPosition(const std::string& path, float& x, float& y)
{
    Transform* transform = ShownTransform(path);
    if (transform == nullptr)
        return false;
    const Vector3f at = transform->GetPosition();
    x = at.x;
    y = at.y;
    return true;
}

// Reseeds the same generator that StartAutomatedRun seeds, replacing the sequence begun there.
void SceneDriverView::SeedRandom(int seed)
{
    ZozezEngine::Random::set_seed(seed);
}

bool SceneDriverView::LevelTime(double& seconds)
{
    auto* level = Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
    // A managed reference to a destroyed engine object can be non-null, hence IsAlive instead of a
    // null check. Without a level, seconds is left alone.
    if (!ZozezEngine::IsAlive(level))
        return false;
    seconds = level->get_ElapsedTime();
    return true;
}

LastingFinds SceneDriverView::LastingFindsSoFar()
{
    LastingFinds finds;
    finds.secretBoxes = GameProgress::GetBoxTally() + GameProgress::GetBoxTallyB();
    // The level's name comes from the GameFlow instance; without one, boxes keeps its initial
    // value.
    if (GameFlow::get_IsInstantiated())
        finds.boxes = GameProgress::GetNamedCount(GameFlow::get_Instance()->get_CurrentLevelName());
    finds.collectibles = GameProgress::GetItemTotal();
    // A taken pickup stays hidden unless it is, or sits under, an object the level's reset
    // replaces with a fresh copy.
    auto* pickups = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<HideableObject>());
    for (int32_t i = 0; pickups != nullptr && i < pickups->m_Length; ++i)
    {
        auto* pickup = Managed::As<HideableObject>((*pickups)[i]);
        // Both parent checks must fail for a pickup to count: of three collected ones, with one
        // under a ResettableObject, two are counted.
        if (ZozezEngine::IsAlive(pickup) && pickup->get_IsCollected() &&
            !ZozezEngine::IsAlive(pickup->GetComponentInParent<ResettableObject>()) &&
            !ZozezEngine::IsAlive(pickup->GetComponentInParent<LevelTriggerBase>()))
            ++finds.pickups;
    }
    return finds;
}

struct AutomatedRun
{
    // The driver holds a reference to the view, so the view is declared first: members are
    // destroyed in reverse order and the driver goes before it.
    std::unique_ptr<SceneDriverView> view;
    std::unique_ptr<EpisodeDriver> driver;
};

// Batch mode is required as well; -level and -build without it give false.
bool BuildsRequested()
{
    return IsBatchmode() && HasArg(kArgLevel) && (HasArg(kArgBuild) || IsAutomated());
}

bool DataHoldsEpisode()
{
    // Builds come from a file of their own, so the episode file need not exist.
    if (BuildsRequested())
        return true;
    const std::string file = GetStreamingAssetsPath() + "/" + DriverNames::kSolutionFolder + "/" + DriverNames::kEpisodeFile;
    return access(file.c_str(), F_OK) == 0;
}

AutomatedRun* StartAutomatedRun(UIKit::HeadlessHost& host, bool fromAnyScreen, const std::string& buildFile)
{
    std::vector<EpisodeSolution> episodes;
    std::string error;
    const bool builds = BuildsRequested();
    const std::string folder = GetStreamingAssetsPath() + "/" + DriverNames::kSolutionFolder;
    if (builds)
    {
        // The episode's time budget and screen wait hold for the builds too.
        episodes.emplace_back();
        std::vector<EpisodeSolution> shipped;
        std::string ignored;
        // A failure here is ignored on purpose: the builds then run with the default time budget
        // and screen wait.
        if (LoadEpisodeSolutions(folder, shipped, ignored) && !shipped.empty())
        {
            episodes[0].timeBudget = shipped[0].timeBudget;
            episodes[0].screenWait = shipped[0].screenWait;
        }
        // Without -build the level's own solution is played.
        const std::string level = GetFirstValueForArg(kArgLevel);
        // A given build file wins. Otherwise the name is made from the level: for "L3" it is the
        // solution folder, "/L3" and the record suffix.
        const std::string file = !buildFile.empty() ? buildFile : folder + "/" + level + DriverNames::kRecordSuffix;
        if (!LoadLevelBuilds(level, file, episodes[0].levels, error))
        {
            ConsolePrintf("automated: the builds cannot be read: %s\n", error.c_str());
            return nullptr;
        }
    }
    else if (!LoadEpisodeSolutions(folder, episodes, error))
    {
        ConsolePrintf("automated: the episode's solutions cannot be read: %s\n", error.c_str());
        return nullptr;
    }
    // The scripts' generator starts from the clock's second; a fixed seed makes two runs of
    // the same data draw the same frames (an engine's shake, for one).
    constexpr int32_t kAutomatedSeed = 1;
    ZozezEngine::Random::set_seed(kAutomatedSeed);
    // The caller owns the run and releases it with EndAutomatedRun. The failing returns above come
    // before the allocation, so they leave nothing to free.
    auto* run = new AutomatedRun;
    run->view = std::make_unique<SceneDriverView>(host);
    // A builds run takes the single entry made above, an episode run the whole list.
    run->driver = builds ? std::make_unique<EpisodeDriver>(std::move(episodes[0]), *run->view, DriverMode::kBuilds)
                         : std::make_unique<EpisodeDriver>(std::move(episodes), *run->view);
    if (fromAnyScreen)
        run->driver->StartFromAnyScreen();
    return run;
}

// The status is written only when this returns true, so the caller must not read it earlier.
bool StepAutomatedRun(AutomatedRun& run, int& status)
{
    run.driver->Step();
    if (!run.driver->IsFinished())
        return false;
    status = run.driver->ExitStatus();
    return true;
}

// Destroying the view also restores the physics callback and frees the progress handle. A null run
// is accepted.
void EndAutomatedRun(AutomatedRun* run)
{
    delete run;
}
