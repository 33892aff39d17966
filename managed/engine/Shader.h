#pragma once
// ZozezEngine.Shader: shaders found by name, and the engine's identifiers of property names.
// Main thread.

#include "managed/engine/Object.h"

namespace ZozezEngine
{
class Shader : public Object
{
    ZZ_CLASS_EX(Shader, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The shader of that name (or of an old name it replaced), or null.
    static Shader* Find(System::String* name);
    ZZ_METHOD(Find);
    // The same name always gives the same identifier; -1 for null.
    static int32_t PropertyToID(System::String* name);
    ZZ_METHOD(PropertyToID);
};
} // namespace ZozezEngine
