// Fuzz target: arbitrary bytes as UTF-8 text read by the game's JSON reader. A tree that
// reads must write, and its text must read back and write to the same text again; a
// difference or a crash is a finding. Refusals are expected.

#include "game/savedata/Json.h"
#include "platform/runtime/Managed.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Managed::Initialize("AOT Root Domain");
    Managed::RegisterJsonClasses(Managed::CreateImage("Assembly-CSharp.dll"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    System::String* text = Managed::NewString(reinterpret_cast<const char*>(data), size);
    System::Object* value = Json::Decode(text);
    Managed::GetStringLength(Json::GetLastErrorSnippet());
    if (Json::LastDecodeSucceeded())
    {
        System::String* written = Json::Encode(value);
        if (written == nullptr)
            std::abort();
        System::Object* again = Json::Decode(written);
        if (!Json::LastDecodeSucceeded() || !Managed::StringEquals(written, Json::Encode(again)))
            std::abort();
    }
    static unsigned runs = 0;
    if (++runs % 512 == 0)
        Managed::Collect();
    return 0;
}
