#pragma once
// The episode selection screen. Its episodeSet (the game data's EpisodeSet) gives the
// episodes (name, total count, asset path, short name). When it starts it registers itself
// with GameFlow as the episode source of its scene (level kind 2), so the flow resolves an
// episode's name to its short name through this screen when the episode starts; the back key
// goes back to the group selection. Main thread only.

#include "game/core/GameData.h"
#include "managed/engine/MonoBehaviour.h"

class EpisodeSelectScreen : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EpisodeSelectScreen, ZozezEngine::MonoBehaviour);

public:
    // The text key of the notice shown for the episode that cannot be bought.
    static constexpr const char* kNoticeTextKey = "EPISODE_NOTICE";

    // The short name when no episode has the name.
    static constexpr const char* kDefaultShortName = "Episode";
    static constexpr int32_t kBackKey = 27;

    ZZ_FIELD(EpisodeSet*, episodeSet);

    // episodeSet's first episode of that name, or null.
    EpisodeReference* FindEpisode(System::String* name);
    ZZ_METHOD(FindEpisode);
    // The found episode's short name, kDefaultShortName without one.
    System::String* GetEpisodeShortName(System::String* name);
    ZZ_METHOD(GetEpisodeShortName);
    EpisodeSet::EpisodeList* get_Episodes();
    ZZ_METHOD(get_Episodes);
    // The same lookup in the game data's episode set, for the level's collectible counter
    // (no selection screen is there; the episode buttons ask their own screen).
    static EpisodeReference* FindGameEpisode(System::String* name);

    void Start();
    ZZ_METHOD(Start);
    // Registers this screen with the flow as the episode source (kind 2, the loaded scene's
    // name as the group).
    void Register();
    ZZ_METHOD(Register);
    void OnResume();
    ZZ_METHOD(OnResume);
    // Bound by name on the episode buttons: the flow starts the episode, its short name
    // asked of the registered screen.
    void StartEpisode(System::String* name);
    ZZ_METHOD(StartEpisode);
    void OnBack();
    ZZ_METHOD(OnBack);
    // While enabled the back key (the shared key event; a panel on top takes it) goes back
    // as the back button does.
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnKey(int32_t code);
    ZZ_METHOD(OnKey);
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
