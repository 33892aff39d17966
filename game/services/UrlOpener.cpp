/*
 * Looks a code up in the fixed link list and hands the address to the platform's opener, logging
 * when either step fails.
 */
#include "game/services/UrlOpener.h"

#include "managed/engine/Debug.h"
#include "platform/runtime/Strings.h"
#include "platform/uikit/URLOpener.h"

#include <string>

System::String* UrlOpener::GetLink(int32_t code)
{
    // Codes have gaps, so they are matched by value and not used as an index: 16 is the seventh
    // entry.
    for (const Link& link : kLinks)
    {
        if (link.code == code)
            return Managed::NewString(link.address);
    }
    return nullptr;
}

void UrlOpener::OpenLink(int32_t code)
{
    System::String* address = GetLink(code);
    if (address == nullptr)
    {
        ZozezEngine::Debug::LogError(Managed::NewString(("UrlOpener: no link for code " + std::to_string(code)).c_str()));
        return;
    }
    const std::string url = Managed::ToUtf8(address);
    if (!UIKit::GetURLOpener()->OpenURL(url))
        ZozezEngine::Debug::Log(Managed::NewString(("UrlOpener: nothing opened " + url).c_str()));
}
