#include "managed/engine/Shader.h"

namespace ZozezEngine
{
Shader* Shader::Find(System::String* name)
{
    using Fn = Shader* (*)(System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Shader::Find(System.String)")(name);
}

int32_t Shader::PropertyToID(System::String* name)
{
    using Fn = int32_t (*)(System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Shader::PropertyToID(System.String)")(name);
}
} // namespace ZozezEngine
