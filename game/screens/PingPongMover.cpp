/*
 * Each Update derives x from the game clock alone, so nothing is stored: at time 16 it is 12,
 * heading back to 0.
 */
#include "game/screens/PingPongMover.h"

#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"

void PingPongMover::Update()
{
    ZozezEngine::Transform* transform = get_transform();
    const ZozezEngine::Vector3 p = transform->get_position();
    transform->set_position(
        ZozezEngine::Vector3(ZozezEngine::Mathf::PingPong(ZozezEngine::Time::get_time(), kSpan), p.y, p.z));
}
