#pragma once
// CloudClient: the interim client of the cloud services the game calls (identity login,
// asset downloads, stored values), over platform/foundation against one base address:
//   POST <base>/identity/v1/login        answer: the access token as text
//   GET  <base>/assets/v1/<name>         answer: the asset's bytes
//   GET  <base>/storage/v1/<key>         answer: the stored text
//   PUT  <base>/storage/v1/<key>         body: the text to store
// Names and keys are percent-encoded; every call after the login carries the token in
// "X-Access-Token" (never logged). A file URL as the base serves assets and values from
// files laid out the same way, with the identity logged in at once and nothing stored.
// Without a base address every call fails at once with CloudNames::kErrorNoService.
// Completions run on the main thread: later, from the run loop, for calls that went out;
// inside the call for those that failed before anything was sent. Main thread only.
// The game's cloud glue over the real SDK replaces this.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace UIKit
{
class RunLoop;
}

namespace Cloud
{
struct ClientOptions
{
    // https or file URL without a trailing "/"; empty: no services.
    std::string baseURL{};
    // Folder the downloaded assets are written into (created when missing).
    std::string assetFolder{};
    // Null: the application's main run loop.
    UIKit::RunLoop* loop = nullptr;
    double timeoutSeconds = 30.0;
};

struct CallResult
{
    bool ok = false;
    // One of CloudNames' error codes when not ok.
    int error = 0;
    // The value, the downloaded asset's local path, or a description of the failure.
    std::string text{};
};

class CloudClient
{
public:
    using Completion = std::function<void(const CallResult&)>;

    // The process's client (unconfigured: no services).
    static CloudClient& Shared();

    CloudClient();
    ~CloudClient();
    CloudClient(const CloudClient&) = delete;
    CloudClient& operator=(const CloudClient&) = delete;

    // Replaces the options; calls still running are cancelled without completing and the
    // identity is logged out.
    void Configure(ClientOptions options);
    // The base address of the -cloud option and the authority of -cloud-ca (added to the
    // URL layer's trusted authorities); false with a message for an unusable value.
    static bool ReadCommandLine(ClientOptions& options, std::string& error);

    bool HasAddress() const { return !m_Options.baseURL.empty(); }
    bool IsLoggedIn() const { return m_LoggedIn; }
    const ClientOptions& GetOptions() const { return m_Options; }

    void LogIn(Completion done);
    // Downloads the asset into the asset folder; the result's text is its path.
    void LoadAsset(const std::string& name, Completion done);
    void FetchValue(const std::string& key, Completion done);
    void StoreValue(const std::string& key, const std::string& value, Completion done);

    struct Call;

private:
    enum class Answer
    {
        Text,
        File,
    };
    void Send(const std::string& method, const std::string& url, const std::string& body, Answer answer,
              std::string fileName, Completion done);
    void Finish(Call* call, const CallResult& result);

    ClientOptions m_Options;
    bool m_LoggedIn = false;
    std::string m_Token;
    uint64_t m_Generation = 1;
    std::map<Call*, std::unique_ptr<Call>> m_Calls;
};

// The name percent-encoded for a route (unreserved characters kept).
std::string EscapeRouteName(const std::string& name);
// A name that can be a file name: not empty, no separator, no "..", no control character.
bool IsPlainName(const std::string& name);
} // namespace Cloud
