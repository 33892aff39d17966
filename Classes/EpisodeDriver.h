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
    // may share a name: the paths tell them apart).
    virtual std::vector<std::string> ShownChildren(const std::string& path) = 0;
    // Game time in seconds.
    virtual double GameTime() = 0;
    // Seconds of the player's frame clock (virtual in batch mode), which the game's time
    // scale and pauses do not stop: what waits for a screen count.
    virtual double ClockTime() = 0;
    // A finger's event: phase 0 began, 1 moved, 3 ended; screen pixels from the top-left.
    virtual void Touch(int phase, float x, float y) = 0;
    // Writes the next rendered frame to the named file of the screenshot folder.
    virtual void Screenshot(const std::string& name) = 0;
    virtual void Print(const std::string& line) = 0;
    // Stars of the level in the save folder as the run started.
    virtual int SavedStars(const std::string& level) = 0;
};

class EpisodeDriver
{
public:
    EpisodeDriver(EpisodeSolution episode, DriverView& view);
    // Several episodes, played in order: after an episode's last level the result screen's
    // selection button and the level selection's back button lead to the group selection,
    // where the next episode's button is tapped. A failed level ends the whole run.
    EpisodeDriver(std::vector<EpisodeSolution> episodes, DriverView& view);

    // One frame: looks at the screen and touches it. Main thread.
    void Step();
    // True once the episode ended and its last gesture was handed over.
    bool IsFinished() const { return m_Phase == Phase::kDone && m_Gesture.empty(); }
    // 0 when every level of every episode was completed, else 1; valid once finished.
    int ExitStatus() const { return m_ExitStatus; }
    // Levels completed in the episode played last.
    int CompletedLevels() const { return m_Completed; }

    // The summary line of a level.
    static std::string LevelLine(const std::string& level, bool completed, double seconds, int stars);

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
        kLeaveSelection,
        kDone,
    };
    struct TouchEvent
    {
        int phase;
        float x, y;
    };

    std::vector<EpisodeSolution> m_Episodes;
    size_t m_EpisodeIndex = 0;
    DriverView& m_View;
    Phase m_Phase = Phase::kProgress;
    double m_WaitStart = -1.0;
    size_t m_Level = 0;
    size_t m_NextPart = 0;
    size_t m_NextPress = 0;
    double m_RunStart = 0.0;
    double m_RunTime = 0.0;
    bool m_RunShot = false;
    bool m_GoalShot = false;
    // The process's CPU time over the frames of the levels' runs (benchmarks read it).
    double m_RunCpuStart = 0.0;
    double m_RunCpu = 0.0;
    int m_RunFrames = 0;
    // Heap allocations of the runs' frames, with a counter (PlayerAllocations.h).
    long long m_RunAllocationsStart = 0;
    long long m_RunAllocations = 0;
    // The same frame by frame, and those of the frames that made no object.
    long long m_FrameAllocationsStart = 0;
    int m_FrameObjectStamp = 0;
    int m_SteadyRunFrames = 0;
    long long m_SteadyRunAllocations = 0;
    int m_Completed = 0;
    int m_ExitStatus = 1;
    std::deque<TouchEvent> m_Gesture;
    std::vector<std::string> m_TrayButtons; // left to right
    std::string m_SettlingPath;
    float m_SettlingX = 0.0F;
    float m_SettlingY = 0.0F;
    int m_SettledLooks = 0;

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
    void Fail(const std::string& why);
    void FinishLevel(bool completed, int stars);
    // Prints the episode's line; true when another episode follows (the run goes on).
    bool EndEpisode();
    void Finish();
    // With a counter: one run frame's allocations, and whether it made objects.
    void CountRunFrame();
};
