/*
 * Turns the stored volumes and the language code into what the panel shows, and turns presses back
 * into stored values. A press reads the stored volume, moves it by tenths, stores the rounded
 * result and calls Refresh, which reads the store again, so no field here can drift from what was
 * saved. Awake has to fill the bars before steps can be lit, because ShowSteps switches only the
 * children it finds.
 */
#include "game/screens/SettingsPanel.h"

#include "game/savedata/Localization.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/AudioListener.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

namespace
{
// Volumes are kept in whole tenths, so ten presses of a button reach either end exactly.
float Tenths(float volume)
{
    const float steps = static_cast<float>(SettingsNames::kVolumeSteps);
    // Rounding comes before the clamp and also removes float drift. 0.25 gives 2.5, rounds to 3
    // and returns 0.3; 1.1 gives 11, is cut to 10 and returns 1; -0.1 returns 0.
    return std::clamp(std::round(volume * steps), 0.0F, steps) / steps;
}
} // namespace

float SettingsPanel::StoredVolume(const char* key)
{
    // Until the settings are loaded the store is not read and full volume is reported.
    if (!SettingsStore::get_IsLoaded())
        return 1.0F;
    return Tenths(SettingsStore::GetFloat(Managed::NewString(key), 1.0F));
}

void SettingsPanel::StoreVolume(const char* key, float volume)
{
    SettingsStore::SetFloat(Managed::NewString(key), Tenths(volume));
}

float SettingsPanel::SoundVolume()
{
    return StoredVolume(SettingsNames::kSoundVolumeKey);
}

float SettingsPanel::MusicVolume()
{
    return StoredVolume(SettingsNames::kMusicVolumeKey);
}

void SettingsPanel::ApplyStoredVolumes()
{
    ZozezEngine::AudioListener::set_volume(SoundVolume());
}

void SettingsPanel::ApplyMusicVolume(ZozezEngine::AudioSource* music)
{
    // This multiplies the source's present volume, so call it once after that volume is set: with
    // half volume stored, 0.8 becomes 0.4, and a second call would make it 0.2.
    if (ZozezEngine::IsAlive(music))
        music->set_volume(music->get_volume() * MusicVolume());
}

void SettingsPanel::Awake()
{
    MakeSteps(soundBar);
    MakeSteps(musicBar);
}

void SettingsPanel::MakeSteps(ZozezEngine::GameObject* barObject)
{
    if (!ZozezEngine::IsAlive(barObject))
        return;
    ZozezEngine::Transform* bar = barObject->get_transform();
    ZozezEngine::Transform* step = ScreenUtil::Child(barObject, SettingsNames::kStepChild);
    // A bar that already has ten children is left alone, so a repeated call adds no further steps.
    if (step == nullptr || bar->get_childCount() >= SettingsNames::kVolumeSteps)
        return;
    const ZozezEngine::Vector3 first = step->get_localPosition();
    for (int32_t i = 1; i < SettingsNames::kVolumeSteps; ++i)
    {
        auto* copy = Managed::Cast<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(step->get_gameObject()));
        ZozezEngine::Transform* placed = copy->get_transform();
        placed->SetParent(bar, false);
        placed->set_localScale(step->get_localScale());
        // Placement counts from the first step: with x 1 and a spacing of 0.5, the last copy (i =
        // 9) lands at x 5.5.
        placed->set_localPosition(ZozezEngine::Vector3(first.x + stepSpacing * static_cast<float>(i), first.y, first.z));
        copy->set_name(Managed::NewString(SettingsNames::kStepChild));
    }
}

void SettingsPanel::ShowSteps(ZozezEngine::GameObject* barObject, float volume)
{
    if (!ZozezEngine::IsAlive(barObject))
        return;
    ZozezEngine::Transform* bar = barObject->get_transform();
    // A plain cast would cut a product just under 7 down to 6. Volume 0.7 lights children 0 to 6.
    const int32_t lit = static_cast<int32_t>(std::lround(volume * SettingsNames::kVolumeSteps));
    for (int32_t i = 0; i < bar->get_childCount(); ++i)
        bar->GetChild(i)->get_gameObject()->SetActive(i < lit);
}

void SettingsPanel::OnEnable()
{
    Refresh();
}

void SettingsPanel::StepSound(int32_t steps)
{
    StoreVolume(SettingsNames::kSoundVolumeKey, SoundVolume() + static_cast<float>(steps) / SettingsNames::kVolumeSteps);
    ApplyStoredVolumes();
    Refresh();
}

void SettingsPanel::StepMusic(int32_t steps)
{
    StoreVolume(SettingsNames::kMusicVolumeKey, MusicVolume() + static_cast<float>(steps) / SettingsNames::kVolumeSteps);
    Refresh();
}

void SettingsPanel::ChooseLanguage(System::String* code)
{
    if (Localization* localization = Localization::get_Instance(); ZozezEngine::IsAlive(localization))
        localization->SelectLanguage(code);
    Refresh();
}

void SettingsPanel::Refresh()
{
    ShowSteps(soundBar, SoundVolume());
    ShowSteps(musicBar, MusicVolume());
    if (!ZozezEngine::IsAlive(languageRow))
        return;
    ZozezEngine::Transform* row = languageRow->get_transform();
    Localization* localization = Localization::get_Instance();
    // Without a live localization the code is null, and the loop then hides the mark on every
    // button.
    System::String* current = ZozezEngine::IsAlive(localization) ? localization->get_LanguageCode() : nullptr;
    for (int32_t i = 0; i < row->get_childCount(); ++i)
    {
        ZozezEngine::GameObject* button = row->GetChild(i)->get_gameObject();
        ScreenUtil::SetChildActive(button, SettingsNames::kMarkChild,
                                   current != nullptr && Managed::StringEquals(button->get_name(), current));
    }
}
