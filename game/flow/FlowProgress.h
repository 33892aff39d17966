#pragma once
// FlowProgress: what the scene flow and the level rules read and write of the player's
// progress, as one table of operations that the progress store installs at its awake
// (Install). Until then, and after Uninstall, reads answer their defaults and writes do
// nothing. Main thread only.

#include "platform/runtime/Objects.h"

#include <cstdint>

struct FlowProgressOps
{
    // A level's result, 0 to 3 (3 the best), under the level's name.
    int32_t (*levelResult)(System::String* level) = nullptr;
    // The two per-level marks (IsNameMarked, IsNameMarkedB).
    bool (*isNameMarked)(System::String* name) = nullptr;
    bool (*isNameMarkedB)(System::String* name) = nullptr;
    // How far a group is open; 6 when never stored.
    int32_t (*groupValue)(int32_t group) = nullptr;
    void (*setGroupValue)(int32_t group, int32_t value) = nullptr;
    bool (*getBool)(System::String* key, bool defaultValue) = nullptr;
    void (*setBool)(System::String* key, bool value) = nullptr;
    System::String* (*getString)(System::String* key, System::String* defaultValue) = nullptr;
    void (*setString)(System::String* key, System::String* value) = nullptr;
};

class FlowProgress
{
public:
    static constexpr int32_t kDefaultGroupValue = 6;

    static void Install(const FlowProgressOps& ops);
    static void Uninstall();

    static int32_t LevelResult(System::String* level);
    static bool IsNameMarked(System::String* name);
    static bool IsNameMarkedB(System::String* name);
    static int32_t GroupValue(int32_t group);
    static void SetGroupValue(int32_t group, int32_t value);
    static bool GetBool(System::String* key, bool defaultValue);
    static void SetBool(System::String* key, bool value);
    static System::String* GetString(System::String* key, System::String* defaultValue);
    static void SetString(System::String* key, System::String* value);
};
