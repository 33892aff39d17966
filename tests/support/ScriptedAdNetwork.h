#pragma once
// An outside ad network of the tests' own, registered with the object runtime under its
// name followed by "Sdk", so that the ads service shows its "otherSDK" ads through the
// SDK's outside-network view. Every adapter the SDK makes is kept as a Spot: the settings
// it was loaded with, whether it was made for a banner, whether its ad is on screen. By
// default a spot reports its ad ready on the next event pass after the load, shows it when
// presented and reports it hidden when a banner is dismissed; a test acts as the user or
// the network through the spot (Close, Click, Resize, Open, Ready).

#include "Basalt/source/lang/Event.h"
#include "platform/objc/ObjectRuntime.h"
#include "source/talmor/ads/AdsSdk.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ScriptedAdNetwork
{
public:
    struct Spot : std::enable_shared_from_this<Spot>
    {
        std::map<std::string, std::string> settings;
        bool banner = false;
        bool loaded = false;
        bool presented = false;
        bool shown = false;
        int presents = 0;
        int dismisses = 0;
        // A hidden ad is followed by the next one, ready on the next event pass.
        bool readyAgain = false;
        // Null once the SDK let go of the adapter.
        bml::ads::AdsSdkInterfaceDelegate* delegate = nullptr;

        std::string Zone() const
        {
            auto found = settings.find("zone");
            return found != settings.end() ? found->second : std::string();
        }
        void Ready(bool ready)
        {
            if (delegate != nullptr)
                delegate->onAdReady(ready);
        }
        void ReadyLater(bool ready)
        {
            std::weak_ptr<Spot> weak = weak_from_this();
            lang::event::post(lang::event::getRunEvent(), std::function<void()>(
                                                              [weak, ready]
                                                              {
                                                                  if (std::shared_ptr<Spot> alive = weak.lock())
                                                                      alive->Ready(ready);
                                                              }));
        }
        // The ad leaves the screen (the user closes it); completed: watched to the end.
        void Close(bool completed)
        {
            const bool wasShown = shown;
            presented = shown = false;
            if (delegate != nullptr && wasShown)
            {
                delegate->onAdHidden(completed);
                if (readyAgain)
                    ReadyLater(true);
            }
        }
        void Click()
        {
            if (delegate != nullptr)
                delegate->onClick();
        }
        void Resize(int width, int height)
        {
            if (delegate != nullptr)
                delegate->onAdSizeChanged(width, height);
        }
        void Open(const std::string& url)
        {
            if (delegate != nullptr)
                delegate->onUrlOpenRequest(url);
        }
    };

    explicit ScriptedAdNetwork(const std::string& name) : m_Class(name + "Sdk"), m_State(std::make_shared<State>())
    {
        std::shared_ptr<State> state = m_State;
        ObjC::RegisterClass(m_Class, [state] { return std::make_shared<Factory>(state); });
    }
    ~ScriptedAdNetwork()
    {
        ObjC::UnregisterClass(m_Class);
        for (const std::shared_ptr<Spot>& spot : m_State->spots)
            spot->delegate = nullptr;
    }
    ScriptedAdNetwork(const ScriptedAdNetwork&) = delete;
    ScriptedAdNetwork& operator=(const ScriptedAdNetwork&) = delete;

    // Loaded spots report ready by themselves on the next event pass.
    void SetAutoReady(bool autoReady) { m_State->autoReady = autoReady; }
    // A spot whose ad was hidden reports the next one ready on the next event pass.
    void SetReadyAgainAfterHidden(bool again) { m_State->readyAgain = again; }

    const std::vector<std::shared_ptr<Spot>>& Spots() const { return m_State->spots; }
    // The newest adapter loaded for the zone; null when none was.
    Spot* For(const std::string& zone) const
    {
        for (auto it = m_State->spots.rbegin(); it != m_State->spots.rend(); ++it)
            if ((*it)->loaded && (*it)->Zone() == zone)
                return it->get();
        return nullptr;
    }

private:
    struct State
    {
        bool autoReady = true;
        bool readyAgain = false;
        std::vector<std::shared_ptr<Spot>> spots;
    };

    struct Adapter : bml::ads::AdsSdkInterface
    {
        Adapter(std::shared_ptr<State> state, std::shared_ptr<Spot> spot) : state(std::move(state)), spot(std::move(spot))
        {
        }
        ~Adapter() override { spot->delegate = nullptr; }
        void setDelegate(bml::ads::AdsSdkInterfaceDelegate* delegate) override { spot->delegate = delegate; }
        void load(const std::map<std::string, std::string>& settings) override
        {
            spot->settings = settings;
            spot->loaded = true;
            if (state->autoReady)
                spot->ReadyLater(true);
        }
        void poke() override {}
        void present() override
        {
            ++spot->presents;
            spot->presented = spot->shown = true;
            if (spot->delegate != nullptr)
                spot->delegate->onAdShown();
        }
        void dismiss() override
        {
            ++spot->dismisses;
            spot->Close(false);
        }
        std::shared_ptr<State> state;
        std::shared_ptr<Spot> spot;
    };

    struct Factory : bml::ads::AdsSdkFactory
    {
        explicit Factory(std::shared_ptr<State> state) : state(std::move(state)) {}
        std::unique_ptr<bml::ads::AdsSdkInterface> createSdk(bool banner) override
        {
            auto spot = std::make_shared<Spot>();
            spot->banner = banner;
            spot->readyAgain = state->readyAgain;
            state->spots.push_back(spot);
            return std::make_unique<Adapter>(state, spot);
        }
        std::shared_ptr<State> state;
    };

    std::string m_Class;
    std::shared_ptr<State> m_State;
};

// An "otherSDK" ad of the network for a zone, with the ad's further members (a text of
// "key":value pairs, each with a leading comma) and the network entry's own ("adId",
// "linkId").
inline std::string NetworkAd(const std::string& network, const std::string& zone, const std::string& adType,
                             const std::string& members = "", const std::string& entry = "")
{
    return R"({"type":"otherSDK","adType":")" + adType + R"(","sdkConfig":[{"sdk":")" + network +
           R"(","config":{"zone":")" + zone + R"("})" + entry + "}]" + members + "}";
}
