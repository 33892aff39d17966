#pragma once
// The list of problems every ShaderLang stage reports into: an ordered set of
// (message, line, warning flag), errors before warnings, then by line, then by message.
// Owned by the caller of a parse, which only asks whether it holds an error; the player
// prints nothing of it. Not thread-safe (the parse runs on the main thread).

#include <cstddef>
#include <set>
#include <string>

struct ShaderError
{
    std::string message;
    int line = 0; // -1 when the problem has no line
    bool isWarning = false;
};

struct ShaderErrorOrder
{
    bool operator()(const ShaderError& a, const ShaderError& b) const;
};

class ShaderErrors
{
public:
    using Set = std::set<ShaderError, ShaderErrorOrder>;
    using const_iterator = Set::const_iterator;

    // Inserts the entry unless an equal one (same kind, line and message) is present;
    // returns whether a new entry was made.
    bool AddShaderError(const std::string& message, int line, bool isWarning);
    // True when at least one entry is an error (not a warning).
    bool HasErrors() const;
    void Clear() { m_Errors.clear(); }

    size_t Size() const { return m_Errors.size(); }
    bool Empty() const { return m_Errors.empty(); }
    const_iterator begin() const { return m_Errors.begin(); }
    const_iterator end() const { return m_Errors.end(); }

private:
    Set m_Errors;
};
