/*
 * Starts the managed runtime with the save-data classes once for the process, and converts between
 * C++ values and the managed strings, byte arrays and object arrays the tests pass around.
 */
#include "tests/game/savedata/SaveDataTestSupport.h"

#include "game/savedata/SaveDataAssembly.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Strings.h"

namespace SaveDataTest
{
void EnsureSaveDataRuntime()
{
    static bool ready = false;
    if (ready)
        return;
    // A failure returns from here with ready still false, so the next suite tries again.
    ASSERT_NE(nullptr, Managed::Initialize("AOT Root Domain"));
    RegisterSaveDataClasses(Managed::CreateImage("Assembly-CSharp.dll"));
    ready = true;
}

System::ByteArray* Bytes(const std::string& text)
{
    return Managed::NewByteArray(text.data(), text.size());
}

System::String* Str(const std::string& utf8)
{
    return Managed::NewString(utf8.c_str(), utf8.size());
}

System::ObjectArray* Objects(std::initializer_list<System::Object*> values)
{
    auto* array = System::ObjectArray::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (System::Object* value : values)
        (*array)[i++] = value;
    return array;
}

std::string Text(const System::ByteArray* bytes)
{
    // The length comes from the array, so zero bytes are kept.
    return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length()));
}
} // namespace SaveDataTest
