#include "Basalt/source/lang/String.h"
#include "Basalt/source/pf/DeviceInfo.h"
#include "Basalt/source/pf/Locale.h"
#include "platform/uikit/Screen.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sys/utsname.h>

namespace pf
{
namespace
{
std::atomic<ModelSource> s_ModelSource{nullptr};
} // namespace

void setModelSource(ModelSource source)
{
    s_ModelSource = source;
}

class DeviceInfo::DeviceInfoImpl : public lang::Object
{
public:
    static utsname system()
    {
        utsname name{};
        uname(&name);
        return name;
    }
    std::string getModel() const
    {
        const ModelSource source = s_ModelSource;
        return source != nullptr ? source() : std::string(system().machine);
    }
};

DeviceInfo::DeviceInfo() : m_Impl(new DeviceInfoImpl)
{
}

DeviceInfo::~DeviceInfo() = default;

std::string DeviceInfo::getOSName()
{
    return DeviceInfoImpl::system().sysname;
}

std::string DeviceInfo::getOSVersion()
{
    return DeviceInfoImpl::system().release;
}

std::string DeviceInfo::getModel()
{
    return m_Impl->getModel();
}

std::string DeviceInfo::getManufacturer()
{
    std::ifstream in("/sys/class/dmi/id/sys_vendor");
    std::string vendor;
    std::getline(in, vendor);
    return vendor;
}

int DeviceInfo::getDPI()
{
    // Without an application there is no screen to ask.
    const UIKit::Screen* screen = UIKit::Screen::Main();
    if (screen == nullptr)
        return 160;
    return static_cast<int>(screen->GetScale() * 160.0F);
}

class Locale::LocaleImpl : public lang::Object
{
public:
    // "de_DE.UTF-8@euro" gives "de_DE"; the C and POSIX locales name no language.
    static std::string languageOf(std::string entry)
    {
        entry = entry.substr(0, entry.find_first_of(".@"));
        if (entry == "C" || entry == "POSIX")
            return std::string();
        return entry;
    }

    static std::string localeName(std::string entry)
    {
        if (entry.size() != 2)
        {
            std::replace(entry.begin(), entry.end(), '-', '_');
            if (entry == "zh_Hans")
                return "zh_CN";
            if (entry == "zh_Hant")
                return "zh_TW";
            return entry;
        }
        if (entry == "pt")
            return "pt_BR";
        return lang::toLower(entry) + "_" + lang::toUpper(entry);
    }

    std::vector<std::string> getPreferedLanguages() const
    {
        // The system's list: the language list, then the locale in force, each entry once.
        std::vector<std::string> entries;
        auto add = [&entries](const std::string& entry)
        {
            if (!entry.empty() && std::find(entries.begin(), entries.end(), entry) == entries.end())
                entries.push_back(entry);
        };
        if (const char* list = std::getenv("LANGUAGE"))
        {
            for (const std::string& entry : lang::split(list, ":"))
                add(languageOf(entry));
        }
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        {
            const char* value = std::getenv(variable);
            if (value != nullptr && *value != '\0')
            {
                add(languageOf(value));
                break;
            }
        }
        // One name per entry.
        std::vector<std::string> languages;
        for (const std::string& entry : entries)
            languages.push_back(localeName(entry));
        return languages;
    }
};

Locale::Locale() : m_Impl(new LocaleImpl)
{
}

Locale::~Locale() = default;

std::vector<std::string> Locale::getPreferedLanguages()
{
    return m_Impl->getPreferedLanguages();
}
} // namespace pf
