/*
 * Keeps the table of engine classes and answers name, base and derivation queries from it. Classes
 * announce their callbacks through RegisterClassCallbacks; RunClassRegisterCallbacks runs them,
 * fills in declared classes that still lack a record, and then flattens the base chains into a bit
 * matrix. The records belong to one state object created on first use, while the callback table
 * lives apart from it and is freed by RunClassCleanupCallbacks. Derivation queries depend on the
 * matrix having been built, and record pointers and names handed out end with
 * CleanupClassRegistry.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"

#include "Runtime/BaseClasses/ClassDerivation.h"
#include "Runtime/BaseClasses/LabelAllocator.h"
#include "foundation/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <map>

ClassDerivationMatrix g_ClassDerivationMatrix;

namespace
{
struct ClassCallbacks
{
    ClassCallback registerClass = nullptr;
    ClassCallback initialize = nullptr;
    ClassCallback postInitialize = nullptr;
    ClassCallback cleanup = nullptr;
};

using RTTIMap = std::map<int32_t, RTTI*, std::less<int32_t>, LabelAllocator<std::pair<const int32_t, RTTI*>, kMemBaseObject>>;
using NameMap = std::map<std::string, int32_t, std::less<std::string>,
                         LabelAllocator<std::pair<const std::string, int32_t>, kMemBaseObject>>;
using BitArray = std::vector<uint32_t, LabelAllocator<uint32_t, kMemBaseObject>>;

struct ClassRegistryState
{
    RTTIMap records;
    NameMap names;
    BitArray derivation;
    BitArray registered;
    int32_t rowWidth = 0;
};

// Both pointers start as constant nulls and are filled on first use, so a registration made while
// other globals are still being constructed already finds a usable table.
ClassRegistryState* s_ClassRegistry = nullptr;
std::vector<ClassCallbacks>* s_ClassCallbacks = nullptr;

std::vector<ClassCallbacks>& CallbackTable()
{
    if (s_ClassCallbacks == nullptr)
        s_ClassCallbacks = new std::vector<ClassCallbacks>();
    return *s_ClassCallbacks;
}

ClassRegistryState& Registry()
{
    if (s_ClassRegistry == nullptr)
        InitializeClassRegistry();
    return *s_ClassRegistry;
}

inline void AssignBit(BitArray& bits, size_t index, bool value)
{
    if (value)
        bits[index >> 5] |= 1u << (index & 31);
    else
        bits[index >> 5] &= ~(1u << (index & 31));
}

// The base goes through EnsureClassRegistered and not straight back here, so a base with its own
// register callback still gets its factory. Camera (20) pulls in 8, 2, 18 and 0 in turn; the base
// -1 of Object ends the recursion.
void RegisterDeclaredClass(int32_t classID)
{
    const DeclaredClass* declared = FindDeclaredClass(classID);
    if (declared == nullptr || FindClassRTTI(classID) != nullptr)
        return;
    if (declared->baseClassID >= 0)
        EnsureClassRegistered(declared->baseClassID);
    // Abstract as far as Produce is concerned: nothing here can build it.
    RegisterClassRTTI(classID, declared->baseClassID, declared->name, 0, nullptr, false);
}

// Row k holds one bit for each class on the base chain of k, itself included. With a width of 236,
// MeshRenderer (23) sets the columns 23, 25, 2, 18 and 0; its Renderer bit is 23 * 236 + 25 =
// 5453, which is bit 13 of word 170.
void BuildDerivationMatrix()
{
    ClassRegistryState& registry = Registry();
    const int32_t width = GetLargestRegisteredClassID() + 1;
    registry.rowWidth = width;
    registry.derivation.assign((static_cast<size_t>(width) * width + 31) / 32, 0);
    registry.registered.assign((static_cast<size_t>(width) + 31) / 32, 0);
    for (int32_t k = 0; k < width; ++k)
    {
        RTTI* derived = FindClassRTTI(k);
        AssignBit(registry.registered, k, derived != nullptr);
        // An identifier without a record keeps an empty row, so it does not even derive from
        // itself.
        if (derived == nullptr)
            continue;
        for (RTTI* ancestor = derived; ancestor != nullptr; ancestor = ancestor->base)
            if (ancestor->classID >= 0 && ancestor->classID < width)
                AssignBit(registry.derivation, static_cast<size_t>(k) * width + ancestor->classID, true);
    }
    // The global only borrows the vector's storage; resizing the derivation array without setting
    // this pointer again would leave it dangling.
    g_ClassDerivationMatrix.words = registry.derivation.data();
    g_ClassDerivationMatrix.width = static_cast<uint32_t>(width);
}

template <ClassCallback ClassCallbacks::*Member>
void RunCallbacks()
{
    // A callback may register further entries: re-read the bounds and copy before calling.
    for (size_t i = 0; i < CallbackTable().size(); ++i)
    {
        const ClassCallback callback = CallbackTable()[i].*Member;
        // Growing the table leaves empty entries for identifiers nobody registered, and a class
        // may leave some of its callbacks null.
        if (callback)
            callback();
    }
}
} // namespace

void InitializeClassRegistry()
{
    if (s_ClassRegistry == nullptr)
        s_ClassRegistry = ZZ_NEW(ClassRegistryState, kMemBaseObject)();
}

void CleanupClassRegistry()
{
    if (s_ClassRegistry == nullptr)
        return;
    for (auto& entry : s_ClassRegistry->records)
        ZZ_DELETE(entry.second, kMemBaseObject);
    // The matrix is reset before the state is freed because its word pointer refers to memory
    // inside that state.
    g_ClassDerivationMatrix = ClassDerivationMatrix();
    ZZ_DELETE(s_ClassRegistry, kMemBaseObject);
    s_ClassRegistry = nullptr;
}

void RegisterClassCallbacks(int32_t classID, ClassCallback registerClass, ClassCallback initialize,
                            ClassCallback postInitialize, ClassCallback cleanup)
{
    // The range is tested before the conversion to size_t, where a negative identifier would turn
    // into a huge table size.
    ZZ_FAIL_COND(classID < 0 || classID > kMaxClassID, "Class identifiers must lie in 0...4095");
    std::vector<ClassCallbacks>& table = CallbackTable();
    if (table.size() < static_cast<size_t>(classID) + 1)
        table.resize(static_cast<size_t>(classID) + 1);
    ClassCallbacks& entry = table[classID];
    if (entry.registerClass || entry.initialize || entry.postInitialize || entry.cleanup)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "ClassID: %d is already registered. ClassID's have to be unique",
                      classID);
        LogToConsole(message, 0, "", __LINE__, kLogFatalReport, 0, 0);
    }
    entry.registerClass = registerClass;
    entry.initialize = initialize;
    entry.postInitialize = postInitialize;
    entry.cleanup = cleanup;
}

void RegisterClassRTTI(int32_t classID, int32_t baseClassID, const char* name, size_t size, ObjectFactory factory,
                       bool isAbstract)
{
    ClassRegistryState& registry = Registry();
    // Returning early makes registration repeatable: many classes ensure the same base, and the
    // first record with its factory stays.
    if (registry.records.count(classID) != 0)
        return;
#if defined(ZZ_ENABLE_ASSERTS)
    // An engine class must keep the identity data files rely on.
    if (const DeclaredClass* declared = FindDeclaredClass(classID))
        ZZ_ASSERT(declared->baseClassID == baseClassID && std::strcmp(declared->name, name) == 0);
#endif
    RTTI* record = ZZ_NEW(RTTI, kMemBaseObject)();
    // The base is looked up now and never again, so it must already have a record. Otherwise the
    // link stays null and the chain, and with it the matrix row, ends at this class.
    auto base = registry.records.find(baseClassID);
    record->base = base != registry.records.end() ? base->second : nullptr;
    record->factory = factory;
    record->classID = classID;
    record->className = name;
    record->size = size;
    record->isAbstract = isAbstract;
    registry.records[classID] = record;
    // The map's emplace keeps the existing entry, so if two classes shared a name the first one
    // registered would go on answering for it.
    registry.names.emplace(record->className, classID);
}

void EnsureClassRegistered(int32_t classID)
{
    if (classID < 0 || FindClassRTTI(classID) != nullptr)
        return;
    const std::vector<ClassCallbacks>& table = CallbackTable();
    if (static_cast<size_t>(classID) < table.size() && table[classID].registerClass)
        table[classID].registerClass();
    else
        RegisterDeclaredClass(classID);
}

RTTI* FindClassRTTI(int32_t classID)
{
    if (s_ClassRegistry == nullptr)
        return nullptr;
    auto it = s_ClassRegistry->records.find(classID);
    return it != s_ClassRegistry->records.end() ? it->second : nullptr;
}

const char* ClassIDToString(int32_t classID)
{
    const RTTI* record = FindClassRTTI(classID);
    // The text belongs to the record and stays readable until the registry is cleaned up.
    return record ? record->className.c_str() : "";
}

int32_t ClassNameToID(const char* name)
{
    if (s_ClassRegistry == nullptr || name == nullptr)
        return -1;
    // Scripts ask by name every frame: the key's storage is kept per thread.
    thread_local std::string key;
    key.assign(name);
    auto it = s_ClassRegistry->names.find(key);
    return it != s_ClassRegistry->names.end() ? it->second : -1;
}

int32_t ClassNameToID(const std::string& name)
{
    return ClassNameToID(name.c_str());
}

int32_t GetSuperClassID(int32_t classID)
{
    const RTTI* record = FindClassRTTI(classID);
    // Since 0 is also Object's own identifier, the result alone cannot tell a direct child of
    // Object from an unknown class.
    return (record && record->base) ? record->base->classID : 0;
}

bool IsDerivedFrom(int32_t classID, int32_t baseClassID)
{
    return IsDerivedFromInline(classID, baseClassID);
}

void FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& output, bool onlyConcrete)
{
    if (s_ClassRegistry == nullptr)
        return;
    for (const auto& entry : s_ClassRegistry->records)
    {
        if (!IsDerivedFrom(entry.first, baseClassID))
            continue;
        // Classes recorded from the declared table without a factory are not marked abstract, so
        // they are listed here too.
        if (onlyConcrete && entry.second->isAbstract)
            continue;
        output.push_back(entry.first);
    }
}

int32_t GetLargestRegisteredClassID()
{
    if (s_ClassRegistry == nullptr || s_ClassRegistry->records.empty())
        return -1;
    return s_ClassRegistry->records.rbegin()->first;
}

Object* ProduceNothing(MemoryLabel, ObjectCreationMode)
{
    return nullptr;
}

void RunClassRegisterCallbacks()
{
    // Callbacks must run before the declared table is walked: a record entered first is kept, so
    // the reverse order would leave classes that can be built without their factory. The matrix
    // comes last because it needs every base link.
    RunCallbacks<&ClassCallbacks::registerClass>();
    int count = 0;
    const DeclaredClass* declared = GetDeclaredClasses(&count);
    for (int i = 0; i < count; ++i)
        RegisterDeclaredClass(declared[i].classID);
    BuildDerivationMatrix();
}

void RunClassInitializeCallbacks()
{
    RunCallbacks<&ClassCallbacks::initialize>();
}

void RunClassPostInitializeCallbacks()
{
    RunCallbacks<&ClassCallbacks::postInitialize>();
}

void RunClassCleanupCallbacks()
{
    RunCallbacks<&ClassCallbacks::cleanup>();
    delete s_ClassCallbacks;
    // With the pointer cleared, a later registration starts a fresh table.
    s_ClassCallbacks = nullptr;
}
