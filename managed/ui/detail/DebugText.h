#pragma once
// Pieces of the debugging texts (ToString): values as managed code formats them, none as
// an empty text.

#include "managed/engine/Object.h"

#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace ZozezEngine::EventSystems::detail
{
inline std::string ObjectText(ZozezEngine::Object* object)
{
    return IsAlive(object) ? Managed::ToUtf8(object->ToString()) : std::string();
}

inline std::string BoolText(bool value)
{
    return value ? "True" : "False";
}

template <class T> std::string ValueText(const T& value)
{
    return Managed::ToUtf8(value.ToString());
}

inline std::string Line(const char* label, const std::string& value)
{
    return label + value + "\n";
}
} // namespace ZozezEngine::EventSystems::detail
