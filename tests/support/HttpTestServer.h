#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of web requests: routes registered
// by the test, plain or TLS, status codes, headers, bodies sent whole or in small chunks
// with a pause between them, and a record of every request received. One thread accepts,
// one thread serves each connection; every response closes its connection.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct HttpTestRequest
{
    std::string method;
    std::string target; // path with query, as sent
    std::string path;   // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<uint8_t> body;

    // The first header of that name, compared without letter case; "" when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

struct HttpTestResponse
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<uint8_t> body;
    // Send Content-Length (else the end of the body is the end of the connection).
    bool contentLength = true;
    // Send "Connection: close" (the server closes after every answer either way).
    bool connectionClose = true;
    // Above 0: the body goes out in pieces of this size with the pause between them.
    size_t pieceSize = 0;
    int pauseMilliseconds = 0;

    void SetText(const std::string& text);
};

class HttpTestServer
{
public:
    using Handler = std::function<void(const HttpTestRequest&, HttpTestResponse&)>;

    struct Tls
    {
        std::string certFile;
        std::string keyFile;
    };

    using Observer = std::function<void(const HttpTestRequest&, int status)>;

    // Plain HTTP, or TLS with the given certificate when tls is set; port 0 picks a free one.
    explicit HttpTestServer(const Tls* tls = nullptr, uint16_t port = 0);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    // Stops accepting and waits for every serving thread; no handler runs afterwards. An
    // owner whose handlers reach its other members stops the server before they go.
    void Stop();
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Requests for a path (query ignored) of any method; unknown paths answer 404.
    void Route(const std::string& path, Handler handler);
    // Requests for every path that begins with the prefix and has no route of its own
    // (the longest prefix wins).
    void RoutePrefix(const std::string& prefix, Handler handler);
    // Drops a prefix route and returns once no handler runs any more, so that what the
    // handler reached may go.
    void RemovePrefixRoute(const std::string& prefix);
    // "http://127.0.0.1:<port>" or "https://..." followed by path.
    std::string Url(const std::string& path) const;
    uint16_t Port() const { return m_Port; }

    // Hears each request with the status of its answer (on the serving thread).
    void SetObserver(Observer observer);
    std::vector<HttpTestRequest> Requests() const;
    size_t RequestCount() const;

private:
    struct Connection;
    void AcceptLoop();
    void Serve(int descriptor);

    void* m_SslContext = nullptr;
    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::thread m_AcceptThread;
    mutable std::mutex m_Mutex;
    std::map<std::string, Handler> m_Routes;
    std::map<std::string, Handler> m_PrefixRoutes;
    int m_RunningHandlers = 0;
    std::condition_variable m_HandlersIdle;
    std::vector<HttpTestRequest> m_Requests;
    Observer m_Observer;
    std::vector<std::thread> m_Workers;
    std::vector<int> m_OpenDescriptors;
};

// A TCP port on 127.0.0.1 that nothing listens on (bound, then closed).
uint16_t UnusedLocalPort();
