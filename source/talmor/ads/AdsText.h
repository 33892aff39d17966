#pragma once
// Text helpers of the ads module. Plain functions, any thread.

#include <string>

namespace bml
{
namespace ads
{

// The whole text as a base-10 int (leading space and a sign allowed); 0 otherwise.
int toInt(const std::string& text);
bool startsWith(const std::string& text, const std::string& prefix);

} // namespace ads
} // namespace bml
