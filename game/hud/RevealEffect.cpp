/*
 * Starts the visual and audible parts of one effect together, skipping each part that is absent.
 */
#include "game/hud/RevealEffect.h"

#include "game/hud/SoundManager.h"
#include "managed/engine/Animation.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"

void RevealEffect::Play()
{
    ZozezEngine::GameObject* object = get_gameObject();
    // The object is switched on before its animation and particles are looked up and started, so
    // they don't start on a switched-off object.
    object->SetActive(true);
    auto* animation = object->GetComponent<ZozezEngine::Animation>();
    if (ZozezEngine::IsAlive(animation))
        animation->Play();
    auto* particles = object->GetComponentInChildren<ZozezEngine::ParticleSystem>();
    if (ZozezEngine::IsAlive(particles))
        particles->Play(true);
    SoundManager* sounds = SoundManager::get_Instance();
    if (ZozezEngine::IsAlive(sound) && ZozezEngine::IsAlive(sounds))
        sounds->PlayClipOverload(sound);
}
