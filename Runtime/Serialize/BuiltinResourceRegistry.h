#pragma once
// The engine's built-in resources (default shaders, the default font, primitive meshes,
// the GUI skin and its textures, a few script classes) by (name, class): each maps to an
// object of the built-in resources file, loaded on first use. Filled once during the
// graphics start-up, then only read. Main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Object;

// One row of the table of registered resources.
struct BuiltinResourceRow
{
    const char* name;
    const char* className;
    int32_t localIdentifier;
};

// The rows in registration order.
const BuiltinResourceRow* GetBuiltinResourceRows(size_t* count);

class BuiltinResourceRegistry
{
public:
    static constexpr const char* kResourceFilePath = "Library/zozez default resources";

    struct Entry
    {
        const char* name;   // not copied
        int32_t classID;    // -1 for a class name that is not registered
        int32_t localIdentifier;
        int32_t instanceID;
    };

    // Registers every row of the table, then sorts by (name, class).
    void RegisterDefaultResources();
    // Appends one entry (the persistent manager reserves its identifier); call Sort after.
    void RegisterResource(int32_t localIdentifier, const char* name, const char* className);
    void Sort();
    // The object of exactly that name and class, loaded when needed; null without a message
    // when no such entry exists, null with an error when it cannot be loaded or has
    // another class.
    Object* GetResource(int32_t classID, const char* name);

    const std::vector<Entry>& GetEntries() const { return m_Resources; }
    const std::string& GetResourceFilePath() const { return m_ResourceFilePath; }
    void Clear() { m_Resources.clear(); }

private:
    // The file whose local identifiers the entries name (the persistent manager maps it to
    // the data folder's built-in resources file).
    std::string m_ResourceFilePath = kResourceFilePath;
    std::vector<Entry> m_Resources;
};

// The process-wide registry (created on first use).
BuiltinResourceRegistry& GetBuiltinResourceRegistry();
// Enters the registry's creation and release in the run-time initialise table (order 0).
void RegisterBuiltinResourceRegistry();
// Fills the registry once (graphics start-up).
void InitializeBuiltinResources();
