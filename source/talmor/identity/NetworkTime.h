#pragma once
// bml::NetworkTime: asks the session service for a signed time, checks the signature and then
// counts on with the monotonic clock. The query runs on a thread of its own and reports
// through bml::postCallback (inside bml::Cloud::update); destroying the object drops what is
// still queued. Main thread; the identity must outlive the object.

#include "source/talmor/core/Time.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bml
{

class Identity;

class NetworkTime
{
public:
    // key: the verification key, padded to the shared length when shorter.
    NetworkTime(Identity* identity, const std::string& key);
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

} // namespace bml
