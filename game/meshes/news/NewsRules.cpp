/*
 * Turns text from a news document into either a usable address or a refusal. CheckAddress splits
 * the candidate and the cloud base into scheme and authority and compares them, while AppAddress
 * and StorePageAddress test the characters first, then look the text up in a list, and only then
 * build an address. The lists and the system version live in one shared Settings object, so a
 * change made through GetSettings affects later calls until ResetSettings puts the build's values
 * back.
 */
#include "game/meshes/news/NewsRules.h"

#include "game/meshes/news/NewsNames.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/Strings.h"

#include <algorithm>

namespace NewsRules
{
namespace
{
void LogRefusal(const std::string& message)
{
    ZozezEngine::Debug::LogWarning(Managed::NewString(("NewsPanel: " + message).c_str()));
}

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// through unchanged.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Scheme and authority ("host[:port]") of an absolute address, lower-cased; false when the
// address has no "//" authority.
bool SplitOrigin(const std::string& address, std::string& scheme, std::string& authority)
{
    const size_t colon = address.find(':');
    // compare clips at the end of the text, so "a:" compares ":" with "://" and fails without
    // reading past the end.
    if (colon == std::string::npos || address.compare(colon, 3, "://") != 0)
        return false;
    scheme = Lower(address.substr(0, colon));
    const size_t start = colon + 3;
    const size_t end = address.find_first_of("/?#", start);
    authority = Lower(address.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Both outputs are already written when this test fails, so they mean something only after a
    // true result.
    return IsSchemeText(scheme);
}

bool Listed(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}
} // namespace

Settings& GetSettings()
{
    static Settings settings = []
    {
        Settings made;
        made.allowedSchemes.assign(std::begin(NewsNames::kAllowedAppSchemes), std::end(NewsNames::kAllowedAppSchemes));
        made.allowedStoreIds.assign(std::begin(NewsNames::kAllowedStoreIds), std::end(NewsNames::kAllowedStoreIds));
        made.systemMajor = NewsNames::kHostSystemMajor;
        return made;
    }();
    return settings;
}

void ResetSettings()
{
    // Assigns into the existing object, so references obtained from GetSettings stay valid.
    Settings& settings = GetSettings();
    settings.allowedSchemes.assign(std::begin(NewsNames::kAllowedAppSchemes), std::end(NewsNames::kAllowedAppSchemes));
    settings.allowedStoreIds.assign(std::begin(NewsNames::kAllowedStoreIds), std::end(NewsNames::kAllowedStoreIds));
    settings.systemMajor = NewsNames::kHostSystemMajor;
}

std::string CheckAddress(const std::string& address, const std::string& cloudBase)
{
    std::string scheme;
    std::string authority;
    if (!SplitOrigin(address, scheme, authority) || authority.empty())
        return "not an absolute address";
    if (authority.find('@') != std::string::npos)
        return "user names are not accepted in addresses";
    if (address.find_first_of(" \t\r\n") != std::string::npos)
        return "white space in the address";
    if (scheme == "https")
        return "";
    std::string baseScheme;
    std::string baseAuthority;
    if (!cloudBase.empty() && SplitOrigin(cloudBase, baseScheme, baseAuthority) && scheme == baseScheme &&
        authority == baseAuthority && scheme != "file")
        return "";
    return "only https or the cloud service's own address is accepted";
}

bool IsSchemeText(const std::string& text)
{
    if (text.empty() || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c)
                       {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '+' || c == '-' || c == '.';
                       });
}

bool IsDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string AppAddress(const std::string& scheme, const std::string& variant)
{
    // An empty variant means none and is allowed; an empty scheme is refused.
    if (!IsSchemeText(scheme) || (!variant.empty() && !IsSchemeText(variant)))
    {
        LogRefusal("refused app scheme '" + scheme + "' with variant '" + variant + "': not scheme characters");
        return "";
    }
    if (!Listed(GetSettings().allowedSchemes, scheme))
    {
        LogRefusal("refused app scheme '" + scheme + "': not on the allow-list");
        return "";
    }
    std::string address = scheme;
    // Scheme "abc" with variant "pro" gives "abc-pro" before the suffix.
    if (!variant.empty())
        address += "-" + variant;
    return address + NewsNames::kAppAddressSuffix;
}

std::string StorePageAddress(const std::string& storeId)
{
    if (!IsDigits(storeId))
    {
        LogRefusal("refused store id '" + storeId + "': not digits");
        return "";
    }
    if (!Listed(GetSettings().allowedStoreIds, storeId))
    {
        LogRefusal("refused store id '" + storeId + "': not on the allow-list");
        return "";
    }
    // The version is read on each call, so a replaced systemMajor takes effect at the next
    // address.
    const bool shortForm = GetSettings().systemMajor >= NewsNames::kShortStorePageSystem;
    return (shortForm ? NewsNames::kStorePagePrefix : NewsNames::kOlderStorePagePrefix) + storeId;
}

} // namespace NewsRules
