#pragma once
// The identity service's time: bml::Time asks it once per call, on a thread of its own, and
// reports through bml::postCallback (inside bml::Cloud::update); destroying the object drops
// what is still queued. Main thread for everything but fetchTime. The signed, counted-on
// time of the session service is bml::NetworkTime (identity/NetworkTime.h).

#include "Basalt/source/lang/Object.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bml
{

class IdentityBase;

// The identity facade (bml::Identity), which sits above this library: its identity base
// authenticates the time requests.
template <class Facade>
concept IdentityFacade = requires(Facade* facade) {
    { facade->getIdentityBase() } -> std::convertible_to<IdentityBase*>;
};

using TimeSuccess = std::function<void(long seconds)>;
using TimeFailure = std::function<void(int code, const std::string& message)>;

class Time
{
public:
    explicit Time(IdentityBase* identity);
    // The facade's identity base, taken once, here.
    template <IdentityFacade Facade>
    explicit Time(Facade* identity) : Time(identity->getIdentityBase())
    {
    }
    ~Time();

    // Does nothing unless both callbacks are set.
    void get(const TimeSuccess& onSuccess, const TimeFailure& onFailure);
    // The identity service's time, synchronously; 0 for an answer that is no JSON.
    static int32_t fetchTime(IdentityBase* identity);

private:
    lang::Ptr<IdentityBase> m_Identity;
    std::shared_ptr<bool> m_Alive;
};

// One plain time query of the identity service, made for an identity and used once.
class ServerTimeRequest
{
public:
    explicit ServerTimeRequest(IdentityBase* identity) : m_Identity(identity) {}
    // Seconds since the epoch; 0 for an answer that is no JSON; bml::Exception on failure.
    int32_t fetch() { return Time::fetchTime(m_Identity); }

private:
    IdentityBase* m_Identity;
};

namespace timequery
{
// Posts for an owner that may be destroyed before its query ends: the owner's flag, read on
// the pump thread, decides, so a late post never re-registers a dead owner.
void postWhileAlive(void* owner, const std::shared_ptr<bool>& alive, const std::function<void()>& call);
// Posts a failure, when there is a callback, for whatever a query thread caught.
void postFailure(void* owner, const std::shared_ptr<bool>& alive, const TimeFailure& onFailure, int code,
                 const std::string& message);
} // namespace timequery

} // namespace bml
