#pragma once
// SubstanceArchive (class 184): a package holding the assembly bytes of procedural graphs
// and, per prototype name, linked binaries that clones of the same graph share. Not in
// Made from code or loaded from data (its name and assembly bytes; linked binaries are not
// saved). Main thread, except during a pack (one at a time).

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class SubstanceArchive : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("SubstanceArchive", 184, NamedObject)
public:
    explicit SubstanceArchive(MemoryLabel label) : NamedObject(label) {}

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // A package with the given assembly bytes, entered into the object registry.
    static SubstanceArchive* Create(std::vector<uint8_t> assembly);

    const std::vector<uint8_t>& GetAssembly() const { return m_AssemblyData; }
    bool HasLinkedData(const std::string& prototype) const { return m_LinkedData.count(prototype) != 0; }
    // The stored binary (valid while the package lives), or null.
    const std::vector<uint8_t>* GetLinkedData(const std::string& prototype) const;
    // Keeps a copy under the name; a name stored before is refused with a warning.
    bool StoreLinkedData(const std::string& prototype, const uint8_t* bytes, size_t count);

    // State of the pack in progress.
    bool m_AssemblyPushed = false;
    std::set<std::string> m_PushedPrototypes;

private:
    std::vector<uint8_t> m_AssemblyData;
    std::map<std::string, std::vector<uint8_t>> m_LinkedData;
};

// Copies a linked binary; false (destination empty) when the memory cannot be had.
bool CopyLinkedData(std::vector<uint8_t>& destination, const uint8_t* bytes, size_t count);
