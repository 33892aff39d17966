#include "platform/foundation/detail/TransferEngine.h"

#include "platform/foundation/URLProtocol.h"
#include "platform/foundation/URLSettings.h"
#include "platform/uikit/RunLoop.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <thread>
#include <vector>

namespace Foundation
{

// Shared between the connection (main thread) and its transfer (loading thread).
struct URLConnection::State
{
    URLConnectionDelegate* delegate = nullptr;
    URLConnection* connection = nullptr;
    // Set under the mutex by Cancel; once set nothing is posted or delivered.
    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    bool ended = false;
    std::shared_ptr<detail::Transfer> transfer;
    // A URL handler serving the request in place of a transfer, with the client it reports to.
    std::shared_ptr<URLProtocolClient> protocolClient;
    std::unique_ptr<URLProtocol> protocol;
    UIKit::RunLoop* loop = nullptr;
};

namespace detail
{

struct Transfer
{
    std::shared_ptr<URLConnection::State> state;
    UIKit::RunLoop* loop = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::vector<uint8_t> body;
    std::string user;
    std::string password;
    std::string host;
    std::vector<std::string> untrustedHostsAccepted;
    std::string extraCAFile;
    char errorText[CURL_ERROR_SIZE] = {};
    // Loading thread only.
    HeaderFields receivedHeaders;
    bool responseSent = false;
    int64_t lastUploaded = -1;

    ~Transfer()
    {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    // Runs the block on the connection's run loop unless the connection was cancelled.
    template <class Block> void Post(Block&& block)
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->cancelled)
            return;
        std::shared_ptr<URLConnection::State> keep = state;
        loop->DispatchAsync(
            [keep, block = std::forward<Block>(block)]() mutable
            {
                if (keep->cancelled || keep->ended)
                    return;
                block(*keep);
            });
    }

    void PostResponse();
};

namespace
{
bool HasControlBytes(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string HostOf(const char* url)
{
    std::string host;
    CURLU* parsed = curl_url();
    if (curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK)
    {
        char* text = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &text, 0) == CURLUE_OK)
        {
            host = text;
            curl_free(text);
        }
    }
    curl_url_cleanup(parsed);
    return host;
}

// Accepts the peer of a host listed by the request even when the chain does not verify.
int VerifyAcceptingHost(X509_STORE_CTX* context, void*)
{
    if (X509_verify_cert(context) == 1)
        return 1;
    X509_STORE_CTX_set_error(context, X509_V_OK);
    return 1;
}

CURLcode ConfigureTls(CURL*, void* sslContext, void* userData)
{
    Transfer& transfer = *static_cast<Transfer*>(userData);
    SSL_CTX* context = static_cast<SSL_CTX*>(sslContext);
    if (!transfer.extraCAFile.empty())
    {
        X509_STORE* store = SSL_CTX_get_cert_store(context);
        if (X509_STORE_load_file(store, transfer.extraCAFile.c_str()) != 1)
            return CURLE_SSL_CACERT_BADFILE;
    }
    // The host of this connection (a redirect may have moved to another one).
    char* url = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &url);
    const std::string host = url != nullptr ? HostOf(url) : std::string();
    const auto& accepted = transfer.untrustedHostsAccepted;
    if (!host.empty() && std::find(accepted.begin(), accepted.end(), host) != accepted.end())
        SSL_CTX_set_cert_verify_callback(context, VerifyAcceptingHost, nullptr);
    return CURLE_OK;
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* userData)
{
    Transfer& transfer = *static_cast<Transfer*>(userData);
    const size_t length = size * count;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        // A new response (a redirect, a challenge or an interim one): its headers replace.
        transfer.receivedHeaders.clear();
        return length;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return length;
    std::string name = line.substr(0, colon);
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
        ++valueStart;
    std::string value = line.substr(valueStart);
    for (auto& field : transfer.receivedHeaders)
    {
        if (strcasecmp(field.first.c_str(), name.c_str()) == 0)
        {
            field.second += ", " + value;
            return length;
        }
    }
    transfer.receivedHeaders.emplace_back(std::move(name), std::move(value));
    return length;
}

size_t OnData(char* data, size_t size, size_t count, void* userData)
{
    Transfer& transfer = *static_cast<Transfer*>(userData);
    const size_t length = size * count;
    if (transfer.state->cancelled)
        return CURL_WRITEFUNC_ERROR;
    if (!transfer.responseSent)
        transfer.PostResponse();
    std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + length);
    transfer.Post([bytes = std::move(bytes)](URLConnection::State& state)
                  { state.delegate->ConnectionDidReceiveData(*state.connection, bytes.data(), bytes.size()); });
    return length;
}

int OnProgress(void* userData, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    Transfer& transfer = *static_cast<Transfer*>(userData);
    if (transfer.state->cancelled)
        return 1;
    if (uploadTotal > 0 && uploaded != transfer.lastUploaded)
    {
        transfer.lastUploaded = uploaded;
        const int64_t written = uploaded;
        const int64_t expected = uploadTotal;
        transfer.Post([written, expected](URLConnection::State& state)
                      { state.delegate->ConnectionDidSendBodyData(*state.connection, written, expected); });
    }
    return 0;
}

class Engine
{
public:
    Engine()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_Multi = curl_multi_init();
        m_Thread = std::thread([this] { Loop(); });
    }
    ~Engine()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        curl_multi_wakeup(m_Multi);
        m_Thread.join();
        for (auto& transfer : m_Running)
            curl_multi_remove_handle(m_Multi, transfer->easy);
        m_Running.clear();
        curl_multi_cleanup(m_Multi);
    }

    void Add(const std::shared_ptr<Transfer>& transfer)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_ToAdd.push_back(transfer);
        }
        curl_multi_wakeup(m_Multi);
    }
    void Remove(const std::shared_ptr<Transfer>& transfer)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_ToRemove.push_back(transfer);
        }
        curl_multi_wakeup(m_Multi);
    }

private:
    void Loop()
    {
        for (;;)
        {
            std::vector<std::shared_ptr<Transfer>> added;
            std::vector<std::shared_ptr<Transfer>> removed;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (m_Quit)
                    return;
                added.swap(m_ToAdd);
                removed.swap(m_ToRemove);
            }
            for (auto& transfer : added)
            {
                // A transfer stopped before it started never runs.
                if (std::find(removed.begin(), removed.end(), transfer) != removed.end())
                    continue;
                curl_multi_add_handle(m_Multi, transfer->easy);
                m_Running.push_back(transfer);
            }
            for (auto& transfer : removed)
                Drop(transfer.get());

            int running = 0;
            curl_multi_perform(m_Multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(m_Multi, &queued))
            {
                if (message->msg != CURLMSG_DONE)
                    continue;
                auto it = std::find_if(m_Running.begin(), m_Running.end(),
                                       [&](const auto& transfer) { return transfer->easy == message->easy_handle; });
                if (it == m_Running.end())
                    continue;
                std::shared_ptr<Transfer> transfer = *it;
                Finish(*transfer, message->data.result);
                Drop(transfer.get());
            }
            curl_multi_poll(m_Multi, nullptr, 0, 1000, nullptr);
        }
    }

    void Drop(Transfer* transfer)
    {
        auto it = std::find_if(m_Running.begin(), m_Running.end(),
                               [&](const auto& running) { return running.get() == transfer; });
        if (it == m_Running.end())
            return;
        curl_multi_remove_handle(m_Multi, transfer->easy);
        m_Running.erase(it);
    }

    static void Finish(Transfer& transfer, CURLcode result)
    {
        if (result == CURLE_OK)
        {
            if (!transfer.responseSent)
                transfer.PostResponse();
            transfer.Post(
                [](URLConnection::State& state)
                {
                    state.ended = true;
                    state.delegate->ConnectionDidFinishLoading(*state.connection);
                });
            return;
        }
        std::string description = transfer.errorText[0] != 0 ? transfer.errorText : curl_easy_strerror(result);
        transfer.Post(
            [description](URLConnection::State& state)
            {
                state.ended = true;
                state.delegate->ConnectionDidFail(*state.connection, description);
            });
    }

    CURLM* m_Multi = nullptr;
    std::thread m_Thread;
    std::mutex m_Mutex;
    bool m_Quit = false;
    std::vector<std::shared_ptr<Transfer>> m_ToAdd;
    std::vector<std::shared_ptr<Transfer>> m_ToRemove;
    std::vector<std::shared_ptr<Transfer>> m_Running;
};

Engine& GetEngine()
{
    static Engine engine;
    return engine;
}
} // namespace

void Transfer::PostResponse()
{
    responseSent = true;
    URLResponse response;
    char* scheme = nullptr;
    curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme);
    response.isHTTP = scheme != nullptr && (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0);
    char* url = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
    if (url != nullptr)
        response.url = url;
    long redirects = 0;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    response.redirectCount = static_cast<int>(redirects);
    if (response.isHTTP)
    {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.statusCode = static_cast<int>(status);
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        response.expectedContentLength = length;
        response.headerFields = receivedHeaders;
    }
    Post([response = std::move(response)](URLConnection::State& state)
         { state.delegate->ConnectionDidReceiveResponse(*state.connection, response); });
}

std::shared_ptr<Transfer> MakeTransfer(const URLRequest& request, const std::shared_ptr<URLConnection::State>& state,
                                       UIKit::RunLoop& loop, std::string& error)
{
    for (const auto& header : request.headers)
    {
        if (HasControlBytes(header.first) || HasControlBytes(header.second) || header.first.empty())
        {
            error = "Invalid header field: names and values may not hold line breaks or NUL.";
            return nullptr;
        }
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->state = state;
    transfer->loop = &loop;
    transfer->body = request.body;
    transfer->user = request.user;
    transfer->password = request.password;
    transfer->untrustedHostsAccepted = request.untrustedHostsAccepted;
    transfer->extraCAFile = GetURLSettings().extraCAFile;
    transfer->host = HostOf(request.url.c_str());

    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 65536L);
    const long timeout = static_cast<long>(std::max(1.0, request.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, ConfigureTls);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, transfer.get());
    if (!request.untrustedHostsAccepted.empty())
    {
        // A leniently checked connection or session is never reused by a strict transfer.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    if (!transfer->user.empty() && !transfer->password.empty())
    {
        // Several methods make curl ask first and answer the server's challenge; curl
        // sends credentials to another host after a redirect only when told to, which
        // this layer never does.
        curl_easy_setopt(easy, CURLOPT_USERNAME, transfer->user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, transfer->password.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
    }

    for (const auto& header : request.headers)
    {
        // "Name;" is curl's way of sending a header with an empty value.
        const std::string line = header.second.empty() ? header.first + ";" : header.first + ": " + header.second;
        transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
    }
    if (request.method == "POST" || !request.body.empty())
    {
        // No "Expect: 100-continue" round trip before the body.
        transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    else if (request.method != "GET")
    {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    return transfer;
}

void StartTransfer(const std::shared_ptr<Transfer>& transfer)
{
    GetEngine().Add(transfer);
}

void StopTransfer(const std::shared_ptr<Transfer>& transfer)
{
    GetEngine().Remove(transfer);
}

} // namespace detail

namespace detail
{
namespace
{
// Hands a URL handler's reports to the connection's delegate, each in a later pass.
class ProtocolClient : public URLProtocolClient
{
public:
    ProtocolClient(const std::shared_ptr<URLConnection::State>& state, UIKit::RunLoop& loop)
        : m_State(state), m_Loop(loop)
    {
    }
    void DidReceiveResponse(const URLResponse& response, URLCacheStoragePolicy) override
    {
        Post([response](URLConnection::State& state)
             { state.delegate->ConnectionDidReceiveResponse(*state.connection, response); });
    }
    void DidLoadData(const uint8_t* data, size_t count) override
    {
        Post([bytes = std::vector<uint8_t>(data, data + count)](URLConnection::State& state)
             { state.delegate->ConnectionDidReceiveData(*state.connection, bytes.data(), bytes.size()); });
    }
    void DidFinishLoading() override
    {
        Post(
            [](URLConnection::State& state)
            {
                state.ended = true;
                state.delegate->ConnectionDidFinishLoading(*state.connection);
            });
    }
    void DidFail(const std::string& description) override
    {
        Post(
            [description](URLConnection::State& state)
            {
                state.ended = true;
                state.delegate->ConnectionDidFail(*state.connection, description);
            });
    }
    void WasRedirected(const URLRequest& request, const URLResponse& redirect) override
    {
        Post([request, redirect](URLConnection::State& state)
             { state.delegate->ConnectionWasRedirected(*state.connection, request, redirect); });
    }

private:
    template <class Block> void Post(Block&& block)
    {
        std::shared_ptr<URLConnection::State> state = m_State.lock();
        if (state == nullptr || state->cancelled)
            return;
        m_Loop.DispatchAsync(
            [state, block = std::forward<Block>(block)]() mutable
            {
                if (state->cancelled || state->ended)
                    return;
                block(*state);
            });
    }

    std::weak_ptr<URLConnection::State> m_State;
    UIKit::RunLoop& m_Loop;
};
} // namespace
} // namespace detail

std::unique_ptr<URLConnection> URLConnection::Start(const URLRequest& request, URLConnectionDelegate& delegate,
                                                    UIKit::RunLoop& loop)
{
    std::unique_ptr<URLConnection> connection(new URLConnection());
    connection->m_URL = request.url;
    connection->m_State = std::make_shared<State>();
    connection->m_State->delegate = &delegate;
    connection->m_State->connection = connection.get();
    if (std::shared_ptr<const URLProtocolClass> handler = FindURLProtocolClass(request))
    {
        std::shared_ptr<State> state = connection->m_State;
        state->loop = &loop;
        state->protocolClient = std::make_shared<detail::ProtocolClient>(state, loop);
        const URLRequest canonical =
            handler->canonicalRequestForRequest ? handler->canonicalRequestForRequest(request) : request;
        state->protocol = handler->make(canonical, *state->protocolClient, loop);
        if (state->protocol != nullptr)
        {
            loop.DispatchAsync(
                [state]
                {
                    if (!state->cancelled && state->protocol != nullptr)
                        state->protocol->StartLoading();
                });
            return connection;
        }
        state->protocolClient.reset();
    }
    std::string error;
    std::shared_ptr<detail::Transfer> transfer = detail::MakeTransfer(request, connection->m_State, loop, error);
    if (transfer == nullptr)
    {
        // Nothing is sent; the delegate hears of the failure in a later pass like any other.
        std::shared_ptr<State> state = connection->m_State;
        loop.DispatchAsync(
            [state, error]
            {
                if (state->cancelled || state->ended)
                    return;
                state->ended = true;
                state->delegate->ConnectionDidFail(*state->connection, error);
            });
        return connection;
    }
    connection->m_State->transfer = transfer;
    detail::StartTransfer(transfer);
    return connection;
}

URLConnection::~URLConnection()
{
    Cancel();
}

void URLConnection::Cancel()
{
    if (m_State == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        m_State->cancelled = true;
    }
    if (m_State->transfer != nullptr)
    {
        detail::StopTransfer(m_State->transfer);
        m_State->transfer.reset();
    }
    if (m_State->protocol != nullptr)
    {
        if (!m_State->ended)
            m_State->protocol->StopLoading();
        // The handler may still be on the stack of a report it made; it goes in a later pass.
        std::shared_ptr<URLProtocol> gone(m_State->protocol.release());
        std::shared_ptr<URLProtocolClient> client = std::move(m_State->protocolClient);
        m_State->loop->DispatchAsync([gone, client] {});
    }
}

bool URLConnection::IsRunning() const
{
    return m_State != nullptr && !m_State->cancelled && !m_State->ended;
}

} // namespace Foundation
