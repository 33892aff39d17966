#pragma once
// A one-word name: either a pointer into the process-wide table of constant names,
// or a reference-counted heap copy marked by bit 0: the copy's block starts with a 32-bit
// header (the count in its low 16 bits, the memory label in its upper 16 bits) right before
// the text. The count changes atomically, so counted names may be copied and released on
// any thread; assignment runs on the main thread.

#include "foundation/Allocator/MemoryLabels.h"

#include <cstdint>

// The empty name; aligned so that bit 0 of its address is free.
alignas(8) inline constexpr char kInternedStringEmpty[1] = {};

class InternedString
{
public:
    // Answers the table's copy of a text, or null; set by the renderer at start-up.
    using ConstantLookup = const char* (*)(const char* text);
    static void SetConstantLookup(ConstantLookup lookup);

    InternedString() = default;
    InternedString(const InternedString& other);
    InternedString& operator=(const InternedString& other);
    ~InternedString();

    // Releases the old value, then points at the table entry or makes a copy under the label.
    void Assign(const char* text, MemoryLabel label);
    // Releases the old value and shares the other name (a copy's count goes up).
    void Copy(const InternedString& other);
    // Assign, except that a copy of the same text made recently by AssignShared on this
    // thread is shared (names read from data repeat: every level load reads its prefabs').
    void AssignShared(const char* text, MemoryLabel label);
    // Drops this reference (a copy is freed with its last one); the name becomes empty.
    void Release();
    const char* c_str() const { return reinterpret_cast<const char*>(m_Word & ~uintptr_t(1)); }
    bool IsHeapCopy() const { return (m_Word & 1u) != 0; }
    // The heap copy's reference count; 0 for a table entry.
    uint32_t GetReferenceCount() const;

private:
    uint32_t* CountWord() const;

    uintptr_t m_Word = reinterpret_cast<uintptr_t>(kInternedStringEmpty);
};
