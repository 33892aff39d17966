// The automated driver against a simulated game whose screens show objects after loading
// delays and answer touches as the real ones do: the whole episode played by taps and
// drags on what is shown, the lines printed, the screenshots, a run over its budget
// failing the episode, and a screen that never shows what the driver waits for.

#include "Classes/DriverNames.h"
#include "Classes/EpisodeDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace
{
constexpr double kFrame = 1.0 / 60.0;
// The physics step: the fixed clock trails the frame clock, some frames run no step.
constexpr double kStep = 0.02;
constexpr float kPixelsPerUnit = 40.0F;
constexpr float kStartX = 500.0F;
constexpr float kStartY = 400.0F;
constexpr double kGoalAfter = 2.0; // run seconds a correct contraption needs

struct Point
{
    float x, y;
};

// The screens of a small game; each shows its objects once its loading frames are over.
constexpr const char* kSelectButton = "ResultScreen/ButtonBar/Layout3/Select";

class SimulatedGame final : public DriverView
{
public:
    enum class Screen
    {
        kTitle,
        kGroups,
        kSelection,
        kBuild,
        kRun,
        kResult,
    };

    std::vector<std::string> lines;
    std::vector<std::string> shots;
    std::vector<double> shotRunTimes; // by shot: seconds into the run, -1 off the run screen
    std::vector<std::string> taps;           // objects tapped, in order
    // Physics seconds since the run began as each control press reached the game (in the
    // frame after its release), the run's frame it came in (0: the run began) and each run
    // frame's physics seconds.
    std::vector<double> pressTimes;
    std::vector<int> pressFrames;
    std::vector<double> runFrameTimes;
    std::vector<std::string> pressLines; // the driver's lines about them
    int misses = 0;                          // touches that began on nothing shown
    float goalShotX = -1.0F;                 // where the goal stood in the first level's goal shot
    int levelIndex = -1;
    std::set<std::tuple<int, int, int>> placed; // cell x, cell y, part type
    std::map<std::string, int> saved;
    bool neverShowTray = false;
    // The goal stays out of the run's view up to the result (a run that lands on it at once).
    bool goalOutOfView = false;
    // The game's clock stands still (a paused game); the frame clock goes on.
    bool gamePaused = false;
    // The special level opened before the fourth level's end: no pop-up, and the bar holds the
    // selection button in place of next.
    bool specialOpenedEarly = false;
    // Levels of a group: its last level's result offers the selection button, not next.
    // A block's special level (every fifth) and the group's last level offer the selection
    // button, not next (with groupLevels set); the last one opens the next group with the
    // unlock pop-up when asked, whose button leads to the group selection.
    int groupLevels = 0;
    bool popupAtGroupEnd = false;
    std::vector<int> groupsOpened;
    // The back key opens and closes a level's pause menu, whose leave button leads to the
    // level selection; with ignoreBackKey the key does nothing (a screen that cannot be left).
    bool ignoreBackKey = false;
    int backKeys = 0;
    // The random seeds the driver set, and how many parts stood on the grid at each. The
    // pilot of a wrong build stands still.
    std::vector<int> seeds;
    std::vector<size_t> seedParts;
    // A part placed in this column is one the game refuses to run: the play button is off
    // (its disabled look shows, a tap does nothing) and the clear button takes the build away.
    int refusedColumn = -100;
    // Frames a scene change stays darkened with the next screen's objects already there (the
    // screen fade), and the touches that began meanwhile.
    int fadeFrames = 0;
    int touchesWhileFading = 0;
    // What the runs (counted from 0, as they begin) take that outlasts them, and what the game
    // holds as taken.
    std::map<int, LastingFinds> runFinds;
    // What a run takes in its last frames, as the tap on the build button lands.
    std::map<int, LastingFinds> leavingFinds;
    LastingFinds finds;

    // The game left on a screen by earlier input, on that level.
    void StartOn(Screen screen, int level)
    {
        levelIndex = level;
        Show(screen, 30);
    }
    // The screen shows at once and gives way to the next after that many frames (the
    // earlier input's last tap is still opening the next screen).
    void StartLeaving(Screen screen, Screen next, int frames)
    {
        Show(screen, 0);
        m_Next = next;
        m_LeaveIn = frames;
    }

    void Tick()
    {
        if (m_LeaveIn > 0 && --m_LeaveIn == 0)
            Show(m_Next, 30);
        if (m_FadeLeft > 0)
            --m_FadeLeft;
        m_Clock += kFrame;
        if (!gamePaused)
            m_Time += kFrame;
        while (m_Physics + kStep <= m_Time + 1e-9)
            m_Physics += kStep;
        ++m_FramesOnScreen;
        // A run begins in the frame its controls first show; a release handed over after a
        // frame reaches the game in the next one, after that frame's physics steps.
        if (m_RunBegun)
            runFrameTimes.push_back(m_Physics - m_RunPhysicsStart);
        if (m_Screen == Screen::kRun && Loaded() && !m_RunBegun)
        {
            m_RunBegun = true;
            m_RunPhysicsStart = m_Physics;
            runFrameTimes = {0.0};
            if (const auto taken = runFinds.find(m_Runs++); taken != runFinds.end())
            {
                finds.secretBoxes += taken->second.secretBoxes;
                finds.boxes += taken->second.boxes;
                finds.collectibles += taken->second.collectibles;
                finds.pickups += taken->second.pickups;
            }
        }
        if (m_PressPending)
        {
            m_PressPending = false;
            pressTimes.push_back(m_Physics - m_RunPhysicsStart);
            pressFrames.push_back(int(runFrameTimes.size()) - 1);
        }
        if (m_Screen == Screen::kRun && Loaded() && PlacedCorrectly() && !pressTimes.empty() &&
            RunTime() >= kGoalAfter)
        {
            m_ShownAtGoal = RunTime();
            Show(Screen::kResult, 0);
        }
    }
    Screen GetScreen() const { return m_Screen; }

    bool Locate(const std::string& path, float& x, float& y) override
    {
        const std::map<std::string, Point> objects = Objects();
        const auto found = objects.find(path);
        if (found == objects.end())
            return false;
        x = found->second.x;
        y = found->second.y;
        return true;
    }
    bool LocateOffset(const std::string& path, float dx, float dy, float& x, float& y) override
    {
        if (!Locate(path, x, y))
            return false;
        x += dx * kPixelsPerUnit;
        y -= dy * kPixelsPerUnit;
        return x >= 0.0F && y >= 0.0F && x < 1024.0F && y < 768.0F;
    }
    bool IsShown(const std::string& path) override
    {
        if (path == DriverNames::kScreenFade)
            return m_FadeLeft > 0;
        float x = 0.0F;
        float y = 0.0F;
        return Locate(path, x, y) || Objects().count(path + "#") != 0;
    }
    void ShownChildren(const std::string& path, std::vector<std::string>& children) override
    {
        children.clear();
        // Hierarchy order differs from left to right.
        for (const char* child : {"Tray/B27", "Tray/B5"})
            if (path == "Tray" && Objects().count(child) != 0)
                children.push_back(child);
    }
    double GameTime() override { return m_Time; }
    double PhysicsTime() override { return m_Physics; }
    double PhysicsStep() override { return kStep; }
    double PhysicsCpuSeconds() override { return 0.0; }
    double ClockTime() override { return m_Clock; }
    void Touch(int phase, float x, float y) override
    {
        if (phase == 0)
        {
            if (m_FadeLeft > 0)
                ++touchesWhileFading;
            m_Down = {x, y};
            m_DownOn = Hit(x, y);
            if (m_DownOn.empty())
                ++misses;
            return;
        }
        if (phase != 3)
            return;
        const std::string up = Hit(x, y);
        if (m_DownOn.rfind("Tray/B", 0) == 0 && m_Screen == Screen::kBuild)
        {
            const int type = std::stoi(m_DownOn.substr(6));
            placed.insert({int(std::lround((x - kStartX) / kPixelsPerUnit)),
                           int(std::lround((kStartY - y) / kPixelsPerUnit)), type});
            return;
        }
        if (up.empty() || up != m_DownOn)
            return;
        taps.push_back(up);
        Tapped(up);
    }
    void Key(int code, bool down) override
    {
        if (code != DriverNames::kBackKey || !down)
            return;
        ++backKeys;
        if (!ignoreBackKey && (m_Screen == Screen::kBuild || m_Screen == Screen::kRun))
            m_Paused = !m_Paused;
    }
    void Screenshot(const std::string& name) override
    {
        shots.push_back(name);
        shotRunTimes.push_back(m_Screen == Screen::kRun ? RunTime() : -1.0);
        if (name == "l01-goal.png")
            goalShotX = Objects()["Goal"].x;
    }
    void Print(const std::string& line) override
    {
        (line.rfind("press control ", 0) == 0 ? pressLines : lines).push_back(line);
    }
    int SavedStars(const std::string& level) override { return saved.count(level) != 0 ? saved[level] : 0; }
    bool ShownText(const std::string&, std::string&) override { return false; }
    bool LevelTime(double& seconds) override
    {
        // The level's own time of the run: it stands still from the goal on.
        if (m_Screen != Screen::kRun && m_Screen != Screen::kResult)
            return false;
        seconds = m_Screen == Screen::kRun ? RunTime() : m_ShownAtGoal;
        return true;
    }
    std::vector<std::string> ShownChildNames(const std::string& path) override
    {
        std::vector<std::string> names;
        if (path == DriverNames::kControlPanel && m_Screen == Screen::kRun && Loaded())
            for (const auto& object : Objects())
                if (object.first.rfind(DriverNames::kControlPrefix, 0) == 0)
                    names.push_back(object.first);
        return names;
    }
    bool WorldPosition(const std::string& path, float& x, float& y) override
    {
        if (path != DriverNames::kRunningPilot || m_Screen != Screen::kRun || !Loaded())
            return false;
        x = PlacedCorrectly() ? float(RunTime()) : 0.0F;
        y = 0.0F;
        return true;
    }
    void SeedRandom(int seed) override
    {
        seeds.push_back(seed);
        seedParts.push_back(placed.size());
    }
    LastingFinds LastingFindsSoFar() override { return finds; }

private:
    Screen m_Screen = Screen::kTitle;
    int m_LoadingFrames = 50;
    int m_FramesOnScreen = 0;
    double m_Time = 0.0;
    double m_Physics = 0.0;
    double m_RunPhysicsStart = 0.0;
    bool m_RunBegun = false;
    int m_Runs = 0;
    bool m_PressPending = false;
    double m_Clock = 0.0;
    double m_RunStart = 0.0;
    double m_ShownAtGoal = 0.0;
    Point m_Down{0, 0};
    std::string m_DownOn;
    bool m_Paused = false;
    Screen m_Next = Screen::kTitle;
    int m_LeaveIn = 0;
    int m_FadeLeft = 0;

    bool Loaded() const { return m_FramesOnScreen >= m_LoadingFrames; }
    double RunTime() const { return m_Time - m_RunStart; }
    void Show(Screen screen, int loadingFrames)
    {
        // Scene loads (the menus and a level) fade; the run and the result do not.
        if (loadingFrames >= 80)
            m_FadeLeft = fadeFrames;
        m_Screen = screen;
        m_LoadingFrames = loadingFrames;
        m_FramesOnScreen = 0;
    }
    bool Refused() const
    {
        return std::any_of(placed.begin(), placed.end(),
                           [this](const auto& part) { return std::get<0>(part) == refusedColumn; });
    }
    bool PlacedCorrectly() const
    {
        return placed == std::set<std::tuple<int, int, int>>{{0, 0, 5}, {1, 0, 27}};
    }
    std::map<std::string, Point> Objects() const
    {
        std::map<std::string, Point> objects;
        if (!Loaded())
            return objects;
        switch (m_Screen)
        {
        case Screen::kTitle: objects["Play"] = {512, 600}; break;
        case Screen::kGroups:
            objects["Group0"] = {300, 300};
            objects["Group1"] = {700, 300};
            break;
        case Screen::kSelection:
            for (int i = 0; i < 15; ++i)
                objects["Level" + std::to_string(i)] = {100.0F + 150.0F * float(i % 5), 200.0F + 100.0F * float(i / 5)};
            objects["BackButton"] = {60, 720};
            break;
        case Screen::kBuild:
            objects["Start"] = {kStartX, kStartY};
            objects["PlayButton"] = {900, 700};
            if (Refused())
                objects["PlayButton/Disabled"] = {900, 700};
            if (refusedColumn != -100)
                objects["ClearButton"] = {100, 50};
            if (!neverShowTray)
            {
                objects["Tray"] = {250, 700};
                objects["Tray/B5"] = {200, 700};
                objects["Tray/B27"] = {300, 700};
            }
            break;
        case Screen::kRun:
            objects["BuildButton"] = {100, 50};
            objects["RunControls#"] = {0, 0};
            objects["Control 27/0"] = {900, 700};
            // The goal scrolls in from the right: its flag first shows whole once its foot
            // is 2.6 units inside the right edge.
            objects["Goal"] = {goalOutOfView ? 5000.0F : float(1100 - 4 * m_FramesOnScreen), 600};
            break;
        case Screen::kResult:
            objects["ResultScreen#"] = {0, 0};
            if (m_FramesOnScreen < 30)
                break;
            // The bar slides in: a tap before it rests misses.
            objects["ResultScreen/ButtonBar"] = {512, 650};
            if ((specialOpenedEarly && levelIndex % 5 == 3) ||
                (groupLevels > 0 && (levelIndex % 5 == 4 || levelIndex == groupLevels - 1)))
                objects[kSelectButton] = {400, float(std::max(650, 800 - 15 * (m_FramesOnScreen - 30)))};
            else
                objects["Next"] = {600, float(std::max(650, 800 - 15 * (m_FramesOnScreen - 30)))};
            objects["BuildButton"] = {100, 50};
            objects["ResultScreen/Panel/Star1#"] = {0, 0};
            objects["ResultScreen/Panel/Star2#"] = {0, 0};
            if ((levelIndex % 5 == 3 && !specialOpenedEarly) ||
                (popupAtGroupEnd && groupLevels > 0 && levelIndex == groupLevels - 1))
                objects["UnlockPopup/NewContentButton"] = {512, float(std::max(400, 500 - 15 * (m_FramesOnScreen - 30)))};
            break;
        }
        if (m_Paused)
            objects = {{DriverNames::kPauseLeave, {512, 600}}};
        return objects;
    }
    std::string Hit(float x, float y) const
    {
        for (const auto& object : Objects())
            if (object.first.back() != '#' && std::fabs(object.second.x - x) < 20.0F &&
                std::fabs(object.second.y - y) < 20.0F)
                return object.first;
        return std::string();
    }
    void Tapped(const std::string& object)
    {
        if (object == DriverNames::kPauseLeave)
        {
            m_Paused = false;
            Show(Screen::kSelection, 80);
        }
        else if (object == "Play")
            Show(Screen::kGroups, 80);
        else if (object.rfind("Group", 0) == 0 && m_Screen == Screen::kGroups)
        {
            groupsOpened.push_back(std::stoi(object.substr(5)));
            Show(Screen::kSelection, 80);
        }
        else if (object == "BackButton")
            Show(Screen::kGroups, 80);
        else if (object.rfind("Level", 0) == 0 && m_Screen == Screen::kSelection)
        {
            levelIndex = std::stoi(object.substr(5));
            Show(Screen::kBuild, 120);
        }
        else if (object == "ClearButton")
            placed.clear();
        else if (object == "PlayButton" && !Refused())
        {
            Show(Screen::kRun, 10);
            m_RunStart = m_Time + 10 * kFrame;
            m_RunBegun = false;
        }
        else if (object == "Control 27/0")
            m_PressPending = true;
        else if (object == "BuildButton")
        {
            if (const auto taken = leavingFinds.find(m_Runs - 1); taken != leavingFinds.end())
            {
                finds.secretBoxes += taken->second.secretBoxes;
                finds.boxes += taken->second.boxes;
                finds.collectibles += taken->second.collectibles;
                finds.pickups += taken->second.pickups;
            }
            placed.clear();
            Show(Screen::kBuild, 0);
        }
        else if (object == kSelectButton)
            Show(Screen::kGroups, 80);
        else if (object == "UnlockPopup/NewContentButton" && groupLevels > 0 && levelIndex == groupLevels - 1)
            Show(Screen::kGroups, 80);
        else if (object == "Next" || object == "UnlockPopup/NewContentButton")
        {
            ++levelIndex;
            placed.clear();
            pressTimes.clear();
            pressFrames.clear();
            Show(Screen::kBuild, 120);
        }
    }
};

EpisodeSolution Episode(int levels, const std::string& group = "e1", const std::string& prefix = "l0")
{
    EpisodeSolution episode;
    episode.group = group;
    episode.timeBudget = 10.0F;
    for (int i = 1; i <= levels; ++i)
    {
        LevelSolution level;
        level.level = prefix + std::to_string(i);
        level.parts = {{1, 0, 27, 0, 0, false}, {0, 0, 5, 0, 0, false}};
        level.presses = {{0.5F, 27, 0}};
        episode.levels.push_back(level);
    }
    return episode;
}

int PlayThrough(EpisodeDriver& driver, SimulatedGame& game, int frames = 20000)
{
    int frame = 0;
    for (; frame < frames && !driver.IsFinished(); ++frame)
    {
        game.Tick();
        driver.Step();
    }
    return frame;
}

TEST(EpisodeDriverTest, PlaysTheEpisodeByTouchesOnWhatIsShownAndPrintsALinePerLevel)
{
    SimulatedGame game;
    game.saved["l02"] = 3;
    EpisodeDriver driver(Episode(5), game);
    PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    EXPECT_EQ(0, driver.ExitStatus());
    EXPECT_EQ(0, game.misses) << "every touch began on something shown";
    ASSERT_EQ(11U, game.lines.size());
    EXPECT_EQ("progress level=l01 stars=0", game.lines[0]);
    EXPECT_EQ("progress level=l02 stars=3", game.lines[1]);
    for (int i = 0; i < 5; ++i)
    {
        const std::string line = game.lines[5 + i];
        EXPECT_EQ(0U, line.rfind("level=l0" + std::to_string(i + 1) + " outcome=completed time=", 0)) << line;
        EXPECT_NE(std::string::npos, line.find(" stars=2")) << line;
    }
    EXPECT_EQ("episode=e1 completed=5/5", game.lines[10]);
    // The run time is the level's own, which stands still at the goal: the goal needs two seconds.
    const std::string first = game.lines[5];
    const double seconds = std::stod(first.substr(first.find("time=") + 5));
    EXPECT_GE(seconds, kGoalAfter);
    EXPECT_LT(seconds, kGoalAfter + 0.2);
    // The fourth level closes with the pop-up, the others with next.
    std::vector<std::string> advances;
    for (const std::string& tap : game.taps)
        if (tap == "Next" || tap == "UnlockPopup/NewContentButton")
            advances.push_back(tap);
    EXPECT_EQ((std::vector<std::string>{"Next", "Next", "Next", "UnlockPopup/NewContentButton"}), advances);
    EXPECT_EQ(4, game.levelIndex);
    // The goal scrolls in whole before the run's picture is due.
    const std::vector<std::string> expectedShots = {"title.png", "groups.png", "selection.png", "l01-built.png",
                                                    "l01-goal.png", "l01-run.png", "l01-result.png"};
    ASSERT_GE(game.shots.size(), expectedShots.size());
    EXPECT_EQ(expectedShots, std::vector<std::string>(game.shots.begin(), game.shots.begin() + 7));
    EXPECT_EQ("l05-result.png", game.shots.back());
    // The run's picture waits until the view has followed the contraption for a while.
    EXPECT_GE(game.shotRunTimes[5], 1.5);
    EXPECT_LT(game.shotRunTimes[5], kGoalAfter);
    EXPECT_GE(game.goalShotX, 0.0F);
    EXPECT_LT(game.goalShotX, 1024.0F - 2.6F * kPixelsPerUnit) << "the goal shot waits for the whole goal";
    EXPECT_GT(game.goalShotX, 1024.0F - 2.6F * kPixelsPerUnit - 4.0F * 3) << "and takes the first such frame";
}

// While a scene change's fade shows, the next screen's buttons are already there: the driver
// touches nothing until the fade has gone, and still plays the episode through.
TEST(EpisodeDriverTest, AFadingScreenChangeIsWaitedOut)
{
    SimulatedGame game;
    game.fadeFrames = 150;
    EpisodeDriver driver(Episode(2), game);
    PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    EXPECT_EQ(0, driver.ExitStatus());
    EXPECT_EQ(0, game.touchesWhileFading);
    EXPECT_EQ(0, game.misses);
    EXPECT_EQ("episode=e1 completed=2/2", game.lines.back());
}

// A run whose goal never came into view still leaves its goal picture: the frame the result
// screen first shows in.
TEST(EpisodeDriverTest, AGoalOutOfTheRunsViewIsPicturedWhenTheResultShows)
{
    SimulatedGame game;
    game.goalOutOfView = true;
    EpisodeDriver driver(Episode(1), game);
    PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    EXPECT_EQ(0, driver.ExitStatus());
    const auto goal = std::find(game.shots.begin(), game.shots.end(), "l01-goal.png");
    ASSERT_NE(game.shots.end(), goal);
    EXPECT_EQ(1, std::count(game.shots.begin(), game.shots.end(), "l01-goal.png"));
    const auto run = std::find(game.shots.begin(), game.shots.end(), "l01-run.png");
    EXPECT_LT(run, goal) << "the run's picture comes first";
    EXPECT_EQ(-1.0, game.shotRunTimes[size_t(goal - game.shots.begin())]) << "taken off the run screen";
}

// A press's time is counted from the run's first physics step and met by physics steps, not
// by frames of the game clock: each press reaches the game in the frame after the first one
// whose physics time reaches it, but no sooner than the run's second frame (the finger goes
// down on a control that showed and comes up a frame later) and two frames after the press
// before. The driver reports the physics time each press met.
TEST(EpisodeDriverTest, APressReachesTheGameInTheFrameAfterTheRunsPhysicsTimeReachesIt)
{
    SimulatedGame game;
    EpisodeSolution episode = Episode(1);
    episode.levels[0].presses = {{0.0F, 27, 0}, {0.04F, 27, 0}, {0.5F, 27, 0}};
    EpisodeDriver driver(episode, game);
    PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    EXPECT_EQ(0, driver.ExitStatus());
    ASSERT_EQ(3U, game.pressFrames.size());
    EXPECT_EQ(2, game.pressFrames[0]) << "the earliest a press can come";
    EXPECT_EQ(4, game.pressFrames[1]) << "two frames after the one before";
    size_t reached = 0;
    while (reached < game.runFrameTimes.size() && game.runFrameTimes[reached] < 0.5 - 1e-9)
        ++reached;
    ASSERT_LT(reached + 1, game.runFrameTimes.size());
    EXPECT_EQ(int(reached) + 1, game.pressFrames[2]);
    EXPECT_DOUBLE_EQ(game.runFrameTimes[reached + 1], game.pressTimes[2]);
    ASSERT_EQ(3U, game.pressLines.size());
    for (size_t i = 0; i < 3; ++i)
    {
        char expected[100];
        std::snprintf(expected, sizeof(expected), "press control 27/0 at %.3f s of the run's physics",
                      game.pressTimes[i]);
        EXPECT_EQ(expected, game.pressLines[i]);
    }
}

// A special level opened by the stars of fewer levels brings no pop-up after the fourth
// level: the driver goes back to the selection and opens it there.
TEST(EpisodeDriverTest, ASpecialLevelOpenedEarlierIsOpenedFromTheLevelSelection)
{
    SimulatedGame game;
    game.specialOpenedEarly = true;
    EpisodeDriver driver(Episode(5), game);
    PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    EXPECT_EQ(0, driver.ExitStatus()) << game.lines.back();
    EXPECT_EQ("episode=e1 completed=5/5", game.lines.back());
    const auto select = std::find(game.taps.begin(), game.taps.end(), kSelectButton);
    ASSERT_NE(game.taps.end(), select);
    ASSERT_GE(game.taps.end() - select, 3);
    EXPECT_EQ("Group0", *(select + 1)) << "the selection button leads to the group selection: the group again";
    EXPECT_EQ("Level4", *(select + 2)) << "the special level's button, right after the group's page opens";
    EXPECT_EQ(4, game.levelIndex);
}

TEST(EpisodeDriverTest, ABrokenSolutionRunsOutOfTimeGoesBackToBuildingAndStopsTheEpisode)
{
    SimulatedGame game;
    EpisodeSolution episode = Episode(5);
    episode.levels[1].parts[0].x = 3; // the second level's wheel on the wrong cell
    EpisodeDriver driver(episode, game);
    PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    EXPECT_EQ(1, driver.ExitStatus());
    ASSERT_GE(game.lines.size(), 3U);
    const std::string failed = game.lines[game.lines.size() - 2];
    EXPECT_EQ(0U, failed.rfind("level=l02 outcome=failed time=10.0", 0)) << failed;
    EXPECT_NE(std::string::npos, failed.find(" stars=0"));
    EXPECT_EQ("episode=e1 completed=1/5", game.lines.back());
    EXPECT_EQ("BuildButton", game.taps.back()) << "back to building, before the driver finished";
    EXPECT_EQ("l02-result.png", game.shots.back()) << "the build view it went back to";
    EXPECT_EQ(SimulatedGame::Screen::kBuild, game.GetScreen());
    EXPECT_EQ(1, game.levelIndex) << "the third level never opened";
}

TEST(EpisodeDriverTest, AScreenThatNeverShowsWhatTheDriverWaitsForFailsTheLevel)
{
    SimulatedGame game;
    game.neverShowTray = true;
    EpisodeSolution episode = Episode(2);
    episode.screenWait = 20.0F;
    EpisodeDriver driver(episode, game);
    // Once the build screen opens, the game pauses its clock.
    for (int frame = 0; frame < 1000 && game.GetScreen() != SimulatedGame::Screen::kBuild; ++frame)
    {
        game.Tick();
        driver.Step();
    }
    ASSERT_EQ(SimulatedGame::Screen::kBuild, game.GetScreen());
    game.gamePaused = true;
    const int frames = PlayThrough(driver, game, 60 * 400);
    ASSERT_TRUE(driver.IsFinished()) << "the wait counts the frame clock, which a paused game does not stop";
    EXPECT_GE(frames, 20 * 60 - 10) << "it waited the whole limit";
    EXPECT_LT(frames, 21 * 60);
    EXPECT_EQ(1, driver.ExitStatus());
    ASSERT_GE(game.lines.size(), 3U);
    EXPECT_NE(std::string::npos, game.lines[game.lines.size() - 3].find("the filled build tray did not show"));
    EXPECT_EQ(0U, game.lines[game.lines.size() - 2].rfind("level=l01 outcome=failed", 0));
    EXPECT_EQ("episode=e1 completed=0/2", game.lines.back());
    EXPECT_TRUE(game.placed.empty()) << "nothing was dragged without a tray";
}

// Two episodes: after the first one's last level the selection button (or the pop-up's)
// leads to the group selection, whose second button opens the next
// episode; each episode prints its own line. A failure in the first ends the run there.
TEST(EpisodeDriverTest, PlaysSeveralEpisodesInOrderThroughTheGroupSelection)
{
    struct Case
    {
        const char* name;
        bool brokenFirst;
        bool popup;
        int levels;
        std::vector<std::string> episodeLines;
        std::vector<int> groups;
        int status;
    };
    for (const Case& c :
         {Case{"through the selection", false, false, 5, {"episode=e1 completed=5/5", "episode=e2 completed=5/5"}, {0, 1}, 0},
          Case{"through the pop-up", false, true, 5, {"episode=e1 completed=5/5", "episode=e2 completed=5/5"}, {0, 1}, 0},
          // The special level's selection button goes through the group selection too.
          Case{"two blocks", false, true, 10, {"episode=e1 completed=10/10", "episode=e2 completed=10/10"}, {0, 0, 1, 1}, 0},
          Case{"broken first episode", true, false, 5, {"episode=e1 completed=1/5"}, {0}, 1}})
    {
        SCOPED_TRACE(c.name);
        SimulatedGame game;
        game.groupLevels = c.levels;
        game.popupAtGroupEnd = c.popup;
        game.saved["m3"] = 2;
        std::vector<EpisodeSolution> episodes = {Episode(c.levels), Episode(c.levels, "e2", "m")};
        episodes[1].groupButton = 1;
        if (c.brokenFirst)
            episodes[0].levels[1].parts[0].x = 3;
        EpisodeDriver driver(episodes, game);
        PlayThrough(driver, game, 60000);
        ASSERT_TRUE(driver.IsFinished());
        EXPECT_EQ(c.status, driver.ExitStatus());
        EXPECT_EQ(0, game.misses);
        EXPECT_EQ(c.groups, game.groupsOpened);
        std::vector<std::string> episodeLines;
        std::vector<std::string> levelLines;
        for (const std::string& line : game.lines)
        {
            if (line.rfind("episode=", 0) == 0)
                episodeLines.push_back(line);
            if (line.rfind("level=", 0) == 0)
                levelLines.push_back(line.substr(0, line.find(" time=")));
        }
        EXPECT_EQ(c.episodeLines, episodeLines);
        // Every level's saved stars first, the second episode's too.
        ASSERT_GE(game.lines.size(), size_t(2 * c.levels));
        EXPECT_EQ("progress level=m3 stars=2", game.lines[size_t(c.levels) + 2]);
        if (!c.brokenFirst)
        {
            ASSERT_EQ(size_t(2 * c.levels), levelLines.size());
            for (size_t i = 0; i < levelLines.size(); ++i)
                EXPECT_NE(std::string::npos, levelLines[i].find(" outcome=completed")) << levelLines[i];
            EXPECT_EQ("level=m1 outcome=completed", levelLines[size_t(c.levels)]);
            EXPECT_EQ(c.episodeLines.back(), game.lines.back());
        }
    }
}

TEST(EpisodeDriverTest, FromAnyScreenFindsTheWayBackToTheGroupSelectionAndPlays)
{
    using Screen = SimulatedGame::Screen;
    const struct
    {
        Screen screen;
        int level;
        bool needsBackKey;
    } cases[] = {
        {Screen::kTitle, -1, false},    {Screen::kGroups, -1, false}, {Screen::kSelection, -1, false},
        {Screen::kBuild, 6, true},      {Screen::kRun, 2, true},      {Screen::kResult, 4, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.screen));
        SimulatedGame game;
        game.groupLevels = 15;
        game.StartOn(c.screen, c.level);
        EpisodeDriver driver(Episode(1), game);
        driver.StartFromAnyScreen();
        PlayThrough(driver, game);
        ASSERT_TRUE(driver.IsFinished());
        EXPECT_EQ(0, driver.ExitStatus());
        EXPECT_EQ(c.needsBackKey, game.backKeys > 0) << game.backKeys;
        EXPECT_NE(game.lines.end(),
                  std::find(game.lines.begin(), game.lines.end(), "automated: back at the group selection"));
        EXPECT_EQ((std::vector<int>{0}), game.groupsOpened);
        EXPECT_EQ("episode=e1 completed=1/1", game.lines.back());
    }
}

TEST(EpisodeDriverTest, TheWayBackIsNotFooledByAGroupSelectionThatIsLeaving)
{
    SimulatedGame game;
    game.StartLeaving(SimulatedGame::Screen::kGroups, SimulatedGame::Screen::kSelection, 3);
    EpisodeDriver driver(Episode(1), game);
    driver.StartFromAnyScreen();
    PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    EXPECT_EQ(0, driver.ExitStatus()) << game.lines.back();
    EXPECT_EQ("episode=e1 completed=1/1", game.lines.back());
}

TEST(EpisodeDriverTest, AScreenThatCannotBeLeftFailsTheWayBack)
{
    SimulatedGame game;
    game.ignoreBackKey = true;
    game.StartOn(SimulatedGame::Screen::kBuild, 3);
    EpisodeSolution episode = Episode(2);
    episode.screenWait = 5.0F;
    EpisodeDriver driver(episode, game);
    driver.StartFromAnyScreen();
    const int frames = PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    EXPECT_EQ(1, driver.ExitStatus());
    // A key every two seconds of the wait: the driver keeps trying, then gives up.
    EXPECT_GE(game.backKeys, 2);
    EXPECT_LT(frames, 60 * 7);
    ASSERT_GE(game.lines.size(), 2U);
    EXPECT_EQ("automated: the way back to the group selection did not show (after the touch script)",
              game.lines[game.lines.size() - 2]);
    EXPECT_EQ("episode=e1 completed=0/2", game.lines.back());
    for (const std::string& line : game.lines)
        EXPECT_NE(0U, line.rfind("level=", 0)) << "no level was played: " << line;
}

TEST(EpisodeDriverTest, TheLevelLineKeepsTwoDecimalsAndStarsInRange)
{
    EXPECT_EQ("level=l01 outcome=completed time=3.14 stars=3", EpisodeDriver::LevelLine("l01", true, 3.14159, 3));
    EXPECT_EQ("level=x outcome=failed time=0.00 stars=0", EpisodeDriver::LevelLine("x", false, 0.0, -2));
    EXPECT_EQ("level=x outcome=completed time=12.35 stars=3", EpisodeDriver::LevelLine("x", true, 12.345, 7));
    EXPECT_EQ("level=x build=b2 outcome=failed time=1.00 stars=0", EpisodeDriver::LevelLine("x", false, 1.0, 0, "b2"));
}

// The line reports the level's time in the hundredths the game's time texts show: a float
// time's thousandths truncated, then cut, and capped below an hour.
TEST(EpisodeDriverTest, ALevelTimeIsReportedInTheHundredthsItsTextsShow)
{
    const struct
    {
        double seconds;
        const char* line;
    } cases[] = {{7.196, "time=7.19 "}, {15.5, "time=15.50 "}, {59.999, "time=59.99 "}, {2.634, "time=2.63 "},
                 {0.0, "time=0.00 "},   {5000.0, "time=3599.99 "}, {62.0, "time=62.00 "}};
    for (const auto& c : cases)
    {
        const std::string line = EpisodeDriver::LevelLine("l01", true, EpisodeDriver::ShownHundredths(c.seconds), 3);
        EXPECT_NE(std::string::npos, line.find(c.line)) << c.seconds << ": " << line;
    }
}

// Builds played in the level the game opened: each is built, run and reported by name, the
// level going back to building after a failed run; a run whose pilot stands still after its
// last press ends within seconds, not at the budget. A press for any facing of a category
// presses the control of that category that shows, and none of a category without one. A
// completed build ends the play (its level would need opening afresh), naming the builds
// left. The random numbers are seeded alike before each build's first part is placed (a
// pilot's blinks while the build stands draw from them) and at its play tap.
TEST(EpisodeDriverTest, BuildsArePlayedOneAfterTheOtherInTheOpenedLevel)
{
    SimulatedGame game;
    game.StartOn(SimulatedGame::Screen::kBuild, 0);
    EpisodeSolution builds = Episode(4);
    for (size_t i = 0; i < builds.levels.size(); ++i)
    {
        builds.levels[i].level = "l07";
        builds.levels[i].build = "b" + std::to_string(i + 1);
    }
    // The wheel on the wrong cell: the pilot never moves.
    builds.levels[0].parts[0].x = 3;
    builds.levels[1].parts[0].x = 2;
    builds.levels[2].presses = {{0.5F, 27, -1}, {0.7F, 33, -1}};
    builds.timeBudget = 20.0F;
    EpisodeDriver driver(builds, game, DriverMode::kBuilds);
    const int frames = PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    EXPECT_EQ(1, driver.ExitStatus()) << "builds failed, one was left";
    ASSERT_EQ(4U, game.lines.size());
    const char* const starts[] = {"level=l07 build=b1 outcome=failed time=3.", "level=l07 build=b2 outcome=failed time=3.",
                                  "level=l07 build=b3 outcome=completed time=2.0"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(0U, game.lines[i].rfind(starts[i], 0)) << game.lines[i];
    EXPECT_EQ("automated: 1 builds left unplayed: each build after a completed one needs the level opened afresh",
              game.lines[3]);
    EXPECT_LT(frames, 60 * 20) << "the stopped builds did not wait for the budget";
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1}), game.seeds);
    std::vector<size_t> parts;
    for (size_t i = 0; i < 3; ++i)
        parts.insert(parts.end(), {0, builds.levels[i].parts.size()});
    EXPECT_EQ(parts, game.seedParts) << "an empty grid, then the whole build";
    EXPECT_EQ(3, std::count(game.taps.begin(), game.taps.end(), "Control 27/0"))
        << "each build's press of its motor wheels, and none for a thruster the third lacks";
    EXPECT_EQ(2, std::count(game.taps.begin(), game.taps.end(), "BuildButton")) << "back to building after each failure";
    EXPECT_EQ(0, game.misses);
}

// A build the game refuses keeps the play button off: in a list it fails at once with no
// time and no stars and the next build is played; in an episode it stops the episode.
TEST(EpisodeDriverTest, ARefusedBuildFailsWithoutARunAndTheNextBuildPlays)
{
    SimulatedGame game;
    game.refusedColumn = 2;
    game.StartOn(SimulatedGame::Screen::kBuild, 0);
    EpisodeSolution builds = Episode(2);
    builds.levels[0].parts.push_back({2, 0, 5, 0, 0, false});
    for (size_t i = 0; i < builds.levels.size(); ++i)
    {
        builds.levels[i].level = "l07";
        builds.levels[i].build = "b" + std::to_string(i + 1);
    }
    EpisodeDriver driver(builds, game, DriverMode::kBuilds);
    PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    EXPECT_EQ(1, driver.ExitStatus()) << "one build failed";
    ASSERT_EQ(3U, game.lines.size());
    EXPECT_EQ("automated: the play button stays off: the game refuses build b1", game.lines[0]);
    EXPECT_EQ("level=l07 build=b1 outcome=failed time=0.00 stars=0", game.lines[1]);
    EXPECT_EQ(0U, game.lines[2].rfind("level=l07 build=b2 outcome=completed time=2.0", 0)) << game.lines[2];
    EXPECT_EQ(1, std::count(game.taps.begin(), game.taps.end(), "PlayButton")) << "the off button was never tapped";
    EXPECT_EQ("l07-b1-built.png", game.shots.front());

    SimulatedGame episodeGame;
    episodeGame.refusedColumn = 2;
    EpisodeSolution episode = Episode(3);
    episode.levels[1].parts.push_back({2, 0, 5, 0, 0, false});
    EpisodeDriver episodeDriver(episode, episodeGame);
    PlayThrough(episodeDriver, episodeGame);
    ASSERT_TRUE(episodeDriver.IsFinished());
    EXPECT_EQ(1, episodeDriver.ExitStatus());
    ASSERT_GE(episodeGame.lines.size(), 3U);
    const size_t n = episodeGame.lines.size();
    EXPECT_EQ("automated: the play button stays off: the game refuses the shipped solution (level l02)",
              episodeGame.lines[n - 3]);
    EXPECT_EQ("level=l02 outcome=failed time=0.00 stars=0", episodeGame.lines[n - 2]);
    EXPECT_EQ("episode=e1 completed=1/3", episodeGame.lines[n - 1]);
    EXPECT_EQ(1, episodeGame.levelIndex) << "the third level never opened";
}

// A build's line names each kind its run took that outlasts it (the level stays changed for
// the builds after), whether the run failed or completed, from the counts at its start: what
// earlier runs took is not named again, and a refused build after them runs nothing and takes
// nothing. A failed run goes on until the tap on the build button lands: what it takes then
// is named too. An episode's lines never name any.
TEST(EpisodeDriverTest, ABuildsLineNamesWhatItsRunTookThatOutlastsIt)
{
    SimulatedGame game;
    game.refusedColumn = 2;
    game.runFinds = {{0, {1, 0, 0, 1}}, {1, {0, 2, 1, 0}}};
    game.leavingFinds = {{0, {0, 0, 1, 0}}};
    game.StartOn(SimulatedGame::Screen::kBuild, 0);
    EpisodeSolution builds = Episode(3);
    builds.levels[0].parts[0].x = 3;
    builds.levels[1].parts.push_back({2, 0, 5, 0, 0, false});
    for (size_t i = 0; i < builds.levels.size(); ++i)
    {
        builds.levels[i].level = "l07";
        builds.levels[i].build = "b" + std::to_string(i + 1);
    }
    builds.timeBudget = 20.0F;
    EpisodeDriver driver(builds, game, DriverMode::kBuilds);
    PlayThrough(driver, game);
    ASSERT_TRUE(driver.IsFinished());
    std::vector<std::string> levelLines;
    std::copy_if(game.lines.begin(), game.lines.end(), std::back_inserter(levelLines),
                 [](const std::string& line) { return line.rfind("level=", 0) == 0; });
    ASSERT_EQ(3U, levelLines.size());
    const struct
    {
        const char* start;
        const char* found; // the line's end, empty for none
    } cases[] = {{"level=l07 build=b1 outcome=failed ", " found=secret,collectible,pickup"},
                 {"level=l07 build=b2 outcome=failed time=0.00 stars=0", ""},
                 {"level=l07 build=b3 outcome=completed ", " found=box,collectible"}};
    for (size_t i = 0; i < 3; ++i)
    {
        const std::string& line = levelLines[i];
        EXPECT_EQ(0U, line.rfind(cases[i].start, 0)) << line;
        const size_t at = line.find(" found=");
        const std::string end = at == std::string::npos ? std::string() : line.substr(at);
        EXPECT_EQ(cases[i].found, end) << line;
    }

    SimulatedGame episodeGame;
    episodeGame.runFinds = {{0, {1, 1, 1, 1}}};
    EpisodeDriver episodeDriver(Episode(2), episodeGame);
    PlayThrough(episodeDriver, episodeGame);
    ASSERT_TRUE(episodeDriver.IsFinished());
    EXPECT_EQ(0, episodeDriver.ExitStatus());
    EXPECT_EQ(1, episodeGame.finds.boxes);
    for (const std::string& line : episodeGame.lines)
        EXPECT_EQ(std::string::npos, line.find("found")) << line;
}
} // namespace

// A build fares alike wherever it comes in a list: its run's physics time is counted from a
// later reading of the clock after a failed build, off in its last bits, and a time of the
// run that falls on a physics step (a wildcard naming no control dropped when due, from
// where the pilot's stillness is counted) is met in the same frame as alone.
TEST(EpisodeDriverTest, ABuildAfterAFailedOneFaresAsAlone)
{
    const auto play = [](const std::vector<LevelSolution>& list)
    {
        SimulatedGame game;
        game.StartOn(SimulatedGame::Screen::kBuild, 0);
        EpisodeSolution builds;
        builds.timeBudget = 20.0F;
        builds.levels = list;
        EpisodeDriver driver(builds, game, DriverMode::kBuilds);
        PlayThrough(driver, game);
        EXPECT_TRUE(driver.IsFinished());
        std::vector<std::string> lines;
        std::copy_if(game.lines.begin(), game.lines.end(), std::back_inserter(lines),
                     [](const std::string& line) { return line.rfind("level=", 0) == 0; });
        return lines;
    };
    LevelSolution failing = Episode(1).levels[0];
    failing.level = "l07";
    failing.build = "wrong";
    failing.parts[0].x = 3;
    for (const float dropped : {1.0F, 1.5F, 2.5F})
    {
        LevelSolution build = Episode(1).levels[0];
        build.level = "l07";
        build.build = "b";
        build.parts[0].x = 3;
        // A thruster the build lacks: the press is dropped when due, and the pilot's stillness
        // is counted from there.
        build.presses = {{0.5F, 27, 0}, {dropped, 33, -1}};
        const std::vector<std::string> alone = play({build});
        const std::vector<std::string> shared = play({failing, failing, build});
        ASSERT_EQ(1U, alone.size());
        ASSERT_EQ(3U, shared.size());
        EXPECT_EQ(alone[0], shared[2]) << "dropped at " << dropped;
    }
}
