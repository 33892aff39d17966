/*
 * Answers which body a 2D collider belongs to with one engine call.
 */
#include "managed/engine/Collider2D.h"

#include "managed/engine/calls/Physics2DCalls.h"

namespace ZozezEngine
{
Rigidbody2D* Collider2D::get_attachedRigidbody()
{
    return Calls::Collider2D_get_attachedRigidbody(this);
}
} // namespace ZozezEngine
