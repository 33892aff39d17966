#pragma once
// Bits of a game object's message mask (GameObject::GetMessageMaskBits) that senders outside the
// scripting layer read to skip work no component receives.

#include <cstdint>

// Some component of the object receives 2D collision messages: a script behaviour with such a
// method (the script's own bit, which has this value) or a class that handles them.
inline constexpr uint32_t kMessageMaskReceivesCollision2D = 256;
