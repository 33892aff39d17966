/*
 * Builds and queries the records that describe managed classes. CreateClass makes a record from a
 * description; fields, methods and interfaces arrive later, when EnsureMembers runs the class's
 * registration function once. Field and method lookups call EnsureMembers first and then walk
 * m_Parent from derived class to base, so the nearest declaration wins. Records are also entered
 * in a locked set, used for listing, and in a hash table that IsClassRecord reads without a lock.
 * A version counter lets callers notice that what they gathered from the records may be stale.
 */
#include "platform/runtime/Class.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Registration.h"

#include <atomic>
#include <string_view>
#include <mutex>
#include <new>
#include <unordered_set>

#if defined(ZZ_ASAN) || defined(__SANITIZE_ADDRESS__)
// Class records live in the collector's heap, which the leak checker does not scan: the
// tables they own (names, fields, methods, parameter types) would all be reported as
// leaked. So would the native records of managed curves and GUI styles still alive at
// exit (their finalizers free them; the collector runs none at exit). Only these are left
// out; the checker picks this up in any program that makes classes.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:Managed::CreateClass\n"
           "leak:Managed::ClassBuilder::\n"
           "leak:Managed::detail::ParameterTypes\n"
           "leak:AnimationCurve_CUSTOM_Init\n"
           "leak:GUIStyle_CUSTOM_Init\n";
}
#endif

namespace Managed
{
namespace
{
// Ensures that an element class gets one array class. It is separate from s_ClassRecordsMutex
// because CreateClass takes that one while this one is held.
std::mutex s_ArrayClassMutex;

size_t RoundUpToPointer(size_t size)
{
    // Works because pointer sizes are powers of two. With 8-byte pointers 12 becomes (12 + 7) & ~7
    // = 16, while 16 stays 16.
    return (size + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
}

bool SameParameters(const Method* a, const Method* b)
{
    // Compares the Type pointers, not their contents, so two lists match only when they share the
    // same Type records in the same order. The return type plays no part.
    return a->m_Parameters == b->m_Parameters;
}

// Takes the nearest instance method named Finalize that has no parameters and can be invoked,
// starting at klass itself. A klass without a native finalizer of its own takes the nearest one
// met on the way up.
void FindFinalizer(Class* klass)
{
    // Called while klass's own members are being registered; only its bases need it.
    for (Class* c = klass; c != nullptr; c = c->m_Parent)
    {
        // klass is still inside its own call_once here, and entering that flag again on the same
        // thread would deadlock. The bases have flags of their own.
        if (c != klass)
            EnsureMembers(c);
        for (const Method* m : c->m_Methods)
        {
            if (m->m_Name == "Finalize" && m->IsInstance() && m->m_Parameters.empty() && m->m_Invoker != nullptr)
            {
                klass->m_Finalizer = m;
                return;
            }
        }
        if (klass->m_NativeFinalizer == nullptr && c->m_NativeFinalizer != nullptr)
            klass->m_NativeFinalizer = c->m_NativeFinalizer;
    }
}
// Every class record made, for telling an object header from other memory. Records are
// never freed.
std::mutex s_ClassRecordsMutex;
std::atomic<uint64_t> s_ClassMembersVersion{0};
std::unordered_set<const void*>& ClassRecords()
{
    // Never destroyed, so the set stays usable while other static objects are torn down at exit.
    static auto* records = new std::unordered_set<const void*>();
    return *records;
}

// The class records again, in an open-addressed table that lookups read without the lock:
// written under the records' lock, a slot once set never changes, and a grown table is
// published whole while the tables before it stay, linked from it (records are never freed,
// so neither are these), so a lookup on any table it loaded finds every record entered before it.
struct RecordTable
{
    RecordTable* previous;
    // The slot count less one. Slot counts are powers of two, so masking with this wraps an index
    // round to the start.
    size_t mask;
    size_t count;
    // Declared with one slot; NewRecordTable allocates the others directly behind it.
    std::atomic<const void*> slots[1];
};
std::atomic<RecordTable*> s_RecordTable{nullptr};

size_t RecordSlot(const void* address, size_t mask)
{
    uint64_t key = reinterpret_cast<uintptr_t>(address);
    // The mask keeps only low bits, and aligned addresses differ little there. The shifts and the
    // multiplication carry the higher bits down, so neighbouring records spread over the table.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<size_t>(key) & mask;
}

RecordTable* NewRecordTable(size_t slots)
{
    // One slot is already part of the struct, so a table of 1024 slots needs room for 1023 more.
    void* memory = ::operator new(sizeof(RecordTable) + (slots - 1) * sizeof(std::atomic<const void*>));
    auto* table = static_cast<RecordTable*>(memory);
    table->previous = nullptr;
    table->mask = slots - 1;
    table->count = 0;
    for (size_t i = 0; i < slots; ++i)
        new (&table->slots[i]) std::atomic<const void*>(nullptr);
    return table;
}

void PutRecord(RecordTable& table, const void* record)
{
    size_t slot = RecordSlot(record, table.mask);
    // A slot taken by another record sends the search to the next one, wrapping at the end. The
    // loop ends because EnterRecord keeps at least half of the slots empty. Relaxed loads are
    // enough, as writers hold the records' lock.
    while (const void* there = table.slots[slot].load(std::memory_order_relaxed))
    {
        if (there == record)
            return;
        slot = (slot + 1) & table.mask;
    }
    // Pairs with the acquire load in IsClassRecord, which may be probing this table at the same
    // moment.
    table.slots[slot].store(record, std::memory_order_release);
    ++table.count;
}

// Under the records' lock.
void EnterRecord(const void* record)
{
    RecordTable* table = s_RecordTable.load(std::memory_order_relaxed);
    // Grows before the table would be more than half full. With 1024 slots the 512th record still
    // fits, as 512 * 2 = 1024; the 513th gives 1026 and moves everything to a table of 2048.
    if (table == nullptr || (table->count + 1) * 2 > table->mask + 1)
    {
        RecordTable* grown = NewRecordTable(table == nullptr ? 1024 : (table->mask + 1) * 2);
        if (table != nullptr)
            for (size_t i = 0; i <= table->mask; ++i)
                if (const void* there = table->slots[i].load(std::memory_order_relaxed))
                    PutRecord(*grown, there);
        PutRecord(*grown, record);
        grown->previous = table;
        s_RecordTable.store(grown, std::memory_order_release);
        return;
    }
    PutRecord(*table, record);
}
} // namespace

bool IsClassRecord(const void* address)
{
    const RecordTable* table = s_RecordTable.load(std::memory_order_acquire);
    if (table == nullptr || address == nullptr)
        return false;
    // The address is compared and never read through, so it may point at anything. Slots are never
    // cleared, so the first empty one proves that the record is not in this table.
    for (size_t slot = RecordSlot(address, table->mask);; slot = (slot + 1) & table->mask)
    {
        const void* there = table->slots[slot].load(std::memory_order_acquire);
        if (there == address)
            return true;
        if (there == nullptr)
            return false;
    }
}

uint64_t ClassMembersVersion()
{
    return s_ClassMembersVersion.load(std::memory_order_acquire);
}

void BumpClassMembersVersion()
{
    s_ClassMembersVersion.fetch_add(1, std::memory_order_acq_rel);
}

std::vector<Class*> GetAllClassRecords()
{
    // The pointers are copied under the lock, because a class made meanwhile could rehash the set
    // during the loop. Classes made after the copy are not in it.
    std::lock_guard<std::mutex> lock(s_ClassRecordsMutex);
    std::vector<Class*> classes;
    classes.reserve(ClassRecords().size());
    for (const void* record : ClassRecords())
        classes.push_back(static_cast<Class*>(const_cast<void*>(record)));
    return classes;
}

Class* CreateClass(const ClassDesc& desc)
{
    ZZ_FAIL_COND_V(!InitializeHeap(), nullptr, "Start the managed heap before creating classes");
    void* memory = AllocateRoot(sizeof(Class));
    ZZ_FAIL_COND_V(memory == nullptr, nullptr, "Out of memory for class metadata");
    // Constructs the strings, vectors and atomics in place, in memory the managed heap supplied. A
    // plain cast would leave them unusable.
    Class* klass = new (memory) Class();
    {
        std::lock_guard<std::mutex> lock(s_ClassRecordsMutex);
        ClassRecords().insert(klass);
        // Entered under the same lock as the set, which keeps both holding the same records and
        // gives the table a single writer at a time.
        EnterRecord(klass);
    }
    BumpClassMembersVersion();
    klass->m_Name = desc.name;
    klass->m_Namespace = desc.nameSpace;
    klass->m_Parent = desc.parent;
    klass->m_Kind = desc.kind;
    klass->m_Flags = desc.flags;
    klass->m_PointerFree = desc.pointerFree;
    klass->m_IsGenericDefinition = desc.isGenericDefinition;
    klass->m_GenericDefinition = desc.genericDefinition;
    klass->m_GenericArguments = desc.genericArguments;
    klass->m_ElementClass = desc.elementClass;
    klass->m_Rank = desc.elementClass != nullptr ? 1 : 0;
    klass->m_EnumBase = desc.enumBase;
    klass->m_NestingClass = desc.nestingClass;
    klass->m_RegisterMembers.store(desc.registerMembers, std::memory_order_relaxed);
    klass->m_DeferredMembers = desc.deferredMembers;
    klass->m_NativeFinalizer = desc.nativeFinalizer;
    switch (desc.kind)
    {
    case ClassKind::ValueType:
    case ClassKind::Enum:
        // A 12-byte value keeps 12 as its value and element size, so arrays store it without
        // padding to a pointer. Only the boxed size is rounded up: kBoxedValueOffset + 16 with
        // 8-byte pointers.
        klass->m_ValueSize = static_cast<uint32_t>(desc.size);
        klass->m_InstanceSize = static_cast<uint32_t>(kBoxedValueOffset + RoundUpToPointer(desc.size));
        klass->m_ElementSize = static_cast<uint32_t>(desc.size);
        break;
    case ClassKind::Interface:
        klass->m_ValueSize = sizeof(void*);
        // No object is an instance of the interface itself; variables and array elements of this
        // type hold a pointer to some other object.
        klass->m_InstanceSize = 0;
        klass->m_ElementSize = sizeof(void*);
        break;
    case ClassKind::Reference:
    case ClassKind::Array:
        klass->m_ValueSize = sizeof(void*);
        // An object can't be smaller than its header, so a description that leaves the size at 0
        // gets kObjectHeaderSize.
        klass->m_InstanceSize = static_cast<uint32_t>(desc.size < kObjectHeaderSize ? kObjectHeaderSize : desc.size);
        klass->m_ElementSize = sizeof(void*);
        break;
    }
    // Both Type values live inside the record, so pointers to them stay valid as long as the class
    // does, which is for good.
    klass->m_ByValType = Type{desc.code, false, klass};
    klass->m_ByRefType = Type{desc.code, true, klass};
    return klass;
}

void AttachClassMembers(Class* klass, void (*registerMembers)(ClassBuilder&))
{
    if (klass == nullptr || registerMembers == nullptr)
        return;
    void (*expected)(ClassBuilder&) = nullptr;
    // Swaps only when the slot is still null, so a later call changes nothing. The release pairs
    // with the acquire loads in EnsureMembers.
    klass->m_RegisterMembers.compare_exchange_strong(expected, registerMembers, std::memory_order_release,
                                                     std::memory_order_relaxed);
    BumpClassMembersVersion();
}

void EnsureMembers(Class* klass)
{
    // The acquire pairs with the release store at the end of registration: a thread that reads
    // true also sees the finished member lists.
    if (klass == nullptr || klass->m_MembersReady.load(std::memory_order_acquire))
        return;
    // A class whose registration has not run yet stays open for it, and says so once.
    if (klass->m_DeferredMembers && klass->m_RegisterMembers.load(std::memory_order_acquire) == nullptr)
    {
        if (!klass->m_MissingMembersReported.exchange(true))
            ZZ_LOG_ERROR("Class %s has no members yet: register it at start-up (Managed::RegisterClass)",
                         GetClassFullName(klass).c_str());
        // Leaves without touching the once flag. Running call_once now would use it up with
        // nothing to register, and the class would stay empty even after its function was
        // attached.
        return;
    }
    // Other threads that need this class wait here until the registration is done. The
    // registration function must not ask for the members of the same class, since that would enter
    // the flag again.
    std::call_once(klass->m_MembersOnce,
                   [klass]()
                   {
                       if (auto* registerMembers = klass->m_RegisterMembers.load(std::memory_order_acquire))
                       {
                           ClassBuilder builder(klass);
                           registerMembers(builder);
                       }
                       // Comes after the registration because it searches the methods just added,
                       // and before m_MembersReady so that no reader on the quick path misses the
                       // finalizer.
                       if (klass->m_Kind == ClassKind::Reference)
                           FindFinalizer(klass);
                       klass->m_MembersReady.store(true, std::memory_order_release);
                       BumpClassMembersVersion();
                   });
}

std::string GetClassFullName(const Class* klass)
{
    if (klass == nullptr)
        return std::string();
    // The namespace comes from the outermost class: Inner declared in Outer of namespace Foo gives
    // "Foo.Outer/Inner".
    if (klass->m_NestingClass != nullptr)
        return GetClassFullName(klass->m_NestingClass) + "/" + klass->m_Name;
    if (klass->m_Namespace.empty())
        return klass->m_Name;
    return klass->m_Namespace + "." + klass->m_Name;
}

std::string GetTypeName(const Type* type)
{
    if (type == nullptr || type->m_Class == nullptr)
        return std::string();
    const Class* klass = type->m_Class;
    std::string name = GetClassFullName(klass);
    if (!klass->m_GenericArguments.empty())
    {
        name += "[";
        for (size_t i = 0; i < klass->m_GenericArguments.size(); ++i)
        {
            if (i > 0)
                name += ",";
            // Arguments are named by this same function, so nested generics work too. Foo over
            // System.Int32 and Bar, passed by reference, gives "Foo[System.Int32,Bar]&".
            name += GetTypeName(&klass->m_GenericArguments[i]->m_ByValType);
        }
        name += "]";
    }
    if (type->m_ByRef)
        name += "&";
    return name;
}

bool IsSubclassOf(const Class* klass, const Class* base)
{
    if (klass == nullptr || base == nullptr)
        return false;
    for (const Class* c = klass; c != nullptr; c = c->m_Parent)
    {
        if (c == base)
            return true;
        // Interfaces are not on the parent chain, so each class on the way up has its own list
        // searched as well. The call below recurses because a listed interface can itself extend
        // others.
        if (base->IsInterface())
        {
            // m_Interfaces is filled by the registration; without this call a class not used
            // before would seem to implement nothing.
            EnsureMembers(const_cast<Class*>(c));
            for (const Class* implemented : c->m_Interfaces)
            {
                if (IsSubclassOf(implemented, base))
                    return true;
            }
        }
    }
    return false;
}

bool HasAttribute(const std::vector<CustomAttribute>& attributes, const Class* attributeClass)
{
    for (const CustomAttribute& attribute : attributes)
    {
        if (IsSubclassOf(attribute.m_Class, attributeClass))
            return true;
    }
    return false;
}

bool ClassHasAttribute(Class* klass, const Class* attributeClass)
{
    if (klass == nullptr)
        return false;
    EnsureMembers(klass);
    return HasAttribute(klass->m_Attributes, attributeClass);
}

const std::vector<CustomAttribute>& GetParameterAttributes(const Method* method, int index)
{
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::vector<CustomAttribute> none;
    if (method == nullptr || index < 0 || static_cast<size_t>(index) >= method->m_ParameterAttributes.size())
        return none;
    return method->m_ParameterAttributes[static_cast<size_t>(index)];
}

System::Object* MakeAttribute(const CustomAttribute& attribute)
{
    System::Object* made = NewObject(attribute.m_Class);
    // Raising here means that a null from FindAttribute says only that no attribute matched.
    if (made == nullptr)
        RaiseStandard(StandardException::OutOfMemory);
    if (attribute.m_Init != nullptr)
        attribute.m_Init(made);
    return made;
}

System::Object* FindAttribute(const std::vector<CustomAttribute>& attributes, const Class* attributeClass)
{
    for (const CustomAttribute& attribute : attributes)
    {
        // Creates a new object on every call, so two lookups of one attribute return different
        // objects. Use HasAttribute when only its presence matters.
        if (IsSubclassOf(attribute.m_Class, attributeClass))
            return MakeAttribute(attribute);
    }
    return nullptr;
}

const std::vector<Field*>& GetFields(Class* klass)
{
    // Registers the members on first use. klass must not be null, as the list returned belongs to
    // it; a class still waiting for its registration function gives an empty list.
    EnsureMembers(klass);
    return klass->m_Fields;
}

const std::vector<Method*>& GetMethods(Class* klass)
{
    EnsureMembers(klass);
    return klass->m_Methods;
}

Field* FindField(Class* klass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Measured once: a name of another length is passed over without comparing characters.
    const std::string_view wanted(name);
    for (Class* c = klass; c != nullptr; c = c->m_Parent)
    {
        for (Field* field : GetFields(c))
        {
            if (std::string_view(field->m_Name) == wanted)
                return field;
        }
    }
    return nullptr;
}

namespace
{
// Each bit refuses one kind and the bits add up: kMethodFilterNoStatic with
// kMethodFilterNoArguments leaves instance methods without parameters, and 0 lets everything
// through.
bool MethodPassesFilter(const Method* method, int filter)
{
    if ((filter & kMethodFilterNoStatic) != 0 && method->IsStatic())
        return false;
    if ((filter & kMethodFilterNoInstance) != 0 && method->IsInstance())
        return false;
    if ((filter & kMethodFilterNoArguments) != 0 && !method->m_Parameters.empty())
        return false;
    return true;
}
} // namespace

const Method* FindMethod(Class* klass, const char* name, int argumentCount, int filter)
{
    if (name == nullptr)
        return nullptr;
    const std::string_view wanted(name);
    // Among overloads that fit, the first one declared in the most derived class wins. With
    // argumentCount -1 that can be one with any number of parameters, so callers that need a
    // certain overload should pass the count.
    for (Class* c = klass; c != nullptr; c = c->m_Parent)
    {
        for (const Method* method : GetMethods(c))
        {
            if (std::string_view(method->m_Name) != wanted)
                continue;
            if (argumentCount != -1 && method->ParameterCount() != argumentCount)
                continue;
            if (method->m_IsGenericDefinition)
                continue;
            if (!MethodPassesFilter(method, filter))
                continue;
            return method;
        }
        if ((filter & kMethodFilterNoBaseClasses) != 0)
            break;
    }
    return nullptr;
}

void CollectMethods(Class* klass, std::vector<const Method*>& out, int filter)
{
    // Unlike FindMethod this keeps generic definitions, and it lists an overridden base method as
    // well as its override. Results are appended; out is not cleared first.
    for (Class* c = klass; c != nullptr; c = c->m_Parent)
    {
        for (const Method* method : GetMethods(c))
        {
            if (MethodPassesFilter(method, filter))
                out.push_back(method);
        }
        if ((filter & kMethodFilterNoBaseClasses) != 0)
            break;
    }
}

namespace
{
// An explicit interface implementation is named after the interface's full name; the full
// name is built only for a candidate that ends in ".name".
bool IsExplicitImplementationOf(const std::string& candidate, const Method* method)
{
    const std::string& name = method->m_Name;
    // Checks the ending cheaply before any text is built. For Dispose of System.IDisposable, the
    // candidate "System.IDisposable.Dispose" has 26 characters and the dot expected at 26 - 7 - 1
    // = 18, so it goes on to the full comparison.
    if (candidate.size() <= name.size() + 1 || candidate[candidate.size() - name.size() - 1] != '.' ||
        candidate.compare(candidate.size() - name.size(), name.size(), name) != 0)
        return false;
    return candidate == GetClassFullName(method->m_Class) + "." + name;
}
} // namespace

const Method* GetVirtualMethod(Class* klass, const Method* method)
{
    // A static method is not dispatched on an object, so it is its own answer.
    if (klass == nullptr || method == nullptr || method->IsStatic())
        return method;
    // On each class an explicit implementation of the interface's member comes before a member
    // of the same name: a class can serve a typed and a plain interface member of one name.
    for (Class* c = klass; c != nullptr; c = c->m_Parent)
    {
        const Method* sameName = nullptr;
        for (const Method* candidate : GetMethods(c))
        {
            // Reaching the method itself means that no class nearer to klass overrides it.
            if (candidate == method)
                return sameName != nullptr ? sameName : method;
            // A candidate without an invoker has no code to run, so the search goes on past it, if
            // need be to the bases.
            if (candidate->IsStatic() || candidate->m_Invoker == nullptr || !SameParameters(candidate, method))
                continue;
            if (IsExplicitImplementationOf(candidate->m_Name, method))
                return candidate;
            // Remembered and not returned yet, because an explicit implementation may still follow
            // in the same class. The first of the name is kept.
            if (sameName == nullptr && candidate->m_Name == method->m_Name)
                sameName = candidate;
        }
        if (sameName != nullptr)
            return sameName;
    }
    // Nothing on the chain matched, for example when klass does not implement the interface; the
    // caller then gets the method it passed in, which may have no invoker.
    return method;
}

std::string GetMethodFullName(const Method* method)
{
    if (method == nullptr)
        return std::string();
    return GetClassFullName(method->m_Class) + "::" + method->m_Name;
}

Class* GetArrayClass(Class* elementClass, int rank)
{
    ZZ_FAIL_COND_V(elementClass == nullptr, nullptr, "Array classes need an element class");
    ZZ_FAIL_COND_V(rank != 1, nullptr, "Only one-dimensional arrays are supported");
    // An array class already made is found without the lock, and the acquire makes its filled
    // record visible.
    Class* existing = elementClass->m_ArrayClass.load(std::memory_order_acquire);
    if (existing != nullptr)
        return existing;
    std::lock_guard<std::mutex> lock(s_ArrayClassMutex);
    // Looks again because another thread may have made the class between the first look and the
    // lock. The lock already orders the two, so a relaxed load is enough.
    existing = elementClass->m_ArrayClass.load(std::memory_order_relaxed);
    if (existing != nullptr)
        return existing;
    const std::string name = elementClass->m_Name + "[]";
    ClassDesc desc;
    // CreateClass copies the text into the record's own string, so the local name only has to last
    // until that call returns.
    desc.name = name.c_str();
    desc.nameSpace = elementClass->m_Namespace.c_str();
    desc.parent = ClassOf<System::Array>();
    desc.kind = ClassKind::Array;
    desc.code = ElementType::SzArray;
    desc.flags = kTypeAttrPublic | kTypeAttrSealed;
    desc.size = sizeof(System::Array);
    desc.elementClass = elementClass;
    // Elements the collector need not scan: primitives and enums.
    desc.pointerFree = elementClass->IsValueType() && elementClass->m_PointerFree;
    Class* arrayClass = CreateClass(desc);
    if (arrayClass != nullptr)
        arrayClass->m_Image = elementClass->m_Image;
    // Stored only after the image is set, since readers without the lock can use the class from
    // this moment. If creation failed this stores null, and the next request tries again.
    elementClass->m_ArrayClass.store(arrayClass, std::memory_order_release);
    return arrayClass;
}

} // namespace Managed
