/*
 * Drives an engine's loop sound, particles and shaking from the engineOn flag. SetEnabled sets the
 * flag and the particles, while Update starts or stops the sound on a later frame and shakes the
 * child. SetUpSound must have run for any sound, and OnRunStart for any shaking, since it stores
 * the child and its rest position. OnRunStart also adds one to the contraption's pending count,
 * which sets the pitch, and OnDetached takes it back.
 */
#include "game/core/parts/ShakingPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/PartSounds.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"

using ZozezEngine::Vector3;

void ShakingPart::SetUpSound()
{
    soundManager = SoundManager::get_IsInstantiated() ? SoundManager::get_Instance() : nullptr;
    PartSounds* sounds = PartSounds::Get();
    engineClip = nullptr;
    if (sounds == nullptr)
        return;
    // Other part types keep a null clip and stay silent.
    if (partType == 16)
        engineClip = sounds->engine;
    else if (partType == 25)
        engineClip = sounds->engineSmall;
    else if (partType == 26)
        engineClip = sounds->engineLarge;
}

void ShakingPart::OnRunStart()
{
    contraption->AddPendingCount(1);
    shakeChild = get_transform()->GetChild(0);
    restPosition = shakeChild->get_localPosition();
}

void ShakingPart::OnDetached()
{
    // Set first, so a later SetEnabled(true) still leaves engineOn false.
    detached = true;
    if (engineOn)
        ContraptionPart::SetEnabled(false);
    if (contraption != nullptr)
        contraption->AddPendingCount(-1);
    if (ZozezEngine::IsAlive(soundManager) && engineClip != nullptr && loopSource != nullptr)
        soundManager->StopLooped(engineClip, loopSource);
    // Cleared so that Update doesn't stop the same loop again.
    loopSource = nullptr;
    OnDetachedDefault();
}

void ShakingPart::BeginActivation()
{
    // The group is toggled first; the engine toggles itself when that returns 0 or there is no
    // contraption.
    const int32_t switched = contraption != nullptr ? contraption->ToggleGroupPowered(groupIndex) : 0;
    if (switched == 0)
        ContraptionPart::SetEnabled(!engineOn);
}

void ShakingPart::SetEnabled(bool value)
{
    engineOn = value && !detached;
    for (ZozezEngine::ParticleSystem* particles : {particlesA, particlesB})
    {
        if (!ZozezEngine::IsAlive(particles))
            continue;
        if (engineOn)
            particles->Play();
        else
            particles->Stop();
    }
}

void ShakingPart::Update()
{
    if (engineOn)
    {
        if (loopSource == nullptr && ZozezEngine::IsAlive(soundManager) && engineClip != nullptr)
            loopSource = soundManager->PlayLooped(engineClip, get_transform());
        // A count of 1 gives pitch 0.9; from 2 up it stays at 1.0.
        if (ZozezEngine::IsAlive(loopSource) && contraption != nullptr)
            if (auto* source = loopSource->GetComponent<ZozezEngine::AudioSource>())
                source->set_pitch(ZozezEngine::Mathf::Clamp(contraption->get_PendingCount() * 0.1F + 0.8F, 0.0F, 1.0F));
        Shake();
    }
    else if (loopSource != nullptr)
    {
        if (ZozezEngine::IsAlive(soundManager) && engineClip != nullptr)
            soundManager->StopLooped(engineClip, loopSource);
        loopSource = nullptr;
    }
}

void ShakingPart::Shake()
{
    if (ZozezEngine::Time::get_deltaTime() <= 0.0F || !ZozezEngine::IsAlive(shakeChild))
        return;
    const ZozezEngine::Vector2 offset = ZozezEngine::Random::get_insideUnitCircle();
    // Offsets start from restPosition, not the current position, so the child never drifts more
    // than 0.1 away.
    shakeChild->set_localPosition(restPosition + Vector3(offset.x, offset.y, 0.0F) * 0.1F);
}
