#include "Runtime/Player/HardwareStats.h"

#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Platform/DeviceIdentity.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/SystemInfo.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/MD5.h"
#include "Runtime/Utilities/Prefs.h"

#include <cstdio>
#include <cstring>

namespace
{
WWW* s_PlayerRequest = nullptr;

std::string Hex(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i)
    {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// The version text without the driver text and the character before it, when the driver
// text is found at position 2 or later.
std::string TrimDriver(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t found = version.find(driver);
    if (found == std::string::npos || found < 2)
        return version;
    return version.substr(0, found - 1) + version.substr(found + driver.size());
}
} // namespace

HardwareStatsSettings& GetHardwareStatsSettings()
{
    static HardwareStatsSettings settings;
    return settings;
}

std::string EscapeFormValue(const std::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    static const char kReserved[] = "@&;:<>=?\"'/\\!#%+";
    std::string out;
    for (unsigned char c : text)
    {
        if (c == ' ')
            out += '+';
        else if (c < 0x20 || c > 0x7E || std::strchr(kReserved, c) != nullptr)
        {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string BuildHardwareStatsBody()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const std::string os = GetOperatingSystemString();
    const std::string cpu = GetProcessorTypeName();
    const std::string driver = caps.driverLibraryString;
    const std::string version = TrimDriver(caps.driverVersionString, driver);
    const char* uuidText = GetVendorIdentifier();
    const std::string uuid = uuidText != nullptr ? uuidText : "";
    const char* modelText = GetDeviceModel();
    const BuildSettings* build = GetBuildSettingsPtr();
    ScreenManager* screen = GetScreenManagerPtr();
    char screenText[64];
    std::snprintf(screenText, sizeof(screenText), "%u x %u", screen != nullptr ? unsigned(screen->GetWidth()) : 0u,
                  screen != nullptr ? unsigned(screen->GetHeight()) : 0u);

    uint32_t flags = (1u << 6) | (1u << 7) | (1u << 11) | (1u << 30);
    if (build != nullptr)
        flags |= 2u;
    if (caps.hasNativeDepthTexture)
        flags |= 1u << 24;
    if (caps.hasNativeShadowMap)
        flags |= 1u << 25;

    MD5 md5;
    const std::string hashed =
        GetHardwareStatsSettings().salt + uuid + os + cpu + caps.rendererString + caps.vendorString + version;
    md5.Update(hashed.data(), hashed.size());
    uint8_t digest[MD5::kDigestSize];
    md5.Final(digest);

    const PlayerSettings* settings = GetPlayerSettingsPtr();
    std::string body = "os=" + EscapeFormValue(os);
    body += "&cpu=" + EscapeFormValue(cpu);
    body += "&gfxname=" + EscapeFormValue(caps.rendererString);
    body += "&gfxvendor=" + EscapeFormValue(caps.vendorString);
    body += "&gfxversion=" + EscapeFormValue(version);
    body += "&gfxdriver=" + EscapeFormValue(driver);
    body += "&cpucount=" + std::to_string(GetProcessorCount());
    body += "&ram=" + std::to_string(GetPhysicalMemoryMB());
    body += "&vram=" + std::to_string(static_cast<int>(caps.videoMemoryMB));
    body += "&screen=" + EscapeFormValue(screenText);
    body += "&platform=" + std::to_string(GetRuntimePlatform());
    body += "&flags=" + std::to_string(static_cast<int32_t>(flags));
    body += "&hash=" + Hex(digest, sizeof(digest));
    body += "&appId=" + EscapeFormValue(settings != nullptr ? settings->iPhoneBundleIdentifier : std::string());
    body += "&uuid=" + uuid;
    body += "&model=" + std::string(modelText != nullptr ? modelText : "");
    body += "&zozez=" + std::string(WWWNames::kEngineVersion);
    body += "&build=" + (build != nullptr ? build->version : std::string("0.0.0"));
    return body;
}

void SendHardwareStats(WWW*& holder)
{
    const HardwareStatsSettings& config = GetHardwareStatsSettings();
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (!IsHumanControllingUs() || settings == nullptr || !settings->enableHWStatistics ||
        GetBoolPref(HardwareStatsNames::kDonePref, false) || config.endpointHost.empty())
        return;
    // Stored before anything is sent: attempted once per installation whatever the outcome.
    SetBoolPref(HardwareStatsNames::kDonePref, true);
    const std::string body = BuildHardwareStatsBody();
    const std::string url = "https://" + config.endpointHost + HardwareStatsNames::kPath;
    StringHeaderMap headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    ReleaseHardwareStatsRequest(holder);
    holder = WWW::Create(url.c_str(), body.data(), static_cast<int>(body.size()), headers);
}

void ReleaseHardwareStatsRequest(WWW*& holder)
{
    if (holder == nullptr)
        return;
    holder->Release();
    holder = nullptr;
}

void SendPlayerHardwareStats()
{
    SendHardwareStats(s_PlayerRequest);
}

void ReleasePlayerHardwareStatsRequest()
{
    ReleaseHardwareStatsRequest(s_PlayerRequest);
}
