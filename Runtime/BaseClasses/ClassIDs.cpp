/*
 * Expands the engine class list into a constant table at compile time and hands it out whole or by
 * single identifier, found with a binary search.
 */
#include "Runtime/BaseClasses/ClassIDs.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr DeclaredClass kDeclaredClasses[] = {
#define ZZ_DECLARED_CLASS_ENTRY(id, name, base) {id, #name, base},
    ZZ_ENGINE_CLASSES(ZZ_DECLARED_CLASS_ENTRY)
#undef ZZ_DECLARED_CLASS_ENTRY
};
static_assert(std::size(kDeclaredClasses) == 136, "the engine has 136 classes");
// Taking the last entry as the largest relies on ascending identifiers, as does the search below.
static_assert(kDeclaredClasses[std::size(kDeclaredClasses) - 1].classID + 1 == kEngineClassIDCount,
              "the derivation matrix width follows the largest identifier");
} // namespace

const DeclaredClass* GetDeclaredClasses(int* count)
{
    *count = static_cast<int>(std::size(kDeclaredClasses));
    return kDeclaredClasses;
}

const DeclaredClass* FindDeclaredClass(int32_t classID)
{
    const DeclaredClass* end = kDeclaredClasses + std::size(kDeclaredClasses);
    const DeclaredClass* it = std::lower_bound(kDeclaredClasses, end, classID,
                                               [](const DeclaredClass& c, int32_t id) { return c.classID < id; });
    // The search stops at the first identifier not below the wanted one: among 1, 2, 4, looking
    // for 3 lands on 4, so equality decides.
    return (it != end && it->classID == classID) ? it : nullptr;
}
