#pragma once
// The channel's client of the cloud services: the front-end address, video lists, single
// videos, new-item counts and playback tracking calls. Each call runs on a detached thread
// and ends with at most one callback on the main thread. What a job needs of the
// configuration is read on the calling thread; the job shares only a cancellation state
// with this object and holds the identity, and once the object is gone none of its
// callbacks runs.

#include "Basalt/source/lang/Functor.h"
#include "Basalt/source/lang/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace bml
{
class IdentityBase;
class ServiceRequest;
} // namespace bml

namespace channel
{

class ChannelConfig;

class ChannelRequests : public lang::Object
{
public:
    using TextCallback = std::function<void(const std::string&)>;
    using CountCallback = std::function<void(int)>;
    using VoidCallback = std::function<void()>;

    // The configuration is borrowed; each job holds a reference to the identity until it
    // ends. Throws bml::Exception for nulls.
    ChannelRequests(ChannelConfig* config, bml::IdentityBase* identity);
    ~ChannelRequests() override;

    // The complete front-end address, once the identity has a valid access token; the token
    // itself stays out of the address (the page receives it at start-up).
    void getChannelFrontUrl(const std::string& groupId, const TextCallback& onSuccess, const VoidCallback& onFailure);
    void getVideos(const std::string& groupId, const TextCallback& onSuccess, const VoidCallback& onFailure);
    void getVideo(const std::string& videoId, const std::string& groupId, const TextCallback& onSuccess,
                  const VoidCallback& onFailure);
    // No callback at all for an empty group id or the gaming group.
    void getNewItemCount(const std::string& groupId, const std::string& since, const CountCallback& onSuccess,
                         const VoidCallback& onFailure);
    // Tracking addresses must name the configured tracking service; others fail.
    void callUrl(const std::string& url, const VoidCallback& onSuccess, const VoidCallback& onFailure);
    void callUrlWithEvent(const std::string& url, const std::string& event, const VoidCallback& onSuccess,
                          const VoidCallback& onFailure);

    static std::string appendEvent(const std::string& url, const std::string& event);

    struct Shared;

private:
    struct Snapshot;
    // The front-end address up to and including its locale.
    std::string getChannelFrontBaseUrl() const;
    Snapshot snapshot() const;
    // Runs the bound job on a detached thread of its own; without one, the request ends in
    // onFailure.
    void start(const VoidCallback& onFailure, const lang::Functor& job) const;

    // The jobs. They get copies of everything they read (the configuration's values taken
    // on the calling thread) and the shared cancellation state, never the object itself,
    // which may be gone before they end.
    static void getChannelFrontUrlRequest(std::shared_ptr<Shared> shared, std::string address,
                                          bml::IdentityBase* identity, std::string groupId, TextCallback onSuccess,
                                          VoidCallback onFailure);
    static void getNewItemCountRequest(std::shared_ptr<Shared> shared, Snapshot s, std::string groupId,
                                       std::string since, bml::IdentityBase* identity, CountCallback onSuccess,
                                       VoidCallback onFailure);
    static void getVideosRequest(std::shared_ptr<Shared> shared, Snapshot s, std::string videoId, std::string groupId,
                                 bml::IdentityBase* identity, TextCallback onSuccess, VoidCallback onFailure);
    // Its callbacks go through the framework's main-thread call event, not tied to the
    // object: destroying it does not drop them.
    static void callUrlRequest(std::string suffix, std::string url, bml::IdentityBase* identity,
                               VoidCallback onSuccess, VoidCallback onFailure);
    static void addDeviceParameters(bml::ServiceRequest& request, const Snapshot& s);

    ChannelConfig* m_Config;
    bml::IdentityBase* m_Identity;
    std::shared_ptr<Shared> m_Shared;
};

} // namespace channel
