#include "Basalt/source/pf/AdSupport.h"

#include "Basalt/source/util/JSON.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace pf
{
namespace adsupport
{
namespace
{
struct Settings
{
    std::string identifier;
    bool tracking = false;
};

std::string settingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config != nullptr && config[0] == '/')
        folder = config;
    else
    {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr && home[0] == '/' ? home : "/tmp") + "/.config";
    }
    return folder + "/zozez/" + kFileName;
}

Settings readSettings()
{
    Settings settings;
    std::ifstream in(settingsPath());
    if (!in)
        return settings;
    try
    {
        util::JSON document;
        document.parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        if (!document.isObject())
            return settings;
        if (document.hasString(kIdentifierKey))
            settings.identifier = document.getString(kIdentifierKey);
        if (document.hasKey(kTrackingKey) && document.get(kTrackingKey).isBool())
            settings.tracking = document.get(kTrackingKey).getBool();
    }
    catch (const std::exception&)
    {
        return Settings();
    }
    std::transform(settings.identifier.begin(), settings.identifier.end(), settings.identifier.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (settings.identifier.empty())
        settings.tracking = false;
    return settings;
}
} // namespace

bool isAdvertisingTrackingEnabled()
{
    return readSettings().tracking;
}

std::string advertisingIdentifier()
{
    const Settings settings = readSettings();
    if (settings.identifier.empty())
        return std::string();
    return settings.tracking ? settings.identifier : kZeroIdentifier;
}

} // namespace adsupport
} // namespace pf
