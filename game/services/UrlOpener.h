#pragma once
// UrlOpener: opens the game's fixed links by code through the platform's URL opener
// (platform/uikit: xdg-open with the address as its one argument, never a shell; a test
// installs its own). The codes and addresses are kLinks; an unknown code opens nothing and
// logs one error line. Main thread.

#include "managed/engine/ManagedBase.h"

class UrlOpener : public System::Object
{
    ZZ_CLASS_EX(UrlOpener, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    struct Link
    {
        int32_t code;
        const char* address;
    };
    // 0 to 5: the game's pages (news, two social pages, support, privacy, regional news);
    // 16: the store page of the full game; 23: the store's rating page (the rating prompt's
    // rate button).
    static constexpr Link kLinks[] = {
        {0, "https://zozez.example/news"},    {1, "https://zozez.example/social/a"},
        {2, "https://zozez.example/social/b"}, {3, "https://zozez.example/support"},
        {4, "https://zozez.example/privacy"}, {5, "https://zozez.example/news/regional"},
        {16, "https://zozez.example/store"},  {23, "https://zozez.example/store/rate"},
    };

    // The address of the code, or null.
    static System::String* GetLink(int32_t code);
    ZZ_METHOD(GetLink);
    static void OpenLink(int32_t code);
    ZZ_METHOD(OpenLink);
};
