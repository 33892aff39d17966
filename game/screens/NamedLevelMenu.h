#pragma once
// NamedLevelMenu: the scene controller of a menu whose levels are named (level kind 3, the
// game data's special levels). On waking it opens the first of its levels; at start it makes
// its scene the flow's current group, puts the currency counter above itself, shows its
// platform button while the player is signed in and adds the game data's menu decoration. While enabled it hears five events: the
// hub's screen event and the shared key event bring the back key (code 27: back, unless a
// dialog is up; a panel on top takes the key event itself), the shared code event and the
// services' overlay request the front panel (31), and the sound manager's resume unpauses the
// game time. Main thread only.

#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"

class NamedLevelMenu : public GameBehaviour
{
    ZZ_CLASS(NamedLevelMenu, GameBehaviour);

public:
    static constexpr const char* kPlatformButton = "PlatformButton";

    // The menu's levels (a holder in its scene).
    ZZ_FIELD(GameDataListHolder*, levelList);

    int32_t get_LevelListValue() { return ZozezEngine::IsAlive(levelList) ? levelList->get_ValueA() : 0; }
    ZZ_METHOD(get_LevelListValue);
    LevelReference* FindLevel(System::String* name)
    {
        return ZozezEngine::IsAlive(levelList) ? levelList->FindLevel(name) : nullptr;
    }
    ZZ_METHOD(FindLevel);
    // The short name of the menu's level of that name; kDefaultShortName when it has none.
    static constexpr const char* kDefaultShortName = "Level";
    System::String* GetLevelShortName(System::String* name);
    ZZ_METHOD(GetLevelShortName);

    // The first level of the list is open from the start: given as a bought one is (its open
    // flag and its mark), so that its button opens it.
    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnResume();
    ZZ_METHOD(OnResume);
    // Bound by name on the level buttons.
    void StartLevel(System::String* name);
    ZZ_METHOD(StartLevel);
    void OnBack();
    ZZ_METHOD(OnBack);
    void ShowLeaderboards();
    ZZ_METHOD(ShowLeaderboards);
    void OnCode31(int32_t code);
    ZZ_METHOD(OnCode31);
    void OnCode27(int32_t code);
    ZZ_METHOD(OnCode27);
};
