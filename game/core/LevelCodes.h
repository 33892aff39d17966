#pragma once
// The numbered codes of a level: the level manager's states (LevelManager.get_GameState, the
// level-state event) and the codes of GameEvent that the level manager, the level's objects and
// its screens act on. Both travel as the scripts' int32 values (fields, event values, data), so
// the enumerators convert to int32_t; the values are those every sender and receiver uses.
// Values missing here are stored or ignored without further action.

#include <cstdint>

namespace LevelState
{
enum : int32_t
{
    Building = 1,            // the contraption is built
    Intro = 2,               // the level's introduction, before its camera tour
    IntroTour = 3,           // the camera tour over the level
    BuildOverview = 4,       // zoomed out from building, the goal shown
    RunOverview = 5,         // zoomed out from a run, paused
    Running = 6,             // the built contraption is cloned and runs
    Resume = 7,              // back to the run; stored as Running
    Completed = 8,           // the level is done, the results shown
    RunPaused = 9,           // paused while running, the recording paused
    BuildPaused = 10,        // paused while building
    Demonstration = 12,      // the level's own demonstration contraption loaded
    HintOffer = 13,          // the hint offer shown
    NewItems = 14,           // a walk over the build interface's new items
    PhotoSnapshot = 16,      // paused while the level camera takes a photo
    OfferPrompt = 17,        // the offer prompt after a return to building
    ServicePrompt = 18,      // the services prompt after a return to building
    DemonstrationEntry = 19, // the current demonstration of the list loaded
};
} // namespace LevelState

namespace GameEventCode
{
enum : int32_t
{
    BackToBuilding = 1,
    Play = 2,
    LeaveLevel = 3,
    NextLevel = 4,
    Overview = 6,
    ClearContraption = 7,
    Pause = 8,
    DemonstrationRequest = 9,
    ReloadLevel = 10,
    TriggerParts = 11,
    TriggerPart = 12,
    CloseOverview = 13,
    Resume = 14,
    RestartRun = 15,
    InfoDialog = 19,
    ReturnToBuilding = 20, // building, on the level manager of the scene
    BuildFromRun = 21,     // the build area moved to the running contraption, then building
    HintOffer = 26,        // also opens the objective-information overlay
    CloseHintOffer = 27,
    PhotoSnapshot = 28, // the camera button of a run
    EnterBuilding = 29,
    BuildThenHint = 30, // building, the hint after the camera
    LevelRegistryEntry = 31,
    GroupSelection = 33,
    UseItemC = 34,
    UseItemD = 35,
    UseItemE = 36,
    UseItemA = 37,
    NextDemonstration = 38,
    BuildThenDemonstration = 39, // building, a demonstration after the camera where the level has one
    ContraptionSlot0 = 40,       // 40 to 42: the contraption slots 0 to 2
    ContraptionSlot1 = 41,
    ContraptionSlot2 = 42,
    UseItemB = 44,
};
} // namespace GameEventCode
