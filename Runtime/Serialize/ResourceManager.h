#pragma once
// The project's resources folder as built (class 147, a global manager in context slot
// 12): the objects stored under each asset path, and for some objects the others that
// must be loaded with them. Read once from the global managers file, then only read.
// Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Serialize/detail/ByteStringLess.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>


struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class ResourceManager : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(ResourceManager, GlobalGameManager)
public:
    using Container = std::multimap<std::string, PPtr<Object>, serialize_detail::ByteStringLess>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    explicit ResourceManager(MemoryLabel label) : GlobalGameManager(label) {}
    // The class factory: the labelled allocation (16-byte aligned) and the constructor.
    static Object* CreateInstance(MemoryLabel label, ObjectCreationMode mode);
    ~ResourceManager() override;
    bool SkipsReferenceTracking() const override { return true; }
    ZZ_DECLARE_OBJECT_SERIALIZE()

    // The entries stored under the path with ASCII capitals folded, in stored order.
    Range GetPathRange(const std::string& path) const;
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }
    // The whole map, sorted by path.
    Range GetAllEntries() const { return GetAll(); }
    // Loads, transitively, every object the dependency table lists for the object
    // (not the object itself); each entry is expanded once.
    void PreloadDependencies(int32_t instanceID);

    // Inserts after the entries of an equal path (tools and tests build tables this way).
    void AddResource(const std::string& path, int32_t instanceID);
    // Appends a dependency entry and keeps the table sorted.
    void AddDependency(int32_t instanceID, const std::vector<int32_t>& dependencies);
    const std::vector<ResourceManager_Dependency>& GetDependentAssets() const { return m_DependentAssets; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void SortDependentAssets();

    std::vector<ResourceManager_Dependency> m_DependentAssets;
    Container m_Container;
};

// The manager in context slot 12, or null.
ResourceManager* GetResourceManager();
inline ResourceManager* GetResourceManagerFromContext() { return GetResourceManager(); }

// The folder rule of the scripts' LoadAll: whether a stored path lies in a folder (ASCII
// case ignored; an empty folder holds everything).
bool IsResourcePathInFolder(const std::string& path, const std::string& folder);
