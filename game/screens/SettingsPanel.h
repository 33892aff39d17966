#pragma once
// SettingsPanel: the title's settings screen (its options panel). The sound and the music
// volume in tenths, stored in the settings ("SoundVolume", "MusicVolume", 0 to 1, 1 while
// never set), each shown by its bar's lit steps (the bar's one "Step" child is copied to ten
// at `stepSpacing`) and changed by its - and + buttons; the language as one button per code
// under `languageRow` (the child named by the code), whose "Mark" child shows on the current
// language's, chosen through Localization.SelectLanguage. Every change is stored and applied
// at once: the sound volume is the volume of everything heard (the listener's), the music
// volume scales the music's sources within it. ApplyStoredVolumes applies the stored
// volumes at start. Main thread.

#include "managed/engine/MonoBehaviour.h"

namespace ZozezEngine
{
class AudioSource;
class GameObject;
} // namespace ZozezEngine

namespace SettingsNames
{
inline constexpr const char* kSoundVolumeKey = "SoundVolume";
inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kStepChild = "Step";
inline constexpr const char* kMarkChild = "Mark";
inline constexpr int32_t kVolumeSteps = 10;
} // namespace SettingsNames

class SettingsPanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SettingsPanel, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, soundBar);
    ZZ_FIELD(ZozezEngine::GameObject*, musicBar);
    ZZ_FIELD(ZozezEngine::GameObject*, languageRow);
    ZZ_FIELD(float, stepSpacing);

    void Awake();
    ZZ_METHOD(Awake);
    void OnEnable();
    ZZ_METHOD(OnEnable);

    // The volume by that many tenths, kept within 0 and 1, stored and applied.
    void StepSound(int32_t steps);
    ZZ_METHOD(StepSound);
    void StepMusic(int32_t steps);
    ZZ_METHOD(StepMusic);
    // The language of that code, stored and shown at once (Localization.SelectLanguage).
    void ChooseLanguage(System::String* code);
    ZZ_METHOD(ChooseLanguage);
    // The bars and the language marks as the settings stand.
    void Refresh();
    ZZ_METHOD(Refresh);

    // The stored volumes, in whole tenths from 0 to 1.
    static float SoundVolume();
    ZZ_METHOD(SoundVolume);
    static float MusicVolume();
    ZZ_METHOD(MusicVolume);
    // The listener's volume set to the stored sound volume.
    static void ApplyStoredVolumes();
    ZZ_METHOD(ApplyStoredVolumes);
    // A music source's volume scaled by the stored music volume.
    static void ApplyMusicVolume(ZozezEngine::AudioSource* music);
    ZZ_METHOD(ApplyMusicVolume);

private:
    static float StoredVolume(const char* key);
    static void StoreVolume(const char* key, float volume);
    void MakeSteps(ZozezEngine::GameObject* bar);
    static void ShowSteps(ZozezEngine::GameObject* bar, float volume);
};
