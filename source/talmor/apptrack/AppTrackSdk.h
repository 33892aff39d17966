#pragma once
// The tracking-client side of app tracking: bml::AppTrackSdkInterface is what a tracking
// adapter answers (adapters are classes of the platform-object layer named after their
// client with "Sdk" appended: "AdjustSdk" and "ComScoreSdk", or one the application
// registers); bml::AppTrackSdk loads one adapter and forwards events and sales to it,
// and every impl with a sale event name reports each store purchase with its receipt.
// Main thread only.

#include "Basalt/source/lang/Object.h"
#include "platform/objc/ObjectRuntime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bml
{

class AppTrackSdkInterface : public ObjC::Object
{
public:
    virtual void load(const std::string& applicationKey, const std::string& publisherId, bool debugMode) = 0;
    virtual void event(const std::string& token) = 0;
    // saleEventName is empty (nil) until the tracker was given a token for the purchase event.
    virtual void sale(const std::optional<std::string>& saleEventName, const std::string& amount,
                      const std::string& currency) = 0;
    virtual void saleWithReceipt(const std::optional<std::string>& saleEventName, const std::string& amount,
                                 const std::string& currency, const std::vector<uint8_t>& receipt,
                                 const std::string& transactionId) = 0;
};

class AppTrackSdk : public lang::Object
{
public:
    AppTrackSdk();
    ~AppTrackSdk() override;

    void load(const std::string& name, const std::string& applicationKey, const std::string& publisherId,
              bool debugMode);
    void event(const std::string& token);
    void sale(const std::string& amount, const std::string& currency);
    void setSaleEventName(const std::string& name);

    class Impl;

private:
    lang::Ptr<Impl> m_Impl;
};

namespace apptrack
{
constexpr const char* kTag = "AppTrack";
constexpr const char* kAdapterSuffix = "Sdk";
constexpr const char* kEnabledSuffix = "Enabled";
} // namespace apptrack

} // namespace bml
