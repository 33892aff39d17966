#pragma once
// bml::ads::Config: the form fields every ad request carries (device, application, session
// and the caller's targeting values) and the process-wide advertising parameters. The
// advertising identifier goes out as the system hands it (zeroed while the user limits
// tracking), and no hardware address is ever sent. Any thread: members are read and written under the
// config's lock (before the advertising cache's lock, never after).

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Mutex.h"
#include "source/talmor/core/Request.h"

#include <cstdint>
#include <map>
#include <string>

namespace bml
{

class Identity;

namespace ads
{

using StringMap = std::map<std::string, std::string>;

class Config
{
public:
    // Throws bml::Exception for a null identity.
    explicit Config(Identity* identity);
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    Identity* getIdentity() const { return m_Identity; }
    int getScreenWidth() const { return m_ScreenWidth; }
    int getScreenHeight() const { return m_ScreenHeight; }

    void setContextParameters(const StringMap& parameters);
    void setPlacementParameters(const std::string& placement, const StringMap& parameters);
    void mergeAdvertisingParameters();
    NameValueList getRequestParameters(const std::string& placement);
    void startSession();
    bool isSessionStarted();
    void incrementSequenceIndex();

private:
    void setContextField(const StringMap& parameters);

    Identity* m_Identity = nullptr;
    int32_t m_ScreenWidth = 0;
    int32_t m_ScreenHeight = 0;
    int64_t m_SessionStart = -1;
    int32_t m_SequenceIndex = 1;
    NameValueList m_BaseParameters;
    StringMap m_ContextParameters;
    std::map<std::string, StringMap> m_PlacementParameters;
    bool m_AdvertisingMerged = false;
    lang::Ptr<lang::event::Link> m_InstalledAppsLink;
    lang::Mutex m_Mutex;
};

// "advertisingId" and "advertisingTracking" (when the system has an identifier), "bundleId"
// (when known) and "ppi"; read once per process.
StringMap getAdvertisingParameters();

} // namespace ads
} // namespace bml
