#pragma once
// Message texts with numbered placeholders ("{0}" .. "{9}") and up to ten number or text
// arguments, rendered on demand. A value; not shared between threads.

#include <cstdint>
#include <string>

namespace lang
{
class Format
{
public:
    class Arg
    {
    public:
        enum Type : int32_t
        {
            TYPE_EMPTY = 0,
            TYPE_NUMBER = 1,
            TYPE_TEXT = 2,
        };
        Arg() = default;
        Arg(double value) : m_Value(value), m_Type(TYPE_NUMBER) {}
        Arg(int value) : Arg(static_cast<double>(value)) {}
        Arg(unsigned value) : Arg(static_cast<double>(value)) {}
        Arg(long value) : Arg(static_cast<double>(value)) {}
        Arg(unsigned long value) : Arg(static_cast<double>(value)) {}
        Arg(long long value) : Arg(static_cast<double>(value)) {}
        Arg(unsigned long long value) : Arg(static_cast<double>(value)) {}
        Arg(const std::string& text) : m_Text(text), m_Type(TYPE_TEXT) {}
        Arg(const char* text) : m_Text(text != nullptr ? text : ""), m_Type(TYPE_TEXT) {}

        // Renders into room characters; returns the full length of the argument's text.
        // spec points at the number format, specEnd one past the format text.
        int32_t render(char* out, int32_t room, const char* spec, const char* specEnd) const;

    private:
        double m_Value = 0.0;
        std::string m_Text;
        Type m_Type = TYPE_EMPTY;
    };

    static constexpr int kMaxArgs = 10;

    Format() = default;
    explicit Format(const std::string& text) : m_Text(text) {}
    Format(const std::string& text, const Arg& a0) : m_Text(text), m_Count(1) { m_Args[0] = a0; }
    Format(const std::string& text, const Arg& a0, const Arg& a1) : m_Text(text), m_Count(2)
    {
        m_Args[0] = a0;
        m_Args[1] = a1;
    }
    Format(const std::string& text, const Arg& a0, const Arg& a1, const Arg& a2) : m_Text(text), m_Count(3)
    {
        m_Args[0] = a0;
        m_Args[1] = a1;
        m_Args[2] = a2;
    }
    Format(const std::string& text, const Arg& a0, const Arg& a1, const Arg& a2, const Arg& a3)
        : m_Text(text), m_Count(4)
    {
        m_Args[0] = a0;
        m_Args[1] = a1;
        m_Args[2] = a2;
        m_Args[3] = a3;
    }

    // Renders into buffer (size characters, zero-terminated); returns the characters produced
    // plus one, which is above size when the text was cut. Throws lang::FormatException.
    int32_t render(char* buffer, int32_t size) const;
    // The whole rendered text. Throws lang::FormatException.
    std::string format() const;


private:
    std::string m_Text;
    int32_t m_Count = 0;
    Arg m_Args[kMaxArgs];
};
} // namespace lang
