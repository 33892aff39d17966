// The level manager's sounds (build, play, hint, close, completion and the ambient loop)
// and the start-up extras: the level's extras prefab and its name record.

#include "game/levels/LevelManager.h"

#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/GameTags.h"
#include "game/flow/GameProgress.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace
{
// Must not exceed the length of LevelNames::kAmbientMarkers, because the search in StartAmbient
// indexes that table without a check of its own.
constexpr int32_t kAmbientMarkerCount = 8;
} // namespace

// Prefers the manager's own reference while it is alive and otherwise falls back on the singleton,
// asking for the instance only once one exists. The result can be null, so callers check it.
SoundManager* LevelManager::Sounds()
{
    if (ZozezEngine::IsAlive(soundManager))
        return soundManager;
    return SoundManager::get_IsInstantiated() ? SoundManager::get_Instance() : nullptr;
}

void LevelManager::PlayLevelClip(ZozezEngine::AudioClip* clip)
{
    // A missing clip or an absent sound manager means silence, so the callers pass the set's clips
    // on unchecked.
    if (ZozezEngine::IsAlive(clip) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipOverload(clip);
}

void LevelManager::PlayBuildSoundA()
{
    if (LevelSoundSet* sounds = LevelSoundSet::Get())
        PlayLevelClip(sounds->buildClipA);
}

void LevelManager::PlayBuildSoundB()
{
    if (LevelSoundSet* sounds = LevelSoundSet::Get())
        PlayLevelClip(sounds->buildClipB);
}

void LevelManager::PlayBuildSoundC()
{
    if (LevelSoundSet* sounds = LevelSoundSet::Get())
        PlayLevelClip(sounds->buildClipC);
}

void LevelManager::PlayCompletionSounds()
{
    if (LevelSoundSet* sounds = LevelSoundSet::Get())
    {
        // Both clips are requested in the same call, and a missing first clip does not hold back
        // the second.
        PlayLevelClip(sounds->completionClipA);
        PlayLevelClip(sounds->completionClipB);
    }
}

void LevelManager::StopAmbientLoop()
{
    SoundManager* sounds = Sounds();
    if (!ZozezEngine::IsAlive(ambientSource) || sounds == nullptr)
        return;
    ZozezEngine::GameObject* looped = ambientSource->get_gameObject();
    sounds->StopLoopingSource(looped);
    // Clearing the field makes a repeated stop return at the check above.
    ambientSource = nullptr;
}

// Returns a one-based entry, or 0 when no marker is found on a level that is not special.
int32_t LevelManager::AmbientEntry(bool special, const std::function<bool(int32_t)>& found)
{
    // Markers 1 and 2 come first; a special level then takes entry 3; markers 7 and 8 share
    // entry 7.
    for (int32_t marker = 0; marker < kAmbientMarkerCount; ++marker)
    {
        // Tested before the third marker is looked up, so a special level without the first two
        // markers gets entry 3 whether or not any later marker exists.
        if (marker == 2 && special)
            return 3;
        // Index 4 gives entry 5, while indices 6 and 7 both give 7.
        if (found(marker))
            return marker < 6 ? marker + 1 : 7;
    }
    return 0;
}

void LevelManager::StartAmbient()
{
    const int32_t entry = AmbientEntry(specialLevel,
                                       [](int32_t marker)
                                       {
                                           return ZozezEngine::IsAlive(ZozezEngine::GameObject::Find(
                                               Managed::NewString(LevelNames::kAmbientMarkers[marker])));
                                       });
    LevelSoundSet* sounds = LevelSoundSet::Get();
    // Entry 7 needs a set with at least seven sources; a shorter one leaves the level without an
    // ambient loop.
    if (entry == 0 || sounds == nullptr || sounds->ambientSources == nullptr ||
        entry > sounds->ambientSources->Length() || Sounds() == nullptr)
        return;
    ZozezEngine::AudioSource* source = (*sounds->ambientSources)[entry - 1];
    // The field keeps the source found on the spawned object, not the one from the set, since
    // StopAmbientLoop passes that object back. It holds a single source, so stop a running loop
    // before starting another.
    if (ZozezEngine::IsAlive(source))
        ambientSource = Sounds()->SpawnLoopingSource(source, get_transform())->GetComponent<ZozezEngine::AudioSource>();
}

void LevelManager::RecordLevelName()
{
    ZozezEngine::GameObject* tagged =
        ZozezEngine::GameObject::FindGameObjectWithTag(Managed::NewString(GameTags::kLevelName));
    // Without a tagged object the earlier record stays as it was.
    if (!ZozezEngine::IsAlive(tagged))
        return;
    auto* holder = tagged->GetComponent<LevelNameHolder>();
    // The holder's named object takes precedence; a missing holder or an empty reference falls
    // back on the tagged object's own name.
    System::String* name = ZozezEngine::IsAlive(holder) && ZozezEngine::IsAlive(holder->named)
                                ? holder->named->get_name()
                                : tagged->get_name();
    GameProgress::SetString(Managed::NewString(LevelNames::kLevelNameRecordKey), name, ProgressTarget::Local);
}

void LevelManager::PlaceLevelExtras()
{
    GameData* data = GameBehaviour::get_GameData();
    if (!ZozezEngine::IsAlive(data) || !ZozezEngine::IsAlive(data->levelExtrasPrefab))
        return;
    auto* extras = ZozezEngine::Object::Instantiate(data->levelExtrasPrefab, get_StartPosition(),
                                                    ZozezEngine::Quaternion::get_identity());
    extras->get_transform()->set_parent(get_transform());
}
