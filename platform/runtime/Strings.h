#pragma once
// Managed strings: UTF-16 with a 32-bit length. Conversions from UTF-8 replace invalid
// sequences with U+FFFD; conversions to UTF-8 replace unpaired surrogates with U+FFFD.

#include "platform/runtime/ManagedTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Managed
{
// A string of length code units, zeroed. Null on failure.
System::String* AllocateString(int32_t length);
// From zero-terminated UTF-8; null text gives null.
System::String* NewString(const char* utf8);
// From UTF-8 of the given byte length; null text gives null.
System::String* NewString(const char* utf8, size_t byteLength);
System::String* NewStringUtf16(const char16_t* chars, int32_t length);
// The shared empty string.
System::String* EmptyString();
// The one string of a text in static storage (a literal or a named constant), made on first
// use and kept for the process, as a literal is interned: for names handed to the managed
// API every frame. Found by the text's address; any thread. Null text gives null.
System::String* LiteralString(const char* utf8);

// UTF-8 text of a string; null gives "".
std::string ToUtf8(const System::String* string);
// The same into out, which keeps its storage.
void ToUtf8(const System::String* string, std::string& out);
int32_t GetStringLength(const System::String* string);
// Ordinal equality; two nulls are equal.
bool StringEquals(const System::String* a, const System::String* b);
bool StringEqualsUtf8(const System::String* a, const char* utf8);
// Ordinal hash of the code units (stable within a process).
int32_t StringHash(const System::String* string);
// a followed by b; nulls count as empty.
System::String* ConcatStrings(const System::String* a, const System::String* b);

} // namespace Managed
