#pragma once
// The episode selection screen. Its episodeSet (the game data's EpisodeSet) gives the
// episodes (name, total count, asset path, short name). EpisodeSelectScreen registers the episodes with GameFlow as the level set of its
// scene (level kind 2: each episode a level, built by the scene of its short name), so the
// flow can resolve an episode's name to its short name when it starts. GameDataListHolder
// looks up levels by name in the game data's named-level list. Main thread only.

#include "game/core/GameData.h"
#include "managed/engine/MonoBehaviour.h"

// Lookups in the game data's named-level list (the special levels) and its part unlock
// records.
class GameDataListHolder : public System::Object
{
    ZZ_CLASS_EX(GameDataListHolder, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static GameData::ReferenceList* get_Levels();
    ZZ_METHOD(get_Levels);
    // The index of the first level of that name (ordinal), -1 when none.
    static int32_t IndexOfLevel(System::String* name);
    ZZ_METHOD(IndexOfLevel);
    static LevelReference* FindLevel(System::String* name);
    ZZ_METHOD(FindLevel);
    // The unlock records: a level's scene key with the parts it offers and their stars.
    static GameData::UnlockList* get_UnlockRecords();
    ZZ_METHOD(get_UnlockRecords);
    // The first unlock record of that scene key (ordinal), or null.
    static PartUnlockRecord* FindUnlockRecord(System::String* sceneKey);
    ZZ_METHOD(FindUnlockRecord);
};

class EpisodeSelectScreen : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EpisodeSelectScreen, ZozezEngine::MonoBehaviour);

public:
    // The text key of the notice shown for the episode that cannot be bought.
    static constexpr const char* kNoticeTextKey = "EPISODE_NOTICE";

    // The short name when no episode has the name.
    static constexpr const char* kDefaultShortName = "Episode";

    ZZ_FIELD(EpisodeSet*, episodeSet);

    // episodeSet's first episode of that name, or null.
    EpisodeReference* FindEpisode(System::String* name);
    ZZ_METHOD(FindEpisode);
    // The found episode's short name, kDefaultShortName without one.
    System::String* GetEpisodeShortName(System::String* name);
    ZZ_METHOD(GetEpisodeShortName);
    EpisodeSet::EpisodeList* get_Episodes();
    ZZ_METHOD(get_Episodes);
    // The same lookups in the game data's episode set, for buttons and widgets outside the
    // selection scene.
    static EpisodeReference* FindGameEpisode(System::String* name);
    static System::String* GameEpisodeShortName(System::String* name);

    void Start();
    ZZ_METHOD(Start);
    // Makes the episodes the flow's level set (kind 2) under the loaded scene's name.
    void Register();
    ZZ_METHOD(Register);
    void OnResume();
    ZZ_METHOD(OnResume);
    // Bound by name on the episode buttons: the flow starts the episode.
    void StartEpisode(System::String* name);
    ZZ_METHOD(StartEpisode);
    void OnBack();
    ZZ_METHOD(OnBack);
    // The hub's dialog with the notice text, the scene's episode screen hidden behind it and
    // shown again when it closes (called by the flow when its notice flag is set).
    static void ShowNoticeDialog();
    ZZ_METHOD(ShowNoticeDialog);
};

// What the notice dialog's close gives back: the hidden screen object.
class EpisodeNoticeClosure : public System::Object
{
    ZZ_CLASS(EpisodeNoticeClosure, System::Object);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, hidden);

    void OnClosed();
    ZZ_METHOD(OnClosed);
};
