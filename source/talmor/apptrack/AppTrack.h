#pragma once
// bml::AppTrack: one tracking client chosen by name. Unless the session configuration says
// "<name>Enabled" = "false" it loads the client's adapter ("<name>Sdk"), maps the game's
// event kinds to the client's tokens and forwards events and sales; with a token for the
// purchase event (0) it also reports every store purchase. Without an adapter every call
// does nothing. Main thread only.

#include "Basalt/source/lang/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace bml
{

class Identity;
class AppTrackSdk;

class AppTrack
{
public:
    struct Params
    {
        std::string name;
        std::string publisherId;
        std::string appId;
        bool debugMode = false;
    };

    // 0 is the purchase event; the game defines the others.
    enum Event : int
    {
        Purchase = 0,
    };
    using EventTokens = std::map<Event, std::string>;

    // Without an identity there is no session configuration to switch the client off.
    AppTrack(Identity* identity, const Params& params);
    ~AppTrack();
    AppTrack(const AppTrack&) = delete;
    AppTrack& operator=(const AppTrack&) = delete;

    void event(Event kind);
    void customEvent(const std::string& token);
    void sale(const std::string& amount, const std::string& currency);
    void setEventTokens(const EventTokens& tokens);
    // The three above under the names the binding layer uses.
    void trackEvent(Event kind) { event(kind); }
    void trackEvent(const std::string& token) { customEvent(token); }
    void trackSale(const std::string& amount, const std::string& currency) { sale(amount, currency); }

    class Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml
