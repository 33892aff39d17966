#pragma once
// An episode's solutions as the automated driver reads them from the Data folder: the
// episode file names the group, the button that opens it, the run time budget and the
// levels in order; each level has a saved-contraption record (the parts and their grid
// cells) and a list of control presses (game seconds after the run starts, category,
// facing). Plain data, no engine state; any thread.

#include <string>
#include <vector>

struct SolutionPart
{
    int x = 0;
    int y = 0;
    int partType = 0;
    int rotation = 0; // quarter turns of the record
    // Taps on the placed part: its quarter turns, unless the presses file says how many taps
    // turn it from where the game turns it on placing (a part facing its neighbour).
    int taps = 0;
    bool flipped = false;
};

struct SolutionPress
{
    float time = 0.0F;
    // A category or facing below 0 stands for any: when due, every such control shown is
    // pressed, one after the other.
    int category = 0;
    int facing = 0;
};

struct LevelSolution
{
    std::string level;
    // The build's name when builds of one level are played (-build): its record's file name
    // without the extension.
    std::string build;
    std::vector<SolutionPart> parts;
    std::vector<SolutionPress> presses; // in time order
    // Part types in the order the build tray shows them; empty: ascending part type.
    std::vector<int> tray;
    float timeBudget = 0.0F; // game seconds for the run; 0: the episode's
};

struct EpisodeSolution
{
    std::string group;
    int groupButton = 0;      // index of the group's button on the group selection
    float timeBudget = 60.0F; // game seconds a run may take to reach the goal
    float screenWait = 300.0F; // clock seconds (virtual in batch mode) to wait for a screen
    std::vector<LevelSolution> levels;
};

// The episode file: {"group": "e1", "groupButton": 0, "timeBudget": 60, "screenWait": 300,
// "levels": ["l01", ...]}.
// False with a message at the first fault; the solution is then incomplete.
bool ParseEpisodeFile(const std::string& text, EpisodeSolution& episode, std::string& error);
// The episode file of several episodes: {"timeBudget", "screenWait", "episodes": [{"group",
// "groupButton", "levels", and optionally its own "timeBudget" and "screenWait"}, ...]}, the
// outer values the defaults of every episode; or the one-episode form above.
bool ParseEpisodeList(const std::string& text, std::vector<EpisodeSolution>& episodes, std::string& error);
// The parts of a saved-contraption record (its "ContraptionDatasetUnit" elements).
bool ParseContraptionRecord(const std::string& text, std::vector<SolutionPart>& parts, std::string& error);
// The presses: a list of {"time", "category", "facing"}, or an object with "presses" and
// optionally "tray" (part types), "timeBudget" and "taps" (per cell of the level's parts,
// read before: the taps that turn that part once placed).
bool ParsePresses(const std::string& text, LevelSolution& level, std::string& error);
// The part types of the tray in order: the level's list, else the record's types ascending.
std::vector<int> TrayOrder(const LevelSolution& level);
// The same, written over order.
void TrayOrder(const LevelSolution& level, std::vector<int>& order);
// The builds to play in one level (-level with -build): a saved-contraption record
// ("<name>.xml", its presses in "<name>.json" beside it when there), or a list of such
// records, one path a line (relative to the list's folder; blank lines and lines starting
// with '#' are skipped). Each build is named by its record's file name.
bool LoadLevelBuilds(const std::string& level, const std::string& file, std::vector<LevelSolution>& builds,
                     std::string& error);
// Reads the episode file in the folder and every level's two files beside it.
bool LoadEpisodeSolution(const std::string& folder, EpisodeSolution& episode, std::string& error);
// The same for an episode file of one or several episodes, in the file's order.
bool LoadEpisodeSolutions(const std::string& folder, std::vector<EpisodeSolution>& episodes, std::string& error);
