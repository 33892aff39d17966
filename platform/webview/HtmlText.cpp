/*
 * Escapes in a single pass over the input, so the ampersands that begin its own entities are not
 * escaped again, and other bytes, UTF-8 sequences included, pass through unchanged.
 */
#include "platform/webview/HtmlText.h"

namespace UIKit
{
std::string EscapeHTML(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
} // namespace UIKit
