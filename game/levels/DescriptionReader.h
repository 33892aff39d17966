#pragma once
// DescriptionReader: the line reader of an object description, a UTF-8 text (a byte-order
// mark is skipped) of lines whose leading TABs give their depth; header lines are a kind and
// a name, member lines a value kind, a name, the assignment keyword and a value. Keeps a view
// of the text: the text must outlive the reader. Any thread, one reader per thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/levels/DescriptionKeywords.h"

namespace ZozezEngine
{
class Object;
}
namespace System::Collections::Generic
{
template <class T> class List;
}

struct DescriptionLine
{
    std::string Kind;
    std::string Name;
    std::optional<std::string> Value;

    DescriptionValueKind ValueKind() const { return DescriptionKeywords::KindOf(Kind); }
    // Parsed values; none when the value is missing or does not parse (a float out of range too).
    std::optional<int32_t> AsInt() const;
    std::optional<float> AsFloat() const;
    // The value is a number beyond the float range (the runtime's overflow error).
    bool FloatOverflows() const;
    // The value is a whole number beyond the 32-bit range (the runtime's overflow error).
    bool IntOverflows() const;
    // The value without its first and last character (its quotes).
    std::optional<std::string> AsString() const;
    bool AsBool() const { return Value && *Value == DescriptionKeywords::kTrue; }
};

class DescriptionReader
{
public:
    using ReferenceList = System::Collections::Generic::List<ZozezEngine::Object*>;

    // references: the level builder's reference table; may be null.
    explicit DescriptionReader(std::string_view text, ReferenceList* references = nullptr);

    // TABs at the start of the next line, consumed and cached until the line is read; 0 at the end.
    int32_t GetDepth();
    // The rest of the current line; none at the end of the text.
    std::optional<std::string> ReadLine();
    // Reads past the current line.
    void SkipLine() { ReadLineView(); }
    // Kind and name split at the first space; none unless the line splits in two.
    std::optional<DescriptionLine> ReadHeader();
    std::optional<DescriptionLine> ReadMemberLine();
    // The reference-table entry; null without a table; ArgumentOutOfRangeException outside
    // it. Needs the managed runtime (built with the description loader).
    ZozezEngine::Object* GetReference(int32_t index);

    // Reads past every following line deeper than depth (an unconsumed block); returns how many.
    int32_t SkipDeeperThan(int32_t depth);

    bool AtEnd() const { return m_Position >= m_Text.size(); }
    // 1-based number of the line read last.
    int32_t LineNumber() const { return m_LineNumber; }

    // Where the description is, for messages: the level and the object being read.
    std::string levelName;
    std::string objectName;
    // Set by a line nothing consumed: the rest of the description is ignored.
    bool ended = false;

    // The part of a component type name after its last qualifier separator.
    static std::string_view ShortTypeName(std::string_view typeName);

private:
    // ReadLine without the copy: a view of the text.
    std::optional<std::string_view> ReadLineView();

    std::string_view m_Text;
    size_t m_Position = 0;
    int32_t m_Depth = 0;
    bool m_Cached = false;
    ReferenceList* m_References = nullptr;
    int32_t m_LineNumber = 0;
};
