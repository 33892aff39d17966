#pragma once
// Text helpers of the ads module. Plain functions, any thread.

#include <string>
#include <vector>

namespace bml
{
namespace ads
{

// The whole text as a base-10 int (leading space and a sign allowed; beyond the int range
// the nearer end of it); 0 otherwise.
int toInt(const std::string& text);
bool startsWith(const std::string& text, const std::string& prefix);
// The URL's scheme in lower case; "" when the text has none.
std::string urlScheme(const std::string& url);
// The pieces of a list separated by commas or spaces, empty ones left out.
std::vector<std::string> splitList(const std::string& text);
// %XX sequences decoded (others kept as they are); "+" stays.
std::string percentDecode(const std::string& text);
// True for http and https URLs, the only kind ads hand to the system or a browser.
bool isWebUrl(const std::string& url);

} // namespace ads
} // namespace bml
