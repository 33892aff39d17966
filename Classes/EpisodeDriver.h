#pragma once
// The automated player: it plays an episode through the game's own screens, only by
// touches, and reports each level. Every frame it looks at what the screen shows through
// its view (objects by name, where they appear, the game clock), waits for the next thing
// it needs to see, and hands the touches of a gesture to the view one event a frame. It
// calls no game code: a screen that never shows what it waits for ends the run as failed.
// Main thread; Step once per frame.

#include "Classes/LevelSolution.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Counts of the finds that outlast a run, by kind: the secret boxes (either kind; a found one
// stays hidden), the part and currency boxes found (they come back in their found look and pay,
// grant and reveal nothing more), the level's collectibles picked and the plain pickups taken
// that no reset replaces (both stay hidden).
struct LastingFinds
{
    int secretBoxes = 0;
    int boxes = 0;
    int collectibles = 0;
    int pickups = 0;
};

// What the driver sees of the running game and what it can do to it.
class DriverView
{
public:
    virtual ~DriverView() = default;
    // Where the active object at the path (a name, then child names after '/') appears,
    // in screen pixels from the top-left, through a camera that draws its layer; false
    // when it is not active or no camera shows it.
    virtual bool Locate(const std::string& path, float& x, float& y) = 0;
    // Where a point offset by (dx, dy) world units from the active object appears.
    virtual bool LocateOffset(const std::string& path, float dx, float dy, float& x, float& y) = 0;
    // Whether an active object is at the path.
    virtual bool IsShown(const std::string& path) = 0;
    // Paths of the active children of the object at the path, in hierarchy order (they
    // may share a name: the paths tell them apart), written over children.
    virtual void ShownChildren(const std::string& path, std::vector<std::string>& children) = 0;
    // Game time in seconds.
    virtual double GameTime() = 0;
    // Game seconds of the physics steps done so far: the fixed clock, which trails the game
    // clock by less than a step between frames. A run's presses are timed by it.
    virtual double PhysicsTime() = 0;
    // Game seconds of one physics step.
    virtual double PhysicsStep() = 0;
    // CPU seconds the main thread spent in the physics steps so far (benchmarks read it).
    virtual double PhysicsCpuSeconds() = 0;
    // Whether the physics steps from now on are counted in PhysicsCpuSeconds: the driver
    // counts only its runs' steps (reading a thread's CPU clock is a system call).
    virtual void TimePhysics(bool) {}
    // Seconds of the player's frame clock (virtual in batch mode), which the game's time
    // scale and pauses do not stop: what waits for a screen count.
    virtual double ClockTime() = 0;
    // A finger's event: phase 0 began, 1 moved, 3 ended; screen pixels from the top-left.
    virtual void Touch(int phase, float x, float y) = 0;
    // A hardware key going down or up (an engine key code: 27 is the back key).
    virtual void Key(int code, bool down) = 0;
    // Writes the next rendered frame to the named file of the screenshot folder.
    virtual void Screenshot(const std::string& name) = 0;
    virtual void Print(const std::string& line) = 0;
    // Stars of the level in the save folder as the run started.
    virtual int SavedStars(const std::string& level) = 0;
    // The text the active text mesh at the path shows; false when none is shown there.
    virtual bool ShownText(const std::string& path, std::string& text) = 0;
    // Names of the active children of the object at the path, in hierarchy order.
    virtual std::vector<std::string> ShownChildNames(const std::string& path) = 0;
    // World position (x, y) of the active object at the path; false when it is not shown.
    virtual bool WorldPosition(const std::string& path, float& x, float& y) = 0;
    // Seeds the scripts' random numbers: a build plays alike wherever it comes in a list.
    virtual void SeedRandom(int seed) = 0;
    // The level's own time of its run (the level manager's elapsed seconds, which stand
    // still once the run is over); false when no level is open.
    virtual bool LevelTime(double& seconds) = 0;
    // What the game holds as taken so far of the objects that a return to building does not
    // put back as the level opened them: a run that makes one of these counts grow leaves the
    // level changed for the builds after it in the process.
    virtual LastingFinds LastingFindsSoFar() = 0;
};

// What the driver plays: the episodes through the game's screens, or builds one after the
// other in the level the game opened straight away (-level with -build), each taken back to
// building once its run has ended.
enum class DriverMode
{
    kEpisodes,
    kBuilds,
};

class EpisodeDriver
{
public:
    EpisodeDriver(EpisodeSolution episode, DriverView& view);
    // Several episodes, played in order: after an episode's last level the result screen's
    // selection button (or its unlock pop-up's button) leads to the group selection, where
    // the next episode's button is tapped. A failed level ends the whole run.
    EpisodeDriver(std::vector<EpisodeSolution> episodes, DriverView& view);
    // Builds of one level (mode kBuilds): the episode's levels are the builds, each line
    // names its build; a run whose pilot has stopped short of the goal for a few seconds
    // after its last press ends there as failed, and the level goes back to building for the
    // next build (closing the hint offer it may make). A completed build ends the play: the
    // builds after it are left for a new start, which opens the level afresh. The line of a
    // build whose run took something that outlasts it (LastingFinds) names what: the builds
    // after it meet the level so changed.
    EpisodeDriver(EpisodeSolution builds, DriverView& view, DriverMode mode);

    // Input from elsewhere (a touch script) ran first, so the game may show any screen: the
    // driver starts by finding its way back to the group selection, through the buttons that
    // leave a screen or else the back key, and fails when it is not there within the
    // episode's screen wait. Before the first Step.
    void StartFromAnyScreen() { m_FromAnyScreen = true; }

    // One frame: looks at the screen and touches it. Main thread.
    void Step();
    // True once the episode ended and its last gesture was handed over.
    bool IsFinished() const { return m_Phase == Phase::kDone && m_Gesture.empty(); }
    // 0 when every level of every episode was completed, else 1; valid once finished.
    int ExitStatus() const { return m_ExitStatus; }
    // Levels completed in the episode played last.
    int CompletedLevels() const { return m_Completed; }

    // The summary line of a level; a build's line names it after the level and ends with
    // " found=" and the kinds (FoundKinds) when its run took something that outlasts it.
    static std::string LevelLine(const std::string& level, bool completed, double seconds, int stars,
                                 const std::string& build = std::string(), const std::string& found = std::string());
    // The kinds whose count grew from before to after, comma-separated in the order secret,
    // box, collectible, pickup; empty when none grew.
    static std::string FoundKinds(const LastingFinds& before, const LastingFinds& after);
    // A time in seconds as the game's time texts show it: whole hundredths, truncated.
    static double ShownHundredths(double seconds);

private:
    enum class Phase
    {
        kProgress,
        kTitle,
        kGroups,
        kSelection,
        kBuild,
        kPlace,
        kStartRun,
        kRun,
        kResult,
        kBackToBuilding,
        kWayBack,
        kDone,
    };
    // A touch phase, an idle frame or the back key going down or up.
    struct TouchEvent
    {
        int phase;
        float x, y;
    };

    std::vector<EpisodeSolution> m_Episodes;
    DriverMode m_Mode = DriverMode::kEpisodes;
    size_t m_EpisodeIndex = 0;
    DriverView& m_View;
    Phase m_Phase = Phase::kProgress;
    double m_WaitStart = -1.0;
    size_t m_Level = 0;
    size_t m_NextPart = 0;
    // Sideways drags of the tray made for the part being placed (a slot under the tray's end
    // plate, or scrolled out of the screen, is brought into view first).
    int m_TrayScrolls = 0;
    size_t m_NextPress = 0;
    // The run's presses: a press for every control of a category (or of any) stands for one
    // press of each such control shown when it is due.
    std::vector<SolutionPress> m_Presses;
    // Where the pilot last moved on, and the run time it was there (builds mode).
    float m_StillX = 0.0F;
    float m_StillY = 0.0F;
    double m_StillSince = -1.0;
    // Physics time as the run began (in the frame its controls first showed) and of the
    // run's last look; a run's time is counted from its first physics step.
    double m_RunStart = 0.0;
    double m_RunTime = 0.0;
    double m_LastRunTime = 0.0;
    // A press holds the finger on its control until it is due; the release reaches the game
    // in the next frame, whose look reports the physics time it met.
    bool m_FingerDown = false;
    float m_DownX = 0.0F;
    float m_DownY = 0.0F;
    size_t m_LandingPress = 0;
    // The press line's text, kept with its room from the start: a run's presses print
    // without taking from the heap.
    static constexpr size_t kPressLineSize = 160;
    std::string m_PressLine;
    bool m_Landing = false;
    // The play tap's release waits (a few frames at most) for a frame that begins on a
    // physics step: every run then meets its steps at the same frames.
    double m_LastGameTime = 0.0;
    int m_AlignWaits = 0;
    bool m_RunShot = false;
    bool m_GoalShot = false;
    // The process's CPU time over the frames of the levels' runs (benchmarks read it).
    double m_RunCpuStart = 0.0;
    double m_RunCpu = 0.0;
    int m_RunFrames = 0;
    // The part of it the physics steps took on the main thread, and the runs' wall time.
    double m_RunPhysicsCpuStart = 0.0;
    double m_RunPhysicsCpu = 0.0;
    double m_RunWallStart = 0.0;
    double m_RunWall = 0.0;
    // Heap allocations of the runs' frames, with a counter (PlayerAllocations.h).
    long long m_RunAllocationsStart = 0;
    long long m_RunAllocations = 0;
    // The same frame by frame, and those of the frames that made no object.
    long long m_FrameAllocationsStart = 0;
    int m_FrameObjectStamp = 0;
    int m_SteadyRunFrames = 0;
    long long m_SteadyRunAllocations = 0;
    // From the first level's result to the last: every allocation of the level cycles between.
    long long m_CyclesAllocationsStart = -1;
    long long m_CyclesAllocations = 0;
    int m_LevelCycles = 0;
    int m_Completed = 0;
    int m_ExitStatus = 1;
    // What outlasting finds the game held before the current build's run (builds mode).
    LastingFinds m_FindsBefore;
    // A failed build's line waits until the level is back to building: the run goes on until
    // the build button's tap lands, and what it takes meanwhile outlasts it too (builds mode).
    bool m_LinePending = false;
    std::deque<TouchEvent> m_Gesture;
    std::vector<std::string> m_TrayButtons; // left to right
    // Work lists of the tray look-ups, kept from step to step.
    std::vector<int> m_TrayOrder;
    std::vector<std::string> m_TraySlots;
    std::vector<std::pair<float, std::string>> m_TrayPlaces;
    std::string m_SettlingPath;
    float m_SettlingX = 0.0F;
    float m_SettlingY = 0.0F;
    int m_SettledLooks = 0;
    // Looks in a row that saw the play button off once the build was placed.
    int m_RefusedLooks = 0;
    bool m_FromAnyScreen = false;
    // Clock time of the last step on the way back (a screen gets time to change).
    double m_WayBackTry = -1.0;

    const EpisodeSolution& Episode() const { return m_Episodes[m_EpisodeIndex]; }
    const LevelSolution& Current() const { return Episode().levels[m_Level]; }
    void Enter(Phase phase);
    // True once the screen waited longer than the episode's limit (clock time); reports and stops.
    bool WaitedTooLong(const char* what);
    void Tap(float x, float y);
    bool TapShown(const std::string& path);
    void Drag(float x0, float y0, float x1, float y1);
    bool TrayReady();
    // True once the object has shown at the same place for a few looks in a row (a bar that
    // slides in is tapped once it has come to rest).
    bool Settled(const std::string& path, float& x, float& y);
    void PlaceNextPart();
    // A finger drags the tray sideways along the row at height y, from x by dx pixels, and
    // rests before it lifts so that the tray does not coast on.
    void ScrollTray(float x, float y, float dx);
    // Drags a filled tray with slots off the screen back towards its start; false when no
    // drag is due.
    bool ScrollTrayBack();
    // The run controls showed: the run's clocks and counters start.
    void BeginRun();
    // Whether the next frame's game time falls on a physics step (a guess from the last
    // frame's length).
    bool NextFrameOnStep(double gameTime, double lastGameTime);
    // The next press: the finger goes down on its control shortly before it is due and
    // comes up once the run's physics time reaches it.
    void StepPress(double runTime, double advance);
    // One look on the way back to the group selection.
    void FindWayBack();
    void Fail(const std::string& why);
    void FinishLevel(bool completed, int stars);
    // The failed build's line that waited for the level to be back to building, if any.
    void FinishPendingLine();
    // Stars the result screen shows.
    int ShownStars();
    // The run's time as the level keeps it once the run is over, in the hundredths its
    // time texts show, when it can be read; the run's physics time stays otherwise.
    void ReadLevelRunTime();
    // What names a level's screenshots: the level, or for a build the level and the build.
    std::string ShotName() const;
    // The next build once the last ended (builds mode): to building, or the end.
    void NextBuild();
    // The play button has stayed off for a few looks: the build is refused. A build of a
    // list fails (time 0, no stars) and the next one follows; an episode's solution fails
    // the episode. False while the button is on or has not been off long enough.
    bool Refused();
    // Whether the running pilot has stood still past the wait after the last press.
    bool StoppedShort(double runTime);
    // The presses of the wildcard press due next, put in its place; false when none is shown.
    bool ExpandWildcard();
    // Prints the episode's line; true when another episode follows (the run goes on).
    bool EndEpisode();
    void Finish();
    // With a counter: one run frame's allocations, and whether it made objects.
    void CountRunFrame();
};
