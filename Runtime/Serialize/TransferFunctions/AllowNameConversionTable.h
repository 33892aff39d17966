#pragma once
// The renamed-field registry: for (class name, current field name), the field's former
// names. Readers that match fields by position (all of this engine's) never consult it;
// a reader that matches by name accepts the former names through it. Written during
// start-up only; read from any thread afterwards.

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct ClassFieldLess
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int byClass = std::strcmp(a.first, b.first);
        return byClass != 0 ? byClass < 0 : std::strcmp(a.second, b.second) < 0;
    }
};

class AllowNameConversionTable
{
public:
    using FormerNames = std::set<const char*, CStringLess>;

    // copyNames: keep own copies of the names given (the start-up table passes literals).
    explicit AllowNameConversionTable(bool copyNames) : m_CopyNames(copyNames) {}
    ~AllowNameConversionTable();
    AllowNameConversionTable(const AllowNameConversionTable&) = delete;
    AllowNameConversionTable& operator=(const AllowNameConversionTable&) = delete;

    void Add(const char* className, const char* formerName, const char* currentName);
    // The former names of a field, or null when it has none.
    const FormerNames* Find(const char* className, const char* currentName) const;
    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    const char* Keep(const char* text);

    std::map<std::pair<const char*, const char*>, FormerNames, ClassFieldLess> m_Entries;
    std::vector<char*> m_OwnedNames;
    bool m_CopyNames;
};

// The process-wide table; null outside the engine's lifetime.
AllowNameConversionTable* GetAllowNameConversionTable();
// Records a renamed field in the process-wide table (ignored, with an error, when there is none).
void RegisterAllowNameConversion(const char* className, const char* formerName, const char* currentName);
// Enters the table's creation (with the engine's renamed fields) and destruction in the
// runtime start-up table. Called once from the start-up list; later calls do nothing.
void RegisterRenamedFieldRegistry();
