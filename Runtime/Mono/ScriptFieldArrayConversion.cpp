// Managed arrays and the temporary native arrays of array fields, for the element forms that
// are not copied as they are: strings as UTF-8 text and object references as instance
// identifiers. (Fixed-size forms are in the commands header; engine values beside their wrappers.)
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"

#include <cstring>

bool ArrayToVector(TempNativeArray<std::string>& vector, const ArraySlot& slot)
{
    if (!vector.Resize(static_cast<size_t>(slot.count < 0 ? 0 : slot.count)))
        return false;
    for (size_t i = 0; i < vector.Size(); ++i)
    {
        auto* element = reinterpret_cast<ScriptingStringPtr>(scripting_array_get_ref(slot.array, int32_t(i)));
        if (element == nullptr)
            continue;
        std::string text = MonoStringToCpp(element);
        // Cut at the first zero character, as a managed string made from the text would be.
        text.resize(std::strlen(text.c_str()));
        vector[i] = std::move(text);
    }
    return true;
}

void VectorToArray(const TempNativeArray<std::string>& vector, ArraySlot& slot, ScriptingClassPtr elementClass)
{
    EnsureManagedArrayLength(slot, elementClass, static_cast<int32_t>(vector.Size()));
    if (slot.array == nullptr)
        return;
    for (size_t i = 0; i < vector.Size(); ++i)
        scripting_array_set_ref(slot.array, int32_t(i),
                                reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(vector[i].c_str())));
}

bool ArrayToVector(TempNativeArray<NativeReferenceEntry>& vector, const ArraySlot& slot)
{
    if (!vector.Resize(static_cast<size_t>(slot.count < 0 ? 0 : slot.count)))
        return false;
    for (size_t i = 0; i < vector.Size(); ++i)
        vector[i].instanceID = GetInstanceIDFromScriptingWrapper(scripting_array_get_ref(slot.array, int32_t(i)));
    return true;
}

void VectorToArray(const TempNativeArray<NativeReferenceEntry>& vector, ArraySlot& slot, ScriptingClassPtr elementClass,
                   uint32_t transferFlags)
{
    EnsureManagedArrayLength(slot, elementClass, static_cast<int32_t>(vector.Size()));
    if (slot.array == nullptr)
        return;
    for (size_t i = 0; i < vector.Size(); ++i)
        scripting_array_set_ref(slot.array, int32_t(i),
                                ScriptFieldReferenceFromID(vector[i].instanceID, transferFlags, elementClass));
}
