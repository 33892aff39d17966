#pragma once
// Text made safe for the HTML a web view is given. Any thread.

#include <string>

namespace UIKit
{
// Text safe inside an HTML attribute or element: & < > " ' as entities.
std::string EscapeHTML(const std::string& text);
} // namespace UIKit
