#pragma once
// One blocking HTTPS request over libcurl, for code that already runs on a worker thread
// (the SDK's requests). Only https is spoken, redirects included; the peer's certificate
// and host name are always checked, against the system's store or the authority file set
// with SetSyncTrustedAuthorities. Cookies live in one process-wide store. Any thread; each
// call is independent of the others.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Foundation
{

struct SyncRequest
{
    std::string url{};
    std::string method = "GET";
    // Complete lines "Name: value", sent as they stand (an empty value too); a line holding
    // CR, LF or NUL fails the request unsent.
    std::vector<std::string> headerLines{};
    std::string body{};
    bool sendBody = false;
    // Whole request, from start to last byte.
    long timeoutMilliseconds = 60000;
    // Receives the body instead of the response; false aborts.
    std::function<bool(const char* data, size_t length)> onData{};
    // After each chunk: (received, received, chunk, chunk); false aborts.
    std::function<bool(double, double, double, double)> onProgress{};
};

struct SyncResponse
{
    int status = 0;
    std::string body{};
    std::string url{};
    // "name: value", of the final response only.
    std::vector<std::string> headers{};
    // The store's cookies for the final address: domain, "TRUE", path, "TRUE"/"FALSE", expiry
    // seconds ("" for a session cookie), name, value; joined by tabs.
    std::vector<std::string> cookies{};
};

enum class SyncFailure
{
    None,
    Timeout,
    Aborted,
    Connection,
    BadRequest,
};

struct SyncResult
{
    SyncFailure failure = SyncFailure::None;
    // A readable description of the failure; "" on success.
    std::string description{};
};

SyncResult PerformSyncRequest(const SyncRequest& request, SyncResponse& response);

// A PEM file of the authorities trusted for these requests; "" (the default) is the
// system's store. Applies to requests started afterwards.
void SetSyncTrustedAuthorities(const std::string& pemFile);
std::string GetSyncTrustedAuthorities();

} // namespace Foundation
