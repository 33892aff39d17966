/*
 * Moves the piece by writing its transform directly, from the motion values that Init stores and
 * Update reads each frame.
 */
#include "game/core/contraption/EjectedPiece.h"

#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"

void EjectedPiece::Init(ZozezEngine::Vector3 launchVelocity, float spinSpeed, float seconds)
{
    velocity = launchVelocity;
    spin = spinSpeed;
    lifetime = seconds;
    active = true;
    ZozezEngine::AudioSource* sound = get_GameData()->ejectSound;
    if (SoundManager::get_IsInstantiated() && sound != nullptr)
        SoundManager::get_Instance()->PlayClipAt(sound, get_transform()->get_position());
}

void EjectedPiece::Update()
{
    using namespace ZozezEngine;
    if (!active)
        return;
    const float t = Time::get_deltaTime();
    Transform* transform = get_transform();
    // The stored velocity stays: each frame adds one step of gravity on top of it.
    const Vector3 step = Vector3::op_Multiply(
        velocity + Vector3::op_Multiply(Vector3(0.0F, -1.0F, 0.0F), 9.81F * t), t);
    transform->set_position(transform->get_position() + step);
    transform->set_rotation(Quaternion::op_Multiply(transform->get_rotation(),
                                                    Quaternion::AngleAxis(spin * t, Vector3::get_forward())));
    // Counted down after the move, so a piece started with a lifetime of zero still makes one step
    // before it is destroyed.
    lifetime -= t;
    if (lifetime <= 0.0F)
        Object::Destroy(get_gameObject());
}
