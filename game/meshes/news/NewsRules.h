#pragma once
// What the news panel accepts from a downloaded document: the addresses it downloads (https,
// or the scheme and host of the configured cloud base address; never a local file), the size
// of each file, and the app links it opens (schemes and variants of RFC 3986 scheme
// characters, digit-only store ids, both on the build's allow-lists). Refusals are logged with
// the reason. Main thread.

#include <string>
#include <vector>

namespace NewsRules
{

struct Settings
{
    std::vector<std::string> allowedSchemes;
    std::vector<std::string> allowedStoreIds;
    // The major version of the system the store pages are opened on.
    int systemMajor = 0;
};

// Starts as the build's lists and the host's system (NewsNames); tests may replace them.
Settings& GetSettings();
void ResetSettings();

// "" when the address may be downloaded, else why not. cloudBase is the configured cloud base
// address ("" for none).
std::string CheckAddress(const std::string& address, const std::string& cloudBase);

// RFC 3986: a letter, then letters, digits, "+", "-" or ".".
bool IsSchemeText(const std::string& text);
bool IsDigits(const std::string& text);

// The address that opens the app: scheme, "-" and the variant when there is one, "://open";
// "" (logged) when the scheme or variant is refused.
std::string AppAddress(const std::string& scheme, const std::string& variant);
// The store's product page of the id: the short form on systems 7 and later, the older software
// view before; "" (logged) when refused.
std::string StorePageAddress(const std::string& storeId);

} // namespace NewsRules
