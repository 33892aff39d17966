#pragma once
// DescriptionLoader: applies an object description to a prefab instance: finds or adds the
// components it names, walks named children, sets component members by name (fields,
// then properties, then a few engine properties by hand) from plain, composite, reference,
// list and array values, and tunes particle systems. Only components and members on the
// settable list (DescriptionMembers) are touched; others are refused with a logged error
// and their lines skipped. A line nothing consumed (deeper than the block being read) ends
// the reading of the whole description, with a logged error.
// Malformed lines, bad numbers, missing children and wrong value types raise the runtime's
// exceptions, which fail the level's build. Main thread.

#include "game/levels/DescriptionReader.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/List.h"

#include <cstdint>
#include <string>
#include <string_view>

class DescriptionLoader
{
public:
    // Reads a whole description for instance and sends the loaded message to it.
    static void ReadDescription(ZozezEngine::GameObject* instance, std::string_view text,
                                DescriptionReader::ReferenceList* references, const std::string& levelName);

    // Each reading function returns when the next line's depth is not its own.
    static int32_t ReadObject(DescriptionReader& reader, ZozezEngine::GameObject* object, int32_t depth);
    static int32_t ReadParticleSystem(DescriptionReader& reader, ZozezEngine::ParticleSystem* system, int32_t depth);
    static int32_t ReadParticleModule(DescriptionReader& reader, ZozezEngine::ParticleSystem* system,
                                   std::string_view module, int32_t depth);
    static void ReadMemberLines(DescriptionReader& reader, System::Object* target, int32_t depth);
    static void ReadMembers(DescriptionReader& reader, System::Object* target, int32_t depth);
    static void SetMember(System::Object* target, std::string_view name, System::Object* value);
    static System::Object* ReadValue(DescriptionReader& reader, int32_t depth);
    static ZozezEngine::Bounds ReadBounds(DescriptionReader& reader, int32_t depth);
    static ZozezEngine::Vector3 ReadVector3Lines(DescriptionReader& reader, int32_t depth);
    static void ReadList(DescriptionReader& reader, System::Object* target, std::string_view name, int32_t depth);
    static void ReadArrayProperty(DescriptionReader& reader, System::Object* target, std::string_view name,
                                  int32_t depth);
    // Zero for numbers, booleans and the engine's small value types, empty for text, else null.
    static System::Object* DefaultValue(Managed::Class* type);

    // Whether owner (or a base of it) lists the member as settable.
    static bool IsSettable(Managed::Class* owner, std::string_view member);
};
