/*
 * Answers two questions from tables read with the manager: which objects are stored under a path,
 * and which further objects to load for a given one. Paths are looked up in a sorted multimap with
 * a folded key. Dependencies sit in a vector that must stay sorted by instance identifier, because
 * the preload walk finds entries by binary search; reading and adding both sort it again.
 */
#include "Runtime/Serialize/ResourceManager.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <set>

ZZ_IMPLEMENT_OBJECT_CLASS_WITH_FACTORY(ResourceManager)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

namespace
{
bool DependencyLess(const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
{
    // Compares the owning object alone, so a search key needs no dependency list.
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

template <class TransferFunction>
void ResourceManager_Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // Identifiers differ from the stored references, so the order is made after reading.
    if constexpr (TransferFunction::kIsReading)
        SortDependentAssets();
}

ResourceManager::~ResourceManager()
{
    m_Container.clear();
    m_DependentAssets.clear();
}

void ResourceManager::SortDependentAssets()
{
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(), &DependencyLess);
}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    // The lowered key is only read by the search: one buffer per thread serves every call.
    thread_local std::string key;
    key.assign(path);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    // The returned iterators point into the container, not at the key, so they stay good when the
    // next call on this thread overwrites the buffer.
    return m_Container.equal_range(key);
}

void ResourceManager::PreloadDependencies(int32_t instanceID)
{
    auto findEntry = [this](int32_t id) -> const ResourceManager_Dependency* {
        ResourceManager_Dependency key;
        key.m_Object.SetInstanceID(id);
        // The search stops at the first entry not below the identifier, so equality is tested as
        // well: looking for 5 among 3 and 8 stops at 8 and gives null.
        auto entry = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, &DependencyLess);
        return entry == m_DependentAssets.end() || entry->m_Object.GetInstanceID() != id ? nullptr : &*entry;
    };
    struct Frame
    {
        const ResourceManager_Dependency* entry;
        size_t next;
    };
    std::set<int32_t> visited;
    std::vector<Frame> stack;
    // Depth first in stored order, as a recursion would go, without the recursion's stack depth.
    auto visit = [&](int32_t id) {
        // Marking an object when it is first expanded ends cycles and keeps shared dependencies
        // from being expanded twice.
        if (visited.count(id) != 0)
            return;
        if (const ResourceManager_Dependency* entry = findEntry(id))
        {
            visited.insert(id);
            stack.push_back(Frame{entry, 0});
        }
    };
    visit(instanceID);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next == top.entry->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        // The position is advanced before visit, since visit may grow the stack and leave top
        // dangling. If A lists B and C, and B lists D, the load order is B, D, C.
        const int32_t dependency = top.entry->m_Dependencies[top.next++].GetInstanceID();
        PPtrToObject(dependency);
        visit(dependency);
    }
}

void ResourceManager::AddResource(const std::string& path, int32_t instanceID)
{
    PPtr<Object> reference;
    reference.SetInstanceID(instanceID);
    // The hint places the new entry right behind those with an equal path. The path is stored as
    // given, while GetPathRange searches with a folded key.
    m_Container.emplace_hint(m_Container.upper_bound(path), path, reference);
}

void ResourceManager::AddDependency(int32_t instanceID, const std::vector<int32_t>& dependencies)
{
    ResourceManager_Dependency entry;
    entry.m_Object.SetInstanceID(instanceID);
    for (int32_t id : dependencies)
    {
        PPtr<Object> reference;
        reference.SetInstanceID(id);
        entry.m_Dependencies.push_back(reference);
    }
    m_DependentAssets.push_back(entry);
    SortDependentAssets();
}

ResourceManager* GetResourceManager()
{
    // The slot holds a plain Object, so its class is checked before the cast; an empty slot or
    // another class gives null.
    Object* manager = GetManagerFromContext(ManagerContext::kResourceManager);
    return manager && manager->IsDerivedFromClass(kClassIDResourceManager) ? static_cast<ResourceManager*>(manager)
                                                                            : nullptr;
}

bool IsResourcePathInFolder(const std::string& path, const std::string& folder)
{
    if (path.size() < folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
        if (FoldAscii(path[i]) != FoldAscii(folder[i]))
            return false;
    // A matching prefix must end at a path boundary: folder "ui/icon" holds "ui/icon/a" but not
    // "ui/icons". The test for an empty folder comes first because back() needs at least one
    // character.
    return folder.empty() || path.size() == folder.size() || path[folder.size()] == '/' || folder.back() == '/';
}
