#include "tests/game/savedata/SaveDataTestSupport.h"

#include "game/savedata/SaveDataAssembly.h"
#include "platform/runtime/ClassLibrary.h"

namespace SaveDataTest
{
void EnsureSaveDataRuntime()
{
    static bool ready = false;
    if (ready)
        return;
    ASSERT_NE(nullptr, Managed::Initialize("AOT Root Domain"));
    RegisterSaveDataClasses(Managed::CreateImage("Assembly-CSharp.dll"));
    ready = true;
}

System::ByteArray* Bytes(const std::string& text)
{
    return Managed::NewByteArray(text.data(), text.size());
}

std::string Text(const System::ByteArray* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length()));
}
} // namespace SaveDataTest
