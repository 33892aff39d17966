/*
 * Forwards shader lookups and property name identifiers to the engine calls, keeping no cache.
 */
#include "managed/engine/Shader.h"

#include "managed/engine/calls/ShaderCalls.h"

namespace ZozezEngine
{
Shader* Shader::Find(System::String* name)
{
    return Calls::Shader_Find(name);
}

int32_t Shader::PropertyToID(System::String* name)
{
    return Calls::Shader_PropertyToID(name);
}
} // namespace ZozezEngine
