// Saves an encrypted store again and again until killed, for the crash test: every round
// writes the round number under "round" and under each of 200 other keys, so a store that
// loads shows at once whether it is one whole save. Each round that Save reports done is
// printed ("saved <round>") only then, so the test knows which rounds may not be lost.
// Usage: zozez-save-loop <store path>

#include "game/savedata/SaveDataAssembly.h"
#include "game/savedata/XmlDataStore.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Strings.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <store path>\n", argv[0]);
        return 2;
    }
    if (Managed::Initialize("AOT Root Domain") == nullptr)
        return 1;
    RegisterSaveDataClasses(Managed::CreateImage("Assembly-CSharp.dll"));
    XmlDataStore* store = XmlDataStore::New(Managed::NewString(argv[1]), true, Managed::NewString("crash test"));
    for (int32_t round = 1;; ++round)
    {
        store->SetInt(Managed::NewString("round"), round);
        for (int key = 0; key < 200; ++key)
            store->SetInt(Managed::NewString(("key " + std::to_string(key)).c_str()), round);
        if (!store->Save())
            return 3;
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}
