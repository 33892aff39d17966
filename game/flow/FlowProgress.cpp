/*
 * Passes progress reads and writes on to a table of function pointers held in one variable. Each
 * call tests only its own pointer, so a partly filled table works: a read without a pointer gives
 * its default, and a write is dropped silently.
 */
#include "game/flow/FlowProgress.h"

namespace
{
// Plain function pointers only: nothing here for the collector to see.
FlowProgressOps s_Ops;
} // namespace

void FlowProgress::Install(const FlowProgressOps& ops)
{
    // Copied by value, so the caller's table may go away afterwards. A second call replaces the
    // whole table, null pointers included.
    s_Ops = ops;
}

void FlowProgress::Uninstall()
{
    s_Ops = FlowProgressOps{};
}

int32_t FlowProgress::LevelResult(System::String* level)
{
    return s_Ops.levelResult != nullptr ? s_Ops.levelResult(level) : 0;
}

bool FlowProgress::IsNameMarked(System::String* name)
{
    return s_Ops.isNameMarked != nullptr && s_Ops.isNameMarked(name);
}

bool FlowProgress::IsNameMarkedB(System::String* name)
{
    return s_Ops.isNameMarkedB != nullptr && s_Ops.isNameMarkedB(name);
}

int32_t FlowProgress::GroupValue(int32_t group)
{
    // Nothing is stored here, so without a reader a group gives the default even after
    // SetGroupValue.
    return s_Ops.groupValue != nullptr ? s_Ops.groupValue(group) : kDefaultGroupValue;
}

void FlowProgress::SetGroupValue(int32_t group, int32_t value)
{
    if (s_Ops.setGroupValue != nullptr)
        s_Ops.setGroupValue(group, value);
}

bool FlowProgress::GetBool(System::String* key, bool defaultValue)
{
    return s_Ops.getBool != nullptr ? s_Ops.getBool(key, defaultValue) : defaultValue;
}

void FlowProgress::SetBool(System::String* key, bool value)
{
    if (s_Ops.setBool != nullptr)
        s_Ops.setBool(key, value);
}

System::String* FlowProgress::GetString(System::String* key, System::String* defaultValue)
{
    return s_Ops.getString != nullptr ? s_Ops.getString(key, defaultValue) : defaultValue;
}

void FlowProgress::SetString(System::String* key, System::String* value)
{
    if (s_Ops.setString != nullptr)
        s_Ops.setString(key, value);
}
