#include "Classes/EpisodeDriver.h"

#include "Classes/DriverNames.h"
#include "Classes/PlayerAllocations.h"
#include "game/screens/TimeTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

#include <time.h>

namespace
{
// The result screen's paths the driver looks at every frame it waits there, made once.
struct ResultPaths
{
    std::string bar;
    std::string barSelect[DriverNames::kBarLayouts];
    std::string popupButtons[std::size(DriverNames::kPopupButtons)];
    std::string specialPanels[std::size(DriverNames::kSpecialPanels)];
    std::string stars[3];
};

const ResultPaths& Paths()
{
    static const ResultPaths paths = [] {
        ResultPaths made;
        made.bar = std::string(DriverNames::kResultScreen) + "/" + DriverNames::kButtonBar;
        for (int layout = 0; layout < DriverNames::kBarLayouts; ++layout)
            made.barSelect[layout] = made.bar + "/" + DriverNames::kBarLayoutPrefix + std::to_string(layout) + "/" +
                                     DriverNames::kSelectButton;
        for (size_t i = 0; i < std::size(DriverNames::kPopupButtons); ++i)
            made.popupButtons[i] = std::string(DriverNames::kUnlockPopup) + "/" + DriverNames::kPopupButtons[i];
        for (size_t i = 0; i < std::size(DriverNames::kSpecialPanels); ++i)
            made.specialPanels[i] = std::string(DriverNames::kUnlockPopup) + "/" + DriverNames::kSpecialPanels[i];
        for (int i = 0; i < 3; ++i)
            made.stars[i] = std::string(DriverNames::kResultScreen) + "/Panel/" + DriverNames::kStarPrefix +
                            std::to_string(i + 1);
        return made;
    }();
    return paths;
}

constexpr int kIdle = -1;
constexpr int kBegan = 0;
constexpr int kMoved = 1;
constexpr int kEnded = 3;
constexpr int kBackDown = -2;
constexpr int kBackUp = -3;
// A dragged part first leaves the tray upwards, as a finger does, then crosses to its cell.
constexpr float kLiftPixels = 60.0F;
// A sideways drag of the tray: its moves, the frames it rests before the finger lifts (longer
// than the tray's 0.1 s of speed samples, so it stops where it is let go), how far left of
// the clear edge it takes hold, and how many such drags one part may take.
constexpr int kScrollSteps = 8;
constexpr int kScrollRestFrames = 12;
constexpr float kScrollGrip = 20.0F;
constexpr int kTrayScrollLimit = 4;
// Looks in a row at one place (within half a pixel) that make an object settled.
constexpr int kSettledLooks = 4;
// Seconds of a run before its picture is taken.
constexpr double kRunShotSeconds = 1.5;
// Clock seconds between two steps on the way back: a screen slides in or loads meanwhile.
constexpr double kWayBackPause = 2.0;
// A time of the run's play (a press due, a finger's lead before it, the budget) is reached
// once the run's physics time is within this of it. That time is the difference of two
// readings of a clock that sums float steps, off in its last bits by where in the process's
// clock the run began: without the slack a build would play otherwise after others in a
// list than alone. (The run's picture keeps its plain comparison: the pictures of the
// episodes stay as they are, and one of a build in a list may fall a frame apart.)
constexpr double kDueSlack = 1e-4;
// The finger goes down on a control this long before its press is due, or two frames' worth
// of physics time when frames are longer: it must be down a frame before it comes up.
constexpr double kPressLead = 0.1;
// Frames the play tap's release waits at most for a frame on a physics step.
constexpr int kAlignFrames = 12;
// Builds mode: a pilot that moved less than this (world units) for that many seconds of the
// run after its last press has stopped short of the goal.
constexpr float kStillDistance = 0.5F;
constexpr double kStillSeconds = 3.0;
// The seed of the scripts' random numbers at each build's play tap: a build plays alike
// wherever it comes in a list.
constexpr int kRunSeed = 1;

double ClockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::string Formatted(const char* format, const std::string& level)
{
    char name[160];
    std::snprintf(name, sizeof(name), format, level.c_str());
    return name;
}
} // namespace

EpisodeDriver::EpisodeDriver(EpisodeSolution episode, DriverView& view)
    : EpisodeDriver(std::vector<EpisodeSolution>{std::move(episode)}, view)
{
}

EpisodeDriver::EpisodeDriver(std::vector<EpisodeSolution> episodes, DriverView& view)
    : m_Episodes(std::move(episodes)), m_View(view)
{
    if (m_Episodes.empty())
        m_Episodes.emplace_back();
    m_PressLine.reserve(kPressLineSize);
}

EpisodeDriver::EpisodeDriver(EpisodeSolution builds, DriverView& view, DriverMode mode)
    : EpisodeDriver(std::move(builds), view)
{
    m_Mode = mode;
}

std::string EpisodeDriver::LevelLine(const std::string& level, bool completed, double seconds, int stars,
                                     const std::string& build, const std::string& found)
{
    char line[320];
    std::snprintf(line, sizeof(line), "level=%s%s%s outcome=%s time=%.2f stars=%d", level.c_str(),
                  build.empty() ? "" : " build=", build.c_str(), completed ? "completed" : "failed", seconds,
                  std::clamp(stars, 0, 3));
    return found.empty() ? std::string(line) : line + (" found=" + found);
}

std::string EpisodeDriver::FoundKinds(const LastingFinds& before, const LastingFinds& after)
{
    const std::pair<const char*, bool> kinds[] = {{"secret", after.secretBoxes > before.secretBoxes},
                                                  {"box", after.boxes > before.boxes},
                                                  {"collectible", after.collectibles > before.collectibles},
                                                  {"pickup", after.pickups > before.pickups}};
    std::string text;
    for (const auto& [name, grew] : kinds)
        if (grew)
            text += (text.empty() ? "" : ",") + std::string(name);
    return text;
}

double EpisodeDriver::ShownHundredths(double seconds)
{
    // As the level's time display shows a time.
    int32_t whole = 0;
    int32_t hundredths = 0;
    TimeTexts::Split(std::min(float(seconds), TimeTexts::kShownCap), whole, hundredths);
    return double(whole) + double(hundredths) / 100.0;
}

void EpisodeDriver::Enter(Phase phase)
{
    m_Phase = phase;
    m_WaitStart = -1.0;
}

bool EpisodeDriver::WaitedTooLong(const char* what)
{
    const double now = m_View.ClockTime();
    if (m_WaitStart < 0.0)
        m_WaitStart = now;
    if (now - m_WaitStart <= Episode().screenWait)
        return false;
    Fail(std::string(what) + " did not show");
    return true;
}

void EpisodeDriver::Tap(float x, float y)
{
    // The idle frame first lets a screenshot asked for now show the screen before the touch.
    m_Gesture.push_back({kIdle, x, y});
    m_Gesture.push_back({kBegan, x, y});
    m_Gesture.push_back({kIdle, x, y});
    m_Gesture.push_back({kEnded, x, y});
    m_Gesture.push_back({kIdle, x, y});
}

bool EpisodeDriver::TapShown(const std::string& path)
{
    float x = 0.0F;
    float y = 0.0F;
    if (!m_View.Locate(path, x, y))
        return false;
    Tap(x, y);
    return true;
}

void EpisodeDriver::Drag(float x0, float y0, float x1, float y1)
{
    m_Gesture.push_back({kIdle, x0, y0});
    m_Gesture.push_back({kBegan, x0, y0});
    m_Gesture.push_back({kIdle, x0, y0});
    m_Gesture.push_back({kMoved, x0, y0 - kLiftPixels});
    m_Gesture.push_back({kIdle, x0, y0 - kLiftPixels});
    m_Gesture.push_back({kMoved, (x0 + x1) * 0.5F, (y0 - kLiftPixels + y1) * 0.5F});
    m_Gesture.push_back({kMoved, x1, y1});
    m_Gesture.push_back({kIdle, x1, y1});
    m_Gesture.push_back({kEnded, x1, y1});
    m_Gesture.push_back({kIdle, x1, y1});
}

bool EpisodeDriver::Settled(const std::string& path, float& x, float& y)
{
    if (!m_View.Locate(path, x, y))
    {
        if (m_SettlingPath == path)
            m_SettledLooks = 0;
        return false;
    }
    if (m_SettlingPath != path || std::fabs(x - m_SettlingX) > 0.5F || std::fabs(y - m_SettlingY) > 0.5F)
    {
        m_SettlingPath = path;
        m_SettlingX = x;
        m_SettlingY = y;
        m_SettledLooks = 1;
        return false;
    }
    return ++m_SettledLooks >= kSettledLooks;
}

bool EpisodeDriver::TrayReady()
{
    float x = 0.0F;
    float y = 0.0F;
    // The grid's cells are found from the start point: the camera must rest on it first.
    if (!m_View.IsShown(DriverNames::kHudPlay) || !Settled(DriverNames::kStartPoint, x, y))
        return false;
    TrayOrder(Current(), m_TrayOrder);
    m_View.ShownChildren(DriverNames::kTray, m_TraySlots);
    std::vector<std::pair<float, std::string>>& buttons = m_TrayPlaces;
    size_t count = 0;
    for (const std::string& child : m_TraySlots)
        if (m_View.Locate(child, x, y))
        {
            if (count == buttons.size())
                buttons.emplace_back();
            buttons[count].first = x;
            buttons[count++].second.assign(child);
        }
    if (count < m_TrayOrder.size())
        return false;
    // Left to right, equal places in hierarchy order (an insertion sort: no buffer).
    for (size_t i = 1; i < count; ++i)
        for (size_t j = i; j > 0 && buttons[j].first < buttons[j - 1].first; --j)
            std::swap(buttons[j], buttons[j - 1]);
    m_TrayButtons.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_TrayButtons[i].assign(buttons[i].second);
    return true;
}

bool EpisodeDriver::ScrollTrayBack()
{
    // A tray the last build left scrolled has its first slots off the screen on the left: a
    // player drags it back to the right before picking the first part.
    if (m_TrayScrolls >= kTrayScrollLimit || m_View.IsShown(DriverNames::kResultScreen) ||
        !m_View.IsShown(DriverNames::kHudPlay))
        return false;
    std::vector<std::string>& slots = m_TraySlots;
    m_View.ShownChildren(DriverNames::kTray, slots);
    TrayOrder(Current(), m_TrayOrder);
    if (slots.size() < m_TrayOrder.size())
        return false;
    float x = 0.0F;
    float y = 0.0F;
    const bool allOnScreen =
        std::all_of(slots.begin(), slots.end(), [&](const std::string& slot) { return m_View.Locate(slot, x, y); });
    if (allOnScreen || !m_View.LocateOffset(DriverNames::kTrayEnd, -DriverNames::kTrayEndClearance, 0.0F, x, y))
        return false;
    ++m_TrayScrolls;
    ScrollTray(2.0F * kScrollGrip, y, x * 0.6F);
    return true;
}

void EpisodeDriver::ScrollTray(float x, float y, float dx)
{
    m_Gesture.push_back({kIdle, x, y});
    m_Gesture.push_back({kBegan, x, y});
    m_Gesture.push_back({kIdle, x, y});
    for (int step = 1; step <= kScrollSteps; ++step)
        m_Gesture.push_back({kMoved, x + dx * float(step) / float(kScrollSteps), y});
    for (int rest = 0; rest < kScrollRestFrames; ++rest)
        m_Gesture.push_back({kIdle, x + dx, y});
    m_Gesture.push_back({kEnded, x + dx, y});
    m_Gesture.push_back({kIdle, x + dx, y});
}

void EpisodeDriver::PlaceNextPart()
{
    const SolutionPart& part = Current().parts[m_NextPart];
    TrayOrder(Current(), m_TrayOrder);
    const std::vector<int>& order = m_TrayOrder;
    const size_t slot = size_t(std::find(order.begin(), order.end(), part.partType) - order.begin());
    float x0 = 0.0F;
    float y0 = 0.0F;
    float x1 = 0.0F;
    float y1 = 0.0F;
    const bool onScreen = slot < m_TrayButtons.size() && m_View.Locate(m_TrayButtons[slot], x0, y0);
    float clearX = 0.0F;
    float clearY = 0.0F;
    const bool plate = m_View.LocateOffset(DriverNames::kTrayEnd, -DriverNames::kTrayEndClearance, 0.0F, clearX, clearY);
    // A slot under the end plate is scrolled left until it is clear; one scrolled out of the
    // screen on the left comes back by a drag to the right.
    if (plate && slot < m_TrayButtons.size() && (!onScreen || x0 > clearX) && m_TrayScrolls < kTrayScrollLimit)
    {
        ++m_TrayScrolls;
        if (onScreen)
            ScrollTray(clearX - kScrollGrip, clearY, clearX - x0 - kScrollGrip);
        else
            ScrollTray(2.0F * kScrollGrip, clearY, clearX * 0.6F);
        return;
    }
    if (!onScreen || !m_View.LocateOffset(DriverNames::kStartPoint, float(part.x), float(part.y), x1, y1))
    {
        Fail("the tray button of part type " + std::to_string(part.partType) + " or its grid cell");
        return;
    }
    m_TrayScrolls = 0;
    // The parts' own draws while the build stands (a pilot's blinks) decide where the run's
    // draws start: they begin alike too, from the first part on.
    if (m_NextPart == 0)
        m_View.SeedRandom(kRunSeed);
    Drag(x0, y0, x1, y1);
    for (int turn = 0; turn < part.taps; ++turn)
        Tap(x1, y1);
    ++m_NextPart;
}

bool EpisodeDriver::NextFrameOnStep(double gameTime, double lastGameTime)
{
    const double step = m_View.PhysicsStep();
    const double frame = gameTime - lastGameTime;
    if (step <= 0.0 || frame <= 0.0)
        return true;
    const double phase = std::fmod(gameTime + frame - m_View.PhysicsTime(), step);
    return phase < kDueSlack || phase > step - kDueSlack;
}

void EpisodeDriver::BeginRun()
{
    // The driver's own copy of the presses is made before the run's counters start.
    m_NextPress = 0;
    m_Presses = Current().presses;
    m_RunStart = m_View.PhysicsTime();
    m_RunTime = 0.0;
    m_LastRunTime = 0.0;
    m_RunCpuStart = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    m_RunWallStart = ClockSeconds(CLOCK_MONOTONIC);
    m_View.TimePhysics(true);
    m_RunPhysicsCpuStart = m_View.PhysicsCpuSeconds();
    if (const PlayerAllocationCounter counter = GetPlayerAllocationCounter())
    {
        m_RunAllocationsStart = counter();
        m_FrameAllocationsStart = m_RunAllocationsStart;
        m_FrameObjectStamp = PlayerObjectStamp();
        if (const PlayerRunListener listener = GetPlayerRunListener())
            listener(PlayerRunEvent::kStarted);
    }
    m_StillSince = -1.0;
    m_FingerDown = false;
    m_Landing = false;
    m_RunShot = false;
    m_GoalShot = false;
    // What is left of the play tap are idle frames: the run's presses may start now.
    while (!m_Gesture.empty() && m_Gesture.front().phase == kIdle)
        m_Gesture.pop_front();
    Enter(Phase::kRun);
}

bool EpisodeDriver::ExpandWildcard()
{
    const SolutionPress wildcard = m_Presses[m_NextPress];
    std::vector<SolutionPress> presses;
    const std::string prefix = DriverNames::kControlPrefix;
    for (const std::string& name : m_View.ShownChildNames(DriverNames::kControlPanel))
    {
        int category = 0;
        int facing = 0;
        if (name.rfind(prefix, 0) != 0 ||
            std::sscanf(name.c_str() + prefix.size(), "%d/%d", &category, &facing) != 2)
            continue;
        if ((wildcard.category < 0 || wildcard.category == category) && (wildcard.facing < 0 || wildcard.facing == facing))
            presses.push_back({wildcard.time, category, facing});
    }
    m_Presses.erase(m_Presses.begin() + std::ptrdiff_t(m_NextPress));
    m_Presses.insert(m_Presses.begin() + std::ptrdiff_t(m_NextPress), presses.begin(), presses.end());
    return !presses.empty();
}

void EpisodeDriver::StepPress(double runTime, double advance)
{
    const double lead = std::max(kPressLead, 2.0 * advance);
    // A wildcard due presses every control it names that shows; naming none, it is dropped.
    while (!m_FingerDown && m_NextPress < m_Presses.size() &&
           (m_Presses[m_NextPress].category < 0 || m_Presses[m_NextPress].facing < 0) &&
           double(m_Presses[m_NextPress].time) <= runTime + lead + kDueSlack)
        ExpandWildcard();
    if (m_NextPress >= m_Presses.size())
        return;
    const SolutionPress& press = m_Presses[m_NextPress];
    if (m_FingerDown)
    {
        if (double(press.time) > runTime + kDueSlack)
            return;
        m_View.Touch(kEnded, m_DownX, m_DownY);
        m_FingerDown = false;
        m_Landing = true;
        m_LandingPress = m_NextPress++;
        return;
    }
    // A control not shown yet is pressed as soon as it shows.
    float x = 0.0F;
    float y = 0.0F;
    if (press.category < 0 || press.facing < 0 || double(press.time) > runTime + lead + kDueSlack ||
        !m_View.Locate(DriverNames::kControlPrefix + std::to_string(press.category) + "/" + std::to_string(press.facing),
                       x, y))
        return;
    m_View.Touch(kBegan, x, y);
    m_FingerDown = true;
    m_DownX = x;
    m_DownY = y;
}

void EpisodeDriver::FindWayBack()
{
    if (WaitedTooLong("the way back to the group selection"))
        return;
    // Each look waits for the screen to change first; so does the first: the script's last
    // touches may still be opening a screen (the one it leaves still shows meanwhile).
    const double now = m_View.ClockTime();
    if (m_WayBackTry < 0.0)
        m_WayBackTry = now;
    if (now - m_WayBackTry < kWayBackPause)
        return;
    m_WayBackTry = now;
    float x = 0.0F;
    float y = 0.0F;
    if (m_View.Locate(DriverNames::kGroupButtonPrefix + std::to_string(Episode().groupButton), x, y))
    {
        m_View.Print("automated: back at the group selection");
        Enter(Phase::kGroups);
        return;
    }
    // The title's quit question is answered "stay" before anything under it; then the title's
    // play button, the level selection's back button, the pause menu's leave button, the
    // result screen's selection button; any other screen gets the back key (a dialog closes,
    // a level opens its pause menu).
    if (TapShown(DriverNames::kTitleQuitStay) || TapShown(DriverNames::kTitlePlay) ||
        TapShown(DriverNames::kSelectionBack) || TapShown(DriverNames::kPauseLeave))
        return;
    for (const std::string& select : Paths().barSelect)
        if (TapShown(select))
            return;
    m_Gesture.push_back({kBackDown, 0.0F, 0.0F});
    m_Gesture.push_back({kIdle, 0.0F, 0.0F});
    m_Gesture.push_back({kBackUp, 0.0F, 0.0F});
}

void EpisodeDriver::Fail(const std::string& why)
{
    m_View.Print("automated: " + why + " (" + [this]
                 {
                     switch (m_Phase)
                     {
                     case Phase::kTitle: return std::string("title");
                     case Phase::kGroups: return std::string("group selection");
                     case Phase::kSelection: return std::string("level selection");
                     case Phase::kWayBack: return std::string("after the touch script");
                     default: return "level " + Current().level;
                     }
                 }() + ")");
    const bool inLevel = m_Phase != Phase::kProgress && m_Phase != Phase::kTitle && m_Phase != Phase::kGroups &&
                         m_Phase != Phase::kSelection &&
                         m_Phase != Phase::kWayBack;
    if (inLevel)
    {
        m_LinePending = false;
        FinishLevel(false, 0);
    }
    Finish();
}

void EpisodeDriver::FinishPendingLine()
{
    if (!m_LinePending)
        return;
    m_LinePending = false;
    FinishLevel(false, 0);
}

void EpisodeDriver::FinishLevel(bool completed, int stars)
{
    const bool builds = m_Mode == DriverMode::kBuilds;
    m_View.Print(LevelLine(Current().level, completed, m_RunTime, completed ? stars : 0,
                           builds ? Current().build : std::string(),
                           builds ? FoundKinds(m_FindsBefore, m_View.LastingFindsSoFar()) : std::string()));
    if (completed)
        ++m_Completed;
    if (const PlayerAllocationCounter counter = GetPlayerAllocationCounter())
    {
        const long long now = counter();
        if (m_CyclesAllocationsStart < 0)
            m_CyclesAllocationsStart = now;
        else
        {
            ++m_LevelCycles;
            m_CyclesAllocations = now - m_CyclesAllocationsStart;
        }
        if (const PlayerRunListener listener = GetPlayerRunListener())
            listener(PlayerRunEvent::kLevelFinished);
    }
}

int EpisodeDriver::ShownStars()
{
    int stars = 0;
    for (const std::string& star : Paths().stars)
        if (m_View.IsShown(star))
            ++stars;
    return stars;
}

void EpisodeDriver::ReadLevelRunTime()
{
    double seconds = 0.0;
    if (m_View.LevelTime(seconds))
        m_RunTime = ShownHundredths(seconds);
}

std::string EpisodeDriver::ShotName() const
{
    return m_Mode == DriverMode::kBuilds ? Current().level + "-" + Current().build : Current().level;
}

void EpisodeDriver::NextBuild()
{
    if (m_Level + 1 >= Episode().levels.size())
    {
        m_ExitStatus = m_Completed == int(Episode().levels.size()) ? 0 : 1;
        m_Phase = Phase::kDone;
        Finish();
        return;
    }
    ++m_Level;
    Enter(Phase::kBuild);
}

bool EpisodeDriver::Refused()
{
    if (!m_View.IsShown(DriverNames::kHudPlayOff))
    {
        m_RefusedLooks = 0;
        return false;
    }
    // Placing the last part turns the button on in a later frame than the drop.
    if (++m_RefusedLooks < kSettledLooks)
        return true;
    m_RefusedLooks = 0;
    m_RunTime = 0.0;
    m_View.Screenshot(Formatted(DriverNames::kShotBuiltFormat, ShotName()));
    if (m_Mode == DriverMode::kBuilds)
    {
        m_View.Print("automated: the play button stays off: the game refuses build " + Current().build);
        FinishLevel(false, 0);
        m_Gesture.push_back({kIdle, 0.0F, 0.0F});
        NextBuild();
        return true;
    }
    Fail("the play button stays off: the game refuses the shipped solution");
    return true;
}

bool EpisodeDriver::StoppedShort(double runTime)
{
    if (m_NextPress < m_Presses.size() || m_FingerDown)
        return false;
    float x = 0.0F;
    float y = 0.0F;
    if (!m_View.WorldPosition(DriverNames::kRunningPilot, x, y))
        return false;
    if (m_StillSince < 0.0 || std::hypot(x - m_StillX, y - m_StillY) > kStillDistance)
    {
        m_StillX = x;
        m_StillY = y;
        m_StillSince = runTime;
        return false;
    }
    // Counted in physics steps: the physics clock lands on frame times, so a difference of
    // two of its readings is off in its last bits by how long the player has run, and a
    // stillness of exactly the limit fell either side of it.
    const double step = m_View.PhysicsStep();
    if (step <= 0.0)
        return runTime - m_StillSince > kStillSeconds;
    return std::llround((runTime - m_StillSince) / step) > std::llround(kStillSeconds / step);
}

bool EpisodeDriver::EndEpisode()
{
    m_View.Print("episode=" + Episode().group + " completed=" + std::to_string(m_Completed) + "/" +
                 std::to_string(Episode().levels.size()));
    const bool all = m_Completed == int(Episode().levels.size());
    if (!all || m_EpisodeIndex + 1 >= m_Episodes.size())
    {
        m_ExitStatus = all ? 0 : 1;
        return false;
    }
    ++m_EpisodeIndex;
    m_Level = 0;
    m_Completed = 0;
    return true;
}

void EpisodeDriver::Finish()
{
    // A run ended early (a failure) prints its episode's line here; a finished one has.
    // Builds print no episode line.
    if (m_Phase != Phase::kDone && m_Mode == DriverMode::kEpisodes)
        EndEpisode();
    m_Phase = Phase::kDone;
    if (m_RunFrames <= 0)
        return;
    const double frameMs = m_RunCpu * 1000.0 / m_RunFrames;
    const double physicsMs = m_RunPhysicsCpu * 1000.0 / m_RunFrames;
    if (GetPlayerAllocationCounter() != nullptr)
        std::fprintf(stderr,
                     "timing: %d run frames, %.3f ms of CPU each, %.2f heap allocations each, %.2f in the %d frames "
                     "that make no objects, %.0f in each of %d level cycles, %.3f ms in the physics steps, %.3f s of "
                     "wall time in the runs\n",
                     m_RunFrames, frameMs, double(m_RunAllocations) / m_RunFrames,
                     m_SteadyRunFrames > 0 ? double(m_SteadyRunAllocations) / m_SteadyRunFrames : 0.0,
                     m_SteadyRunFrames, m_LevelCycles > 0 ? double(m_CyclesAllocations) / m_LevelCycles : 0.0,
                     m_LevelCycles, physicsMs, m_RunWall);
    else
        std::fprintf(stderr,
                     "timing: %d run frames, %.3f ms of CPU each, %.3f ms in the physics steps, %.3f s of wall time "
                     "in the runs\n",
                     m_RunFrames, frameMs, physicsMs, m_RunWall);
}

void EpisodeDriver::CountRunFrame()
{
    const PlayerAllocationCounter counter = GetPlayerAllocationCounter();
    if (counter == nullptr)
        return;
    const long long now = counter();
    const int stamp = PlayerObjectStamp();
    const bool madeObjects = stamp != m_FrameObjectStamp;
    if (!madeObjects)
    {
        ++m_SteadyRunFrames;
        m_SteadyRunAllocations += now - m_FrameAllocationsStart;
    }
    m_FrameAllocationsStart = now;
    m_FrameObjectStamp = stamp;
    if (const PlayerRunListener listener = GetPlayerRunListener())
        listener(madeObjects ? PlayerRunEvent::kObjectFrame : PlayerRunEvent::kSteadyFrame);
}

void EpisodeDriver::Step()
{
    if (m_Phase == Phase::kRun)
    {
        ++m_RunFrames;
        CountRunFrame();
    }
    // The run begins in the frame its controls first show, while the play tap's last idle
    // frame is still queued: its physics time is read in the look after that frame.
    if (m_Phase == Phase::kStartRun && m_View.IsShown(DriverNames::kRunControls))
        BeginRun();
    const double gameTime = m_View.GameTime();
    const double lastGameTime = m_LastGameTime;
    m_LastGameTime = gameTime;
    // A gesture started before the end (back to building) is still handed over.
    if (!m_Gesture.empty())
    {
        if (m_Phase == Phase::kStartRun && m_Gesture.front().phase == kEnded && m_AlignWaits < kAlignFrames &&
            !NextFrameOnStep(gameTime, lastGameTime))
        {
            ++m_AlignWaits;
            return;
        }
        const TouchEvent event = m_Gesture.front();
        m_Gesture.pop_front();
        if (event.phase == kBackDown || event.phase == kBackUp)
            m_View.Key(DriverNames::kBackKey, event.phase == kBackDown);
        else if (event.phase != kIdle)
            m_View.Touch(event.phase, event.x, event.y);
        return;
    }
    if (m_Phase == Phase::kDone)
        return;
    // A screen change that is still fading is waited out, as a player would.
    if (m_Phase != Phase::kRun && m_View.IsShown(DriverNames::kScreenFade))
        return;
    float x = 0.0F;
    float y = 0.0F;
    switch (m_Phase)
    {
    case Phase::kProgress:
        if (m_Mode == DriverMode::kBuilds)
        {
            Enter(Episode().levels.empty() ? Phase::kDone : Phase::kBuild);
            if (Episode().levels.empty())
                Finish();
            return;
        }
        for (const EpisodeSolution& episode : m_Episodes)
            for (const LevelSolution& level : episode.levels)
                m_View.Print("progress level=" + level.level + " stars=" + std::to_string(m_View.SavedStars(level.level)));
        if (Episode().levels.empty())
        {
            Finish();
            return;
        }
        Enter(m_FromAnyScreen ? Phase::kWayBack : Phase::kTitle);
        return;
    case Phase::kWayBack:
        FindWayBack();
        return;
    case Phase::kTitle:
        if (m_View.Locate(DriverNames::kTitlePlay, x, y))
        {
            m_View.Screenshot(DriverNames::kShotTitle);
            Tap(x, y);
            Enter(Phase::kGroups);
        }
        else
            WaitedTooLong("the title's play button");
        return;
    case Phase::kGroups:
        if (m_View.Locate(DriverNames::kGroupButtonPrefix + std::to_string(Episode().groupButton), x, y))
        {
            // The group selection as an episode starts; a pass through it within an episode
            // (on the way to a special level) takes no picture.
            if (m_Level == 0)
                m_View.Screenshot(DriverNames::kShotGroups);
            Tap(x, y);
            Enter(Phase::kSelection);
        }
        else
            WaitedTooLong("the group's button");
        return;
    case Phase::kSelection:
        if (m_View.Locate(DriverNames::kLevelButtonPrefix + std::to_string(m_Level), x, y))
        {
            m_View.Screenshot(DriverNames::kShotSelection);
            Tap(x, y);
            Enter(Phase::kBuild);
        }
        else
            WaitedTooLong("the level's button");
        return;
    case Phase::kBuild:
        m_RunTime = 0.0;
        if (m_Mode == DriverMode::kBuilds && TapShown(DriverNames::kHintClose))
            return;
        // After next, the finished level's screen goes before the next level's tray counts.
        if (!m_View.IsShown(DriverNames::kResultScreen) && TrayReady())
        {
            // What the level has lost so far, once, as the build starts.
            if (m_Mode == DriverMode::kBuilds)
                m_FindsBefore = m_View.LastingFindsSoFar();
            m_NextPart = 0;
            m_TrayScrolls = 0;
            TapShown(DriverNames::kBuildClear);
            Enter(Phase::kPlace);
        }
        else if (!ScrollTrayBack())
            WaitedTooLong("the filled build tray");
        return;
    case Phase::kPlace:
        if (m_NextPart < Current().parts.size())
        {
            PlaceNextPart();
            return;
        }
        if (Refused())
            return;
        if (m_View.Locate(DriverNames::kHudPlay, x, y) && m_RefusedLooks == 0)
        {
            m_View.Screenshot(Formatted(DriverNames::kShotBuiltFormat, ShotName()));
            // Each run draws the same random numbers, whatever the screens before it drew.
            m_View.SeedRandom(kRunSeed);
            Tap(x, y);
            m_AlignWaits = 0;
            Enter(Phase::kStartRun);
        }
        else
            WaitedTooLong("the play button");
        return;
    case Phase::kStartRun:
        // A tap that came before the button went off.
        if (!Refused())
            WaitedTooLong("the run controls");
        return;
    case Phase::kRun:
    {
        const double elapsed = m_View.PhysicsTime() - m_RunStart;
        const double advance = elapsed - m_LastRunTime;
        m_LastRunTime = elapsed;
        m_RunTime = elapsed;
        if (m_Landing)
        {
            // The release came to the game in the frame before this look.
            const SolutionPress& landed = m_Presses[m_LandingPress];
            char line[kPressLineSize];
            std::snprintf(line, sizeof(line), "press control %d/%d at %.3f s of the run's physics",
                          landed.category, landed.facing, elapsed);
            m_PressLine.assign(line);
            m_View.Print(m_PressLine);
            m_Landing = false;
        }
        const bool shown = m_View.IsShown(DriverNames::kResultScreen);
        const float budget = Current().timeBudget > 0.0F ? Current().timeBudget : Episode().timeBudget;
        // The level itself may end the run short of the goal: a failure as the budget's.
        const bool failed = !shown && m_View.IsShown(DriverNames::kFailedPanel);
        if (failed)
            m_View.Screenshot(Formatted(DriverNames::kShotFailedFormat, ShotName()));
        const bool stopped = !shown && !failed && m_Mode == DriverMode::kBuilds && StoppedShort(elapsed);
        const bool over = failed || elapsed > double(budget) + kDueSlack || stopped;
        if (shown || over)
        {
            m_RunCpu += ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - m_RunCpuStart;
            m_RunWall += ClockSeconds(CLOCK_MONOTONIC) - m_RunWallStart;
            m_RunPhysicsCpu += m_View.PhysicsCpuSeconds() - m_RunPhysicsCpuStart;
            m_View.TimePhysics(false);
            if (const PlayerAllocationCounter counter = GetPlayerAllocationCounter())
            {
                m_RunAllocations += counter() - m_RunAllocationsStart;
                if (const PlayerRunListener listener = GetPlayerRunListener())
                    listener(PlayerRunEvent::kEnded);
            }
        }
        // The run's picture once the follow view has had time to move with the contraption
        // (or, for a run over sooner, on its last frame).
        if (!m_RunShot && (elapsed >= kRunShotSeconds || shown || over))
        {
            m_RunShot = true;
            m_View.Screenshot(Formatted(DriverNames::kShotRunFormat, ShotName()));
        }
        // A finger still on a control comes up before anything else is touched.
        if ((shown || over) && m_FingerDown)
        {
            m_Gesture.push_back({kEnded, m_DownX, m_DownY});
            m_FingerDown = false;
        }
        if (shown)
        {
            // A run over before the goal came into view: the goal's picture is the frame the
            // result shows in.
            if (!m_GoalShot)
            {
                m_GoalShot = true;
                m_View.Screenshot(Formatted(DriverNames::kShotGoalFormat, ShotName()));
            }
            Enter(Phase::kResult);
            return;
        }
        if (over)
        {
            // Failed, over the budget or (for a build) stopped short: back to building, and
            // the episode stops there. A press that never found its control names it and the
            // facings of its category shown.
            if (m_NextPress < m_Presses.size())
            {
                const SolutionPress& press = m_Presses[m_NextPress];
                std::string shown;
                // A hook keeps its diagonal turns apart: eight facings.
                for (int facing = 0; facing < 8; ++facing)
                {
                    const std::string name = DriverNames::kControlPrefix + std::to_string(press.category) + "/" +
                                             std::to_string(facing);
                    if (m_View.IsShown(name))
                        shown += " " + name;
                }
                m_View.Print("automated: the control " + std::to_string(press.category) + "/" +
                             std::to_string(press.facing) + " was never pressed; of its category shown:" + (shown.empty() ? " none" : shown));
            }
            TapShown(DriverNames::kHudBuild);
            if (m_Mode == DriverMode::kBuilds)
                m_LinePending = true;
            else
                FinishLevel(false, 0);
            Enter(Phase::kBackToBuilding);
            return;
        }
        if (!m_GoalShot && m_View.Locate(DriverNames::kLevelGoal, x, y) &&
            m_View.LocateOffset(DriverNames::kLevelGoal, DriverNames::kGoalLookCorner[0],
                                DriverNames::kGoalLookCorner[1], x, y))
        {
            m_GoalShot = true;
            m_View.Screenshot(Formatted(DriverNames::kShotGoalFormat, ShotName()));
        }
        StepPress(elapsed, advance);
        return;
    }
    case Phase::kResult:
    {
        if (m_Mode == DriverMode::kBuilds)
        {
            // The result is whole once a button of its bar or pop-up has come to rest; the
            // level then goes back to building for the next build.
            std::vector<std::string> buttons = {DriverNames::kNextButton};
            buttons.insert(buttons.end(), std::begin(Paths().barSelect), std::end(Paths().barSelect));
            buttons.insert(buttons.end(), std::begin(Paths().popupButtons), std::end(Paths().popupButtons));
            const auto shownButton = std::find_if(buttons.begin(), buttons.end(),
                                                  [this](const std::string& button) { return m_View.IsShown(button); });
            const bool rested = shownButton != buttons.end() && Settled(*shownButton, x, y);
            if (!rested)
            {
                WaitedTooLong("the result screen's buttons");
                return;
            }
            ReadLevelRunTime();
            m_View.Screenshot(Formatted(DriverNames::kShotResultFormat, ShotName()));
            FinishLevel(true, ShownStars());
            // The level's result screen and prompts belong to its first completion: the next
            // build needs the level opened afresh, which only a new start of the player gives.
            if (m_Level + 1 < Episode().levels.size())
            {
                m_View.Print("automated: " + std::to_string(Episode().levels.size() - m_Level - 1) +
                             " builds left unplayed: each build after a completed one needs the level opened afresh");
                m_Gesture.push_back({kIdle, 0.0F, 0.0F});
                m_ExitStatus = 1;
                m_Phase = Phase::kDone;
                Finish();
                return;
            }
            m_Gesture.push_back({kIdle, 0.0F, 0.0F});
            m_ExitStatus = m_Completed == int(Episode().levels.size()) ? 0 : 1;
            m_Phase = Phase::kDone;
            Finish();
            return;
        }
        const bool last = m_Level + 1 >= Episode().levels.size();
        const bool nextEpisode = last && m_EpisodeIndex + 1 < m_Episodes.size();
        // The level before a block's special level closes with the unlock pop-up, whose
        // button opens the special level; the others with the bar's next button. An
        // episode's last level that opens the next group closes with the pop-up too, whose
        // button leads to the group selection.
        const bool special = !last && (m_Level + 2) % 5 == 0;
        // A block's special level has no next button: the selection opens the next level.
        const bool afterSpecial = !last && (m_Level + 1) % 5 == 0;
        std::string button;
        bool popupShown = false;
        bool specialPanel = false;
        for (const std::string& panel : Paths().specialPanels)
            specialPanel = specialPanel || m_View.IsShown(panel);
        if ((special || nextEpisode) && !specialPanel)
        {
            for (const std::string& path : Paths().popupButtons)
            {
                popupShown = popupShown || m_View.IsShown(path);
                if (button.empty() && Settled(path, x, y))
                    button = path;
            }
        }
        // A special level opened earlier (by the stars of fewer levels) brings no pop-up and
        // is not the next level: the bar's selection button leads to it, through the group
        // selection (opened on the current group) and the group's page. The episode's last
        // level may close without a next button.
        bool toSelection = false;
        const std::string& bar = Paths().bar;
        if (!special && !nextEpisode && m_View.Locate(bar, x, y) && Settled(DriverNames::kNextButton, x, y))
            button = DriverNames::kNextButton;
        if ((special || last || afterSpecial) && button.empty() && !popupShown && m_View.IsShown(bar) &&
            (special || !m_View.IsShown(DriverNames::kNextButton)))
            for (int layout = 0; layout < DriverNames::kBarLayouts && button.empty(); ++layout)
            {
                const std::string& path = Paths().barSelect[layout];
                if (m_View.IsShown(path) && Settled(path, x, y))
                {
                    button = path;
                    toSelection = true;
                }
            }
        if (button.empty())
        {
            WaitedTooLong(special ? "the unlock pop-up's button" : "the result screen's next button");
            return;
        }
        const int stars = ShownStars();
        ReadLevelRunTime();
        m_View.Screenshot(Formatted(DriverNames::kShotResultFormat, ShotName()));
        FinishLevel(true, stars);
        if (last)
        {
            if (!EndEpisode())
            {
                // The result shot is written by the frame the idle step lets render.
                m_Gesture.push_back({kIdle, 0.0F, 0.0F});
                m_Phase = Phase::kDone;
                Finish();
                return;
            }
            // The next episode is opened from the group selection, where the pop-up's button
            // and the bar's selection button both lead.
            Tap(x, y);
            Enter(Phase::kGroups);
            return;
        }
        Tap(x, y);
        ++m_Level;
        Enter(toSelection ? Phase::kGroups : Phase::kBuild);
        return;
    }
    case Phase::kBackToBuilding:
    {
        // The hint offer a level makes after a few returns to building is closed.
        if (m_Mode == DriverMode::kBuilds && TapShown(DriverNames::kHintClose))
            return;
        const bool building = !m_View.IsShown(DriverNames::kRunControls) && m_View.IsShown(DriverNames::kHudPlay);
        const double now = m_View.ClockTime();
        if (m_WaitStart < 0.0)
            m_WaitStart = now;
        // A failed run's result shot is the build view it went back to.
        if (building)
            m_View.Screenshot(Formatted(DriverNames::kShotResultFormat, ShotName()));
        if (building && m_Mode == DriverMode::kBuilds)
        {
            // The shot is written by the frame the idle step lets render.
            m_Gesture.push_back({kIdle, 0.0F, 0.0F});
            FinishPendingLine();
            NextBuild();
            return;
        }
        if (building || now - m_WaitStart > Episode().screenWait)
        {
            // The shot is written by the frame the idle step lets render.
            m_Gesture.push_back({kIdle, 0.0F, 0.0F});
            FinishPendingLine();
            Finish();
        }
        return;
    }
    case Phase::kDone:
        return;
    }
}
