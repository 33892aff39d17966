#pragma once
// Requests the tracking URLs of other parties. The default sender GETs each URL on a worker
// of its own, one at a time in the order given, with the ads user agent; failures are
// logged once and never retried. track3rdParty on any thread.

#include "Basalt/source/lang/Object.h"

#include <string>

namespace bml
{

class TaskDispatcher;

namespace ads
{

class TrackingEventSender : public lang::Object
{
public:
    virtual void track3rdParty(const std::string& uri) = 0;
};

class DefaultTrackingEventSender : public TrackingEventSender
{
public:
    DefaultTrackingEventSender();
    ~DefaultTrackingEventSender() override;
    void track3rdParty(const std::string& uri) override;

private:
    lang::Ptr<TaskDispatcher> m_Dispatcher;
};

} // namespace ads
} // namespace bml
