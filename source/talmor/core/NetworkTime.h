#pragma once
// The server's time: bml::NetworkTime asks the session service once for a signed time,
// checks the signature and then counts on with the monotonic clock; bml::Time asks the
// identity service each call. Queries run on threads of their own and report through
// bml::postCallback (inside bml::Cloud::update); destroying the object drops what is still
// queued. Main thread for everything but fetchTime.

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

class NetworkTime
{
public:
    // key: the verification key, padded to the shared length when shorter.
    NetworkTime(IdentityBase* identity, const std::string& key);
    template <IdentityFacade Facade>
    NetworkTime(Facade* identity, const std::string& key) : NetworkTime(identity->getIdentityBase(), key)
    {
    }
    virtual ~NetworkTime();

    void sync(const TimeSuccess& onSuccess, const TimeFailure& onFailure);
    void synchronize(const TimeSuccess& onSuccess, const TimeFailure& onFailure) { sync(onSuccess, onFailure); }
    // Whole seconds; 0 before the first verified answer.
    int32_t getTime() const;
    bool isSynced() const;
    bool isSynchronized() const { return isSynced(); }

    struct Impl;

private:
    std::shared_ptr<Impl> m_Impl;
};

class Time
{
public:
    explicit Time(IdentityBase* identity);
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

} // namespace bml
