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
    // Made objects are named alike (meshes by their size, clones by their source): a
    // recent copy of the text is shared.
    m_Name.AssignShared(name, GetMemoryLabel());
}
