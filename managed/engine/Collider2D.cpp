#include "managed/engine/Collider2D.h"

namespace ZozezEngine
{
Rigidbody2D* Collider2D::get_attachedRigidbody()
{
    using Fn = Rigidbody2D* (*)(Collider2D*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Collider2D::get_attachedRigidbody()")(this);
}
} // namespace ZozezEngine
