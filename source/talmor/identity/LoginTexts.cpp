#include "source/talmor/identity/LoginTexts.h"

#include "Basalt/source/io/File.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace
{

struct LoginLanguage
{
    std::string code;
    // The language's folder was found; its texts (empty without one).
    bool bundle = false;
    std::map<std::string, std::string> texts;
};

LoginLanguage& loginLanguage()
{
    static LoginLanguage language;
    return language;
}

// "de_DE.UTF-8" -> "de-DE"; "C" and "POSIX" name no language.
std::string languageCode(std::string value)
{
    const size_t cut = value.find_first_of(".@");
    if (cut != std::string::npos)
        value.resize(cut);
    if (value.empty() || value == "C" || value == "POSIX")
        return std::string();
    for (char& c : value)
        if (c == '_')
            c = '-';
    return value;
}

// Lines of the form "key" = "text"; as the platform's string tables write them.
std::map<std::string, std::string> readStringsFile(const std::string& path)
{
    std::map<std::string, std::string> texts;
    std::ifstream in(path);
    std::string line;
    auto quoted = [](const std::string& text, size_t& at, std::string& out)
    {
        at = text.find('"', at);
        if (at == std::string::npos)
            return false;
        out.clear();
        for (++at; at < text.size() && text[at] != '"'; ++at)
        {
            if (text[at] == '\\' && at + 1 < text.size())
            {
                ++at;
                out += text[at] == 'n' ? '\n' : text[at];
            }
            else
                out += text[at];
        }
        return at < text.size() && ++at;
    };
    while (std::getline(in, line))
    {
        size_t at = 0;
        std::string key;
        std::string value;
        if (quoted(line, at, key) && line.find('=', at) != std::string::npos && quoted(line, at, value))
            texts[key] = value;
    }
    return texts;
}

} // namespace

std::vector<std::string> preferredLanguages()
{
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"))
    {
        std::string text = list;
        size_t start = 0;
        while (start <= text.size())
        {
            size_t end = text.find(':', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string code = languageCode(text.substr(start, end - start));
            if (!code.empty())
                languages.push_back(code);
            start = end + 1;
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        const std::string code = value != nullptr ? languageCode(value) : std::string();
        if (!code.empty())
        {
            languages.push_back(code);
            break;
        }
    }
    if (languages.empty())
        languages.push_back("en");
    return languages;
}

void selectLoginLanguage(const std::string& language)
{
    LoginLanguage& state = loginLanguage();
    std::string code = language;
    if (code.empty() || code == "auto")
        code = preferredLanguages().front();
    else if (code == "pt_BR")
        code = "pt";
    else if (code == "zh_CN")
        code = "zh-Hans";
    else if (code == "zh_TW")
        code = "zh-Hant";
    state.code = code;
    const std::string folder = io::joinPath(io::getResourcePath(), "quillondata/" + code + ".lproj");
    state.bundle = io::isDirectory(folder);
    state.texts = state.bundle ? readStringsFile(io::joinPath(folder, "Localizable.strings"))
                               : std::map<std::string, std::string>();
}

void ensureLoginLanguage()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // A language chosen before, with or without texts, stays.
                       if (loginLanguage().code.empty())
                           selectLoginLanguage("");
                   });
}

std::string localizedLoginText(const std::string& key, const std::string& defaultText)
{
    ensureLoginLanguage();
    const LoginLanguage& state = loginLanguage();
    auto found = state.texts.find(key);
    return found != state.texts.end() ? found->second : defaultText;
}

std::string getLoginLocale()
{
    std::string code = loginLanguage().code;
    if (code.empty())
        code = preferredLanguages().front();
    if (code == "pt")
        return "pt_BR";
    if (code == "zh-Hans")
        return "zh_CN";
    if (code == "zh-Hant")
        return "zh_TW";
    return code;
}

SUtils::Rect SUtils::centerFrame(const Rect& frame, float screenWidth, float screenHeight, bool portrait, bool phone)
{
    const float longSide = std::max(screenWidth, screenHeight);
    const float shortSide = std::min(screenWidth, screenHeight);
    Rect out = frame;
    if (portrait)
    {
        out.y = (longSide - frame.height) / 2;
        if (!phone)
            out.x = (shortSide - frame.width) / 2;
    }
    else if (phone)
        out.x = (longSide - frame.width) / 2;
    // Whole points, as the platform's integral rectangle.
    const float left = std::floor(out.x);
    const float top = std::floor(out.y);
    out.width = std::ceil(out.x + out.width) - left;
    out.height = std::ceil(out.y + out.height) - top;
    out.x = left;
    out.y = top;
    return out;
}

std::vector<std::string> SUtils::monthArray()
{
    static const char* const kMonths[][2] = {
        {"talmor_id_month_jan", "Jan"}, {"talmor_id_month_feb", "Feb"}, {"talmor_id_month_mar", "Mar"},
        {"talmor_id_month_apr", "Apr"}, {"talmor_id_month_may", "May"}, {"talmor_id_month_jun", "Jun"},
        {"talmor_id_month_jul", "Jul"}, {"talmor_id_month_aug", "Aug"}, {"talmor_id_month_sep", "Sep"},
        {"talmor_id_month_oct", "Oct"}, {"talmor_id_month_nov", "Nov"}, {"talmor_id_month_dec", "Dec"},
    };
    std::vector<std::string> months;
    for (const auto& month : kMonths)
        months.push_back(localizedLoginText(month[0], month[1]));
    return months;
}
