#pragma once
// bml::ads::AdsSdk: the SDK side of one outside ad network's adapter. The adapter class is
// found by name in the platform-object registry (the network's name followed by "Sdk"),
// made through its factory for a banner or an interstitial, given its settings as texts and
// a delegate that passes its reports to the listener. Main thread only.

#include "Basalt/source/lang/Object.h"

#include "platform/objc/ObjectRuntime.h"

#include <map>
#include <memory>
#include <string>

namespace bml
{
namespace ads
{

class AdsSdk;

// What an adapter reports; the bridge's delegate. Calls after setDelegate(nullptr) are
// not made.
class AdsSdkInterfaceDelegate
{
public:
    virtual ~AdsSdkInterfaceDelegate() = default;
    virtual void onAdReady(bool ready) = 0;
    virtual void onAdShown() = 0;
    virtual void onAdHidden(bool completed) = 0;
    virtual void onClick() = 0;
    virtual void onAdSizeChanged(int width, int height) = 0;
    virtual void onCachingRequest(const std::string& url, const std::string& extension) = 0;
    virtual void onUrlOpenRequest(const std::string& url) = 0;
};

// One adapter: what the bridge asks of it.
class AdsSdkInterface
{
public:
    virtual ~AdsSdkInterface() = default;
    virtual void setDelegate(AdsSdkInterfaceDelegate* delegate) = 0;
    virtual void load(const std::map<std::string, std::string>& settings) = 0;
    virtual void poke() = 0;
    virtual void present() = 0;
    virtual void dismiss() = 0;
    // Optional: false when the adapter takes no downloaded files.
    virtual bool respondsToCachingResult() const { return false; }
    virtual void setCachingResult(const std::string& path, bool success)
    {
        (void)path;
        (void)success;
    }
};

// The class registered under "<network>Sdk": makes an adapter for a banner or an interstitial.
class AdsSdkFactory : public ObjC::Object
{
public:
    virtual std::unique_ptr<AdsSdkInterface> createSdk(bool banner) = 0;
};

class AdsSdk : public lang::Object
{
public:
    enum AdType : int32_t
    {
        Interstitial = 0,
        Banner = 1,
    };

    class Listener
    {
    public:
        virtual void onAdReady(AdsSdk& sdk, bool ready) = 0;
        virtual void onAdShown(AdsSdk& sdk) = 0;
        virtual void onAdHidden(AdsSdk& sdk, bool completed) = 0;
        virtual void onClick(AdsSdk& sdk) = 0;
        virtual void onAdSizeChanged(AdsSdk& sdk, int width, int height) = 0;
        virtual void onCachingRequest(AdsSdk& sdk, const std::string& url, const std::string& extension) = 0;
        virtual void onUrlOpenRequest(AdsSdk& sdk, const std::string& url) = 0;

    protected:
        ~Listener() = default;
    };

    explicit AdsSdk(AdType type);
    ~AdsSdk() override;

    // Not owned; must outlive the bridge.
    void setListener(Listener* listener);
    // A new adapter for the network with the settings (a JSON object's text).
    void load(const std::string& network, const std::string& settings);
    void poke();
    void present();
    void dismiss();
    void setCachingResult(const std::string& path, bool success);

    class Impl;

private:
    lang::Ptr<Impl> impl;
};

} // namespace ads
} // namespace bml
