#pragma once
// Text conversions the news panel's files share. Main thread.

#include "platform/runtime/Strings.h"

#include <string>

namespace NewsText
{
inline System::String* Str(const std::string& text)
{
    return Managed::NewString(text.c_str(), text.size());
}

inline std::string Utf8(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : std::string();
}
} // namespace NewsText
