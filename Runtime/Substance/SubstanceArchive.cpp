/*
 * Holds a package's assembly bytes and the linked binaries kept per prototype name. A package
 * comes from Create or is filled by Transfer; a linked binary is stored once under its prototype
 * and can then be looked up again instead of being linked anew. CopyLinkedData turns an allocation
 * failure into a false result, which StoreLinkedData passes on with a warning.
 */
#include "Runtime/Substance/SubstanceArchive.h"

#include "Runtime/Substance/CreateFromCode.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <new>
#include <utility>

void SubstanceArchive::RegisterClass()
{
    RegisterCodeOnlyClass<SubstanceArchive>();
}
ZZ_IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

template <class TransferFunction> void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AssemblyData, "m_AssemblyData");
    transfer.Align();
    // Linked binaries belong to the assembly that was just replaced, so reading drops them;
    // writing leaves them alone.
    if constexpr (TransferFunction::kIsReading)
        m_LinkedData.clear();
}

SubstanceArchive* SubstanceArchive::Create(std::vector<uint8_t> assembly)
{
    auto* archive = new SubstanceArchive(kMemSubstance);
    Object::AllocateInstanceID(archive);
    archive->m_AssemblyData = std::move(assembly);
    return archive;
}

const std::vector<uint8_t>* SubstanceArchive::GetLinkedData(const std::string& prototype) const
{
    auto it = m_LinkedData.find(prototype);
    return it == m_LinkedData.end() ? nullptr : &it->second;
}

bool CopyLinkedData(std::vector<uint8_t>& destination, const uint8_t* bytes, size_t count)
{
    try
    {
        destination.assign(bytes, bytes + count);
    }
    catch (const std::bad_alloc&)
    {
        destination.clear();
        return false;
    }
    return true;
}

bool SubstanceArchive::StoreLinkedData(const std::string& prototype, const uint8_t* bytes, size_t count)
{
    if (m_LinkedData.count(prototype) != 0)
    {
        ZZ_LOG_WARNING("Trying to save linked substance data to a package that already has it");
        return false;
    }
    // The copy is made before the map is touched: a failed allocation then leaves no empty entry
    // that HasLinkedData would report as stored.
    std::vector<uint8_t> copy;
    if (!CopyLinkedData(copy, bytes, count))
    {
        ZZ_LOG_WARNING("Could not allocate memory for a Substance package linked data");
        return false;
    }
    m_LinkedData[prototype] = std::move(copy);
    return true;
}
