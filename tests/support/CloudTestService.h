#pragma once
// Our stand-in for the cloud services: an HTTPS service on 127.0.0.1 (certificate from the
// test authority) answering the interim cloud client's routes. The login hands out a token;
// assets and stored values answer only requests that carry it. The test adds assets and
// values, reads what was stored, and counts the requests of each kind.
//   POST /cloud/identity/v1/login   -> the token
//   GET  /cloud/assets/v1/<name>    -> the asset's bytes, 404 when absent
//   GET  /cloud/storage/v1/<key>    -> the stored text, 404 when absent
//   PUT  /cloud/storage/v1/<key>    -> stores the body

#include "tests/support/HttpTestServer.h"

#include <map>
#include <mutex>
#include <string>

class CloudTestService
{
public:
    CloudTestService();

    void SetAsset(const std::string& name, const std::string& bytes);
    void RemoveAsset(const std::string& name);
    void SetValue(const std::string& key, const std::string& text);
    // The stored text; "" with found false when there is none.
    std::string Value(const std::string& key, bool* found = nullptr) const;
    // Fails every later login (the services then count as offline).
    void RefuseLogins(bool refuse);

    // Requests received per route kind: "login", "assets", "storage"; "" for all of them.
    size_t RequestCount(const std::string& kind = "") const;
    // Requests that came without the token handed out.
    size_t UnauthorisedCount() const;

    // The base address for the client (-cloud), and the test authority's PEM file (-cloud-ca).
    std::string BaseURL() const { return m_Server.Url("/cloud"); }
    static const std::string& AuthorityFile();
    HttpTestServer& Server() { return m_Server; }

private:
    void Handle(const std::string& kind, const HttpTestRequest& request, HttpTestResponse& response);

    HttpTestServer m_Server;
    mutable std::mutex m_Mutex;
    std::map<std::string, std::string> m_Assets;
    std::map<std::string, std::string> m_Values;
    std::map<std::string, size_t> m_Counts;
    size_t m_Unauthorised = 0;
    bool m_RefuseLogins = false;
    std::string m_Token = "stand-in-token-7f3a";
};
