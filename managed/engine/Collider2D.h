#pragma once
// ZozezEngine.Collider2D and ZozezEngine.Rigidbody2D as far as the 2D queries and collision
// values name them: a 2D collider tells its attached body. Main thread.

#include "managed/engine/Behaviour.h"

namespace ZozezEngine
{
class Rigidbody2D : public Component
{
    ZZ_CLASS(Rigidbody2D, Component);
};

class Collider2D : public Behaviour
{
    ZZ_CLASS(Collider2D, Behaviour);

public:
    // The body the collider is attached to, or null.
    Rigidbody2D* get_attachedRigidbody();
    ZZ_METHOD(get_attachedRigidbody);
};
} // namespace ZozezEngine
