/*
 * Turns property names into integers and back through one table keyed by text. The first lookup
 * creates the table and sets up the built-in names; a name not yet entered is offered to the
 * provider and gets the next ordinary number if no kind claims it. Built-in identifiers are turned
 * back into names by the provider, ordinary ones by searching the table. CleanupPropertyNames ends
 * this cycle and restarts the numbering.
 */
#include "Runtime/Utilities/PropertyNames.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC32.h"

#include <cstring>
#include <map>

namespace
{
// Orders by text rather than by address, so a caller's pointer finds the table's own copy.
struct PropertyNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using PropertyNameTable = std::map<const char*, int, PropertyNameLess>;

PropertyNameTable* gPropertyNames = nullptr;
int gNextPropertyNumber = 0;
const BuiltinPropertyNameProvider* gBuiltinNames = nullptr;

// The provider's initialize runs only when the table is created, so a provider has to be installed
// before the first name is looked up. The table pointer is set first, so a callback that looks up
// names finds the table instead of creating another.
PropertyNameTable& GetPropertyNameTable()
{
    if (gPropertyNames == nullptr)
    {
        gPropertyNames = new PropertyNameTable();
        if (gBuiltinNames != nullptr && gBuiltinNames->initialize != nullptr)
            gBuiltinNames->initialize();
    }
    return *gPropertyNames;
}

bool AskBuiltin(bool (*query)(const char*, int*), const char* name, uint32_t kind, int& outID)
{
    int index = -1;
    if (query == nullptr || !query(name, &index) || index < 0)
        return false;
    // The index moves into the low 30 bits under the kind: matrix index 5 becomes 0x80000005.
    outID = static_cast<int>(kind | (static_cast<uint32_t>(index) & kPropertyNameIndexMask));
    return true;
}

const char* BuiltinName(const char* (*get)(int), uint32_t id)
{
    const char* name = get != nullptr ? get(static_cast<int>(id & kPropertyNameIndexMask)) : nullptr;
    return name != nullptr ? name : kPropertyNameNotInitializedText;
}
} // namespace

void SetBuiltinPropertyNameProvider(const BuiltinPropertyNameProvider* provider) { gBuiltinNames = provider; }

int PropertyNameToID(const char* name, int& outID)
{
    outID = kPropertyNameNotInitialized;
    ZZ_FAIL_COND_V(name == nullptr, outID, "PropertyNameToID: name is null");

    PropertyNameTable& table = GetPropertyNameTable();
    auto it = table.find(name);
    if (it != table.end())
        return outID = it->second;

    int id = -1;
    const BuiltinPropertyNameProvider* builtin = gBuiltinNames;
    // The kinds are asked in turn and the first to claim the name wins.
    const bool isBuiltin =
        builtin != nullptr && (AskBuiltin(builtin->isBuiltinVector, name, kPropertyNameBuiltinVector, id) ||
                               AskBuiltin(builtin->isBuiltinMatrix, name, kPropertyNameBuiltinMatrix, id) ||
                               AskBuiltin(builtin->isBuiltinTexture, name, kPropertyNameBuiltinTexture, id));
    // The counter moves only for ordinary names, so their numbers have no gaps.
    if (!isBuiltin)
        id = gNextPropertyNumber++;

    // The key must outlive the caller's string, so the table owns a copy until
    // CleanupPropertyNames deletes it.
    const size_t length = std::strlen(name) + 1;
    char* copy = new char[length];
    std::memcpy(copy, name, length);
    table.emplace(copy, id);
    return outID = id;
}

int PropertyNameToID(const char* name)
{
    int id;
    return PropertyNameToID(name, id);
}

const char* PropertyNameIDToString(int id)
{
    // Must come before the switch: -1 has all bits set and would pass for a built-in texture.
    if (id == kPropertyNameNotInitialized)
        return kPropertyNameNotInitializedText;
    const uint32_t bits = static_cast<uint32_t>(id);
    const BuiltinPropertyNameProvider* builtin = gBuiltinNames;
    switch (bits & kPropertyNameKindMask)
    {
    case kPropertyNameBuiltinVector:
        return builtin != nullptr ? BuiltinName(builtin->getBuiltinVectorName, bits) : kPropertyNameNotInitializedText;
    case kPropertyNameBuiltinMatrix:
        return builtin != nullptr ? BuiltinName(builtin->getBuiltinMatrixName, bits) : kPropertyNameNotInitializedText;
    case kPropertyNameBuiltinTexture:
        return builtin != nullptr ? BuiltinName(builtin->getBuiltinTextureName, bits)
                                  : kPropertyNameNotInitializedText;
    default:
        break;
    }
    // The table is sorted by name, so finding a number means a linear scan. The returned pointer
    // is the table's key and is valid until clean-up.
    if (gPropertyNames != nullptr)
        for (const auto& entry : *gPropertyNames)
            if (entry.second == id)
                return entry.first;
    return kPropertyNameNotInitializedText;
}

void PropertyNameIDFromHash(uint32_t hash, int& outID)
{
    outID = kPropertyNameNotInitialized;
    if (gPropertyNames == nullptr)
        return;
    for (const auto& entry : *gPropertyNames)
        if (ComputePropertyNameHash(entry.first) == hash)
            outID = entry.second;
}

uint32_t ComputePropertyNameHash(const char* name)
{
    // A null name hashes as zero bytes. For "123456789" the CRC 0xCBF43926 becomes 0x0BF43926.
    return ComputeCRC32(name, name != nullptr ? std::strlen(name) : 0) & 0x0FFFFFFFu;
}

void CleanupPropertyNames()
{
    // Identifiers kept from before this call may afterwards stand for other names.
    gNextPropertyNumber = 0;
    if (gPropertyNames == nullptr)
        return;
    for (const auto& entry : *gPropertyNames)
        delete[] entry.first;
    delete gPropertyNames;
    gPropertyNames = nullptr;
    // The built-in tables were set up with the name table; they go with it.
    if (gBuiltinNames != nullptr && gBuiltinNames->cleanup != nullptr)
        gBuiltinNames->cleanup();
}
