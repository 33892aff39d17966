#pragma once
// The parts of a URL, as the URL loading layer reads them.

#include <string>

namespace Foundation
{

struct URLParts
{
    std::string scheme;
    std::string user;
    std::string password;
    std::string host;
    std::string port; // decimal text, "" when the URL names none
    std::string path;
    std::string query;
    std::string fragment;
};

// False when the text is no URL with a scheme and a host (file URLs need no host).
bool ParseURL(const std::string& text, URLParts& parts);

} // namespace Foundation
