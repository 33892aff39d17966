#pragma once
// The automated driver's view of the running player: objects found by name among the
// active game objects, placed on screen through the camera that draws their layer, the
// game clock, the open level's run time, touches handed to the headless host, named
// screenshots, the stars of the save folder's progress file and the finds of the open level
// that outlast a run. Main thread, after the engine started.

#include "Classes/EpisodeDriver.h"

#include <cstdint>
#include <string>
#include <vector>

class Transform;
namespace UIKit
{
class HeadlessHost;
}

class SceneDriverView final : public DriverView
{
public:
    explicit SceneDriverView(UIKit::HeadlessHost& host);
    ~SceneDriverView() override;
    SceneDriverView(const SceneDriverView&) = delete;
    SceneDriverView& operator=(const SceneDriverView&) = delete;

    bool Locate(const std::string& path, float& x, float& y) override;
    bool LocateOffset(const std::string& path, float dx, float dy, float& x, float& y) override;
    bool IsShown(const std::string& path) override;
    void ShownChildren(const std::string& path, std::vector<std::string>& children) override;
    double GameTime() override;
    double PhysicsTime() override;
    double PhysicsStep() override;
    double PhysicsCpuSeconds() override;
    void TimePhysics(bool timed) override;
    double ClockTime() override;
    void Touch(int phase, float x, float y) override;
    void Key(int code, bool down) override;
    void Screenshot(const std::string& name) override;
    void Print(const std::string& line) override;
    int SavedStars(const std::string& level) override;
    bool ShownText(const std::string& path, std::string& text) override;
    std::vector<std::string> ShownChildNames(const std::string& path) override;
    bool WorldPosition(const std::string& path, float& x, float& y) override;
    void SeedRandom(int seed) override;
    bool LevelTime(double& seconds) override;
    LastingFinds LastingFindsSoFar() override;

private:
    // The active transform at the path, found once while the hierarchy stands (null: none).
    Transform* ShownTransform(const std::string& path);

    UIKit::HeadlessHost& m_Host;
    // What was found at a path (instance id, 0 for none) in which hierarchy version. Only
    // entries of the current version answer, so an older entry's slot (and its string's
    // room) is taken by the next path searched: a steady hierarchy costs no allocation.
    struct Found
    {
        std::string path;
        uint64_t version;
        int32_t instanceID;
    };
    std::vector<Found> m_Found;
    // The progress store read once from a copy of the save folder's file (a GC handle).
    bool m_ProgressRead = false;
    uint32_t m_Progress = 0;
};

// Reads the episode's solutions from the Data folder's raw files and makes the driver;
// null with a printed message when they cannot be read. With -level and -build the driver
// plays the builds of that file in the level the game opens instead.
struct AutomatedRun;
// With fromAnyScreen the driver first finds its way back to the group selection (input from
// a touch script ran before it).
AutomatedRun* StartAutomatedRun(UIKit::HeadlessHost& host, bool fromAnyScreen, const std::string& buildFile = "");
// Whether the data folder holds an episode to play (its solutions' episode file; one that
// cannot be read is an error of the run), or the command line names builds to play.
bool DataHoldsEpisode();
// Whether the command line asks for builds played in one level: -level with -build, or with
// -automated (the level's own solution).
bool BuildsRequested();
// One frame of the run; true once it finished, with the exit status.
bool StepAutomatedRun(AutomatedRun& run, int& status);
void EndAutomatedRun(AutomatedRun* run);
