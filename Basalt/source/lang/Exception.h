#pragma once
// The framework's exception tree: every failure carries the lang::Format it was made from
// and the text rendered from it at construction.

#include "Basalt/source/lang/Format.h"

#include <exception>
#include <string>

namespace lang
{
class Throwable : public std::exception
{
public:
    // Renders the format now; a lang::FormatException from the rendering leaves the constructor.
    explicit Throwable(const Format& format);
    const char* what() const noexcept override { return m_Message.c_str(); }
    const Format& getFormat() const { return m_Format; }

private:
    Format m_Format;
    std::string m_Message;
};

class Exception : public Throwable
{
public:
    explicit Exception(const Format& format) : Throwable(format) {}
};

class FormatException : public Exception
{
public:
    explicit FormatException(const Format& format) : Exception(format) {}
};

// Ends a thread's work quietly.
class ThreadInterruptedException : public Exception
{
public:
    explicit ThreadInterruptedException(const Format& format) : Exception(format) {}
};
} // namespace lang
