#pragma once
// EpisodeSelection: the group-selection screen (game state 2). At start it makes one
// button per level group of the game data, from buttonPrefab (a widget whose "Label" text
// mesh shows the group's title, or its name without one, translated when the label has a
// LocalizedText), in a row spacing apart, centred as a group on the screen's object. An open
// group (the first, one the result screen unlocked, or one with stars) shows its stars
// against its most ("Count", under "Progress") and a press opens its level-selection scene,
// which carries the group's name; a locked one shows its "Lock" child and a press does
// nothing. When the flow asked for the screen to open on the current group (the settings key
// FlowNames::kOpenGroupSelectionKey), the row starts focused on that group's button (marked,
// and brought to the middle when the row is wider than the view) and the key is cleared. The
// static Open, called by the flow after a return to this screen, does the same on the live
// screen (at its start when it has not started yet); a return from the trials or the bonus
// episodes focuses no group. A press on a locked group shows the
// screen's "LockedHint" child for a few seconds, saying which group's last level opens it.
// The back key goes to the title. Main thread.

#include "managed/engine/MonoBehaviour.h"

class LevelSet;

class EpisodeSelection : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EpisodeSelection, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kButtonName = "Group";
    static constexpr const char* kLabelChild = "Label";
    static constexpr const char* kOpenMethod = "OpenGroup";
    static constexpr const char* kLockedMethod = "OnLockedGroup";
    static constexpr const char* kProgressChild = "Progress";
    static constexpr const char* kCountChild = "Count";
    static constexpr const char* kShadowChild = "Shadow";
    static constexpr const char* kLockChild = "Lock";
    static constexpr const char* kCountSeparator = "/";
    // A group's most stars: this many a level.
    static constexpr int32_t kStarsPerLevel = 3;
    static constexpr float kFocusScale = 1.2F;
    // The flow's level kind of a level group's levels (GameFlow::get_LevelKind).
    static constexpr int32_t kGroupLevelKind = 1;
    // The screen's orthographic camera shows this many units above and below its centre.
    static constexpr float kViewHalfHeight = 10.0F;
    static constexpr int32_t kBackKey = 27;
    // The hint a locked group's press shows: its text key takes the group before's title for
    // {0} and the locked group's for {1}.
    static constexpr const char* kLockedHintChild = "LockedHint";
    static constexpr const char* kLockedHintKey = "EPISODE_LOCKED";
    static constexpr float kLockedHintSeconds = 3.0F;

    ZZ_FIELD(ZozezEngine::GameObject*, buttonPrefab);
    ZZ_FIELD(float, spacing);
    ZZ_FIELD_FLAGS(ZozezEngine::Transform*, row, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(int32_t, focusedGroup, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, openRequested, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    // Seconds the locked hint still shows.
    ZZ_FIELD_FLAGS(float, hintLeft, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_STATIC_FIELD(EpisodeSelection*, current);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Update();
    ZZ_METHOD(Update);

    // The group's level-selection scene, loaded through the flow (state 3).
    void OpenGroup(System::String* groupName);
    ZZ_METHOD(OpenGroup);
    // A locked group's press: the hint names the group whose last level opens it.
    void OnLockedGroup(System::String* groupName);
    ZZ_METHOD(OnLockedGroup);
    void OnKey(int32_t code);
    ZZ_METHOD(OnKey);
    // Open for play: the first group, one whose unlock flag is set, or one with stars.
    static bool IsGroupOpen(int32_t index, LevelSet* group);
    // The stars earned in the group's levels.
    static int32_t GroupStars(LevelSet* group);
    // Lays the buttons out centred as a group and marks the group's button; -1 or an index
    // without a button marks none. A row wider than the view is shifted to show the button.
    void Focus(int32_t groupIndex);
    ZZ_METHOD(Focus);
    // Focuses the live screen on the flow's current group; nothing without one.
    static void Open();
    ZZ_METHOD(Open);
};
