#pragma once
// ZozezEngine.Security: loading downloaded code. This player runs only the code it was built
// with, so nothing is ever loaded; callers check for null.

#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
class Security : public System::Object
{
    ZZ_CLASS_EX(Security, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The assembly in the bytes of a code library, authorized by the text: always null.
    static System::Object* LoadAssemblyFromBytes(Managed::Array<uint8_t>* assemblyData, System::String* authorization)
    {
        (void)assemblyData;
        (void)authorization;
        return nullptr;
    }
    ZZ_METHOD(LoadAssemblyFromBytes);
};
} // namespace ZozezEngine
