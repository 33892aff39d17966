#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cstring>

ZZ_IMPLEMENT_OBJECT_CLASS(NamedObject, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel());
}
