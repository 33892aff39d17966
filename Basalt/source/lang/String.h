#pragma once
// Small text helpers used across the framework. Any thread.

#include <cstdarg>
#include <string>
#include <vector>

namespace lang
{
std::string toString(int value);
std::string toString(long value);
// Byte-wise case mapping with the C library's tolower/toupper.
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);
// The pieces between separators, empty pieces included; an empty separator gives the whole text.
std::vector<std::string> split(const std::string& text, const std::string& separator);
// printf into out; returns the C library's count (negative on an encoding error, -1 when
// the string cannot grow).
int format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vformat(std::string& out, const char* format, va_list arguments);
// lang::format under the name the SDK's layers use.
int stringPrintf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments);
} // namespace lang
