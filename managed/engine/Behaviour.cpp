#include "managed/engine/Behaviour.h"

namespace ZozezEngine
{
bool Behaviour::get_enabled()
{
    using Fn = bool (*)(Behaviour*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Behaviour::get_enabled()")(this);
}

void Behaviour::set_enabled(bool value)
{
    using Fn = void (*)(Behaviour*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Behaviour::set_enabled(System.Boolean)")(this, value ? 1 : 0);
}

bool Behaviour::get_isActiveAndEnabled()
{
    using Fn = bool (*)(Behaviour*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Behaviour::get_isActiveAndEnabled()")(this);
}
} // namespace ZozezEngine
