#pragma once
// Shader keywords: upper-case names selecting program variants. Every name gets a small
// process-wide index (the built-ins first, in a fixed order) and a set of keywords is a
// 64-bit mask. Main thread only.

#include <cstdint>

constexpr int kMaxShaderKeywords = 64;

struct ShaderKeywordSet
{
    uint32_t words[2] = {0, 0}; // low word: indices 0-31

    void Enable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            words[index >> 5] |= 1u << (index & 31);
    }
    void Disable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            words[index >> 5] &= ~(1u << (index & 31));
    }
    bool IsEnabled(int index) const
    {
        return index >= 0 && index < kMaxShaderKeywords && (words[index >> 5] & (1u << (index & 31))) != 0;
    }
    uint64_t GetMask() const { return uint64_t(words[0]) | (uint64_t(words[1]) << 32); }
    void SetMask(uint64_t mask)
    {
        words[0] = uint32_t(mask);
        words[1] = uint32_t(mask >> 32);
    }
    void Reset() { words[0] = words[1] = 0; }
    bool operator==(const ShaderKeywordSet& other) const
    {
        return words[0] == other.words[0] && words[1] == other.words[1];
    }
    ShaderKeywordSet& operator|=(const ShaderKeywordSet& other)
    {
        words[0] |= other.words[0];
        words[1] |= other.words[1];
        return *this;
    }
};

// Index of a keyword, registering it while fewer than 64 names exist (else 64, no bit).
int GetShaderKeywordIndex(const char* name);
// Name of a registered index, or null.
const char* GetShaderKeywordName(int index);
// Destroys the registry; the next lookup starts again with the built-ins.
void CleanupShaderKeywords();

// The keywords currently enabled for drawing.
ShaderKeywordSet& GlobalShaderKeywords();
