/*
 * Keeps heap copies of names in one vector and answers lookups by a linear strcmp scan in the
 * order of insertion. The vector's pointer doubles as the initialised flag, so Find and Add return
 * null before Initialize and after Cleanup.
 */
#include "Runtime/Rendering/NameTable.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/InternedString.h"

#include <cstring>
#include <vector>

namespace
{
std::vector<char*>* s_Names = nullptr;
} // namespace

namespace NameTable
{
void Initialize()
{
    if (s_Names != nullptr)
        return;
    s_Names = new std::vector<char*>();
    Add("");
    Add("TextMesh");
    InternedString::SetConstantLookup(&Find);
}

void Cleanup()
{
    if (s_Names == nullptr)
        return;
    // The lookup is removed first, so that name interning no longer reaches the entries while they
    // are freed.
    InternedString::SetConstantLookup(nullptr);
    for (char* name : *s_Names)
        FreeWithLabel(name, kMemStaticString);
    delete s_Names;
    s_Names = nullptr;
}

const char* Find(const char* text)
{
    if (s_Names == nullptr || text == nullptr)
        return nullptr;
    for (const char* name : *s_Names)
        if (std::strcmp(name, text) == 0)
            return name;
    return nullptr;
}

const char* Add(const char* text)
{
    if (s_Names == nullptr)
        return nullptr;
    // Includes the terminating zero, so "" takes one byte.
    const size_t length = std::strlen(text) + 1;
    // Aligned so that bit 0 of the address stays free for the interned word.
    char* copy = static_cast<char*>(MallocWithLabel(length, 16, kMemStaticString, 0, __FILE__, __LINE__));
    std::memcpy(copy, text, length);
    s_Names->push_back(copy);
    return copy;
}
} // namespace NameTable
