/*
 * Serves HTTP on the loopback address, plain or over TLS, one request per connection. An accept
 * thread gives each socket to a worker of its own, which reads and records the request, picks a
 * handler, runs it without the lock, then writes the answer and closes. m_Mutex guards the routes,
 * records, workers and open descriptors. Stop relies on that list to wake blocked workers, so a
 * descriptor must be on it before its worker starts and off it before it is closed.
 */
#include "tests/support/HttpTestServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <strings.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// The port goes in and out: 0 lets the system choose, and the number really bound is written back.
// Throws if the socket cannot be made or bound.
int ListenLocal(uint16_t& port)
{
    const uint16_t wanted = port;
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        throw std::runtime_error("socket");
    // Lets a fixed port be bound again while old connections on it are still in TIME_WAIT.
    const int one = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(wanted);
    if (::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(descriptor, 64) != 0)
    {
        ::close(descriptor);
        throw std::runtime_error("bind");
    }
    socklen_t length = sizeof(address);
    ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return descriptor;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
} // namespace

// The first match wins, whatever its case. An absent header and an empty one both give an empty
// string; HasHeader tells them apart.
std::string HttpTestRequest::Header(const std::string& name) const
{
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return header.second;
    return std::string();
}

bool HttpTestRequest::HasHeader(const std::string& name) const
{
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

void HttpTestResponse::SetText(const std::string& text)
{
    body.assign(text.begin(), text.end());
}

// One accepted socket, plain or TLS.
struct HttpTestServer::Connection
{
    int descriptor = -1;
    SSL* ssl = nullptr;

    // The TLS closing notice still needs the socket, so it goes first. SSL_free leaves a
    // descriptor set with SSL_set_fd open, hence the separate close.
    ~Connection()
    {
        if (ssl != nullptr)
        {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // Bytes read, 0 at the end, negative on error.
    long Read(char* buffer, size_t size)
    {
        if (ssl != nullptr)
        {
            const int n = SSL_read(ssl, buffer, static_cast<int>(size));
            // Only a proper TLS closing notice counts as the end; a connection cut without one is
            // an error.
            return n > 0 ? n : (SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
        }
        return ::recv(descriptor, buffer, size, 0);
    }
    bool Write(const void* data, size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0)
        {
            // Either call may take only part of the data, hence the loop. SSL_write has no
            // counterpart to MSG_NOSIGNAL, which is why the constructor ignores SIGPIPE.
            const long n = ssl != nullptr ? SSL_write(ssl, bytes, static_cast<int>(size))
                                          : ::send(descriptor, bytes, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            bytes += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
};

HttpTestServer::HttpTestServer(const Tls* tls, uint16_t port) : m_Port(port)
{
    // A client that gives up mid-answer must not end the test program through SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    if (tls != nullptr)
    {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (context == nullptr || SSL_CTX_use_certificate_file(context, tls->certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, tls->keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("TLS server context");
        m_SslContext = context;
    }
    // Stores the real port in m_Port and must come before the thread, which accepts on m_Listener
    // at once.
    m_Listener = ListenLocal(m_Port);
    m_AcceptThread = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer()
{
    // Joins the workers first, as they use the TLS context freed below.
    Stop();
    if (m_SslContext != nullptr)
        SSL_CTX_free(static_cast<SSL_CTX*>(m_SslContext));
}

// Later calls return at once, so an explicit Stop before the destructor is fine. It waits for
// running handlers, so whatever blocks one must be released first, as GraphTestService does with
// its held answers.
void HttpTestServer::Stop()
{
    if (!m_AcceptThread.joinable())
        return;
    // Set before the shutdown, so the accept loop sees it when its accept fails.
    m_Stopping = true;
    ::shutdown(m_Listener, SHUT_RDWR);
    {
        // Wake workers blocked on clients that never finish their request.
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Only shut down, not closed: the worker still owns the descriptor, and a closed number
        // could be reused under it.
        for (int descriptor : m_OpenDescriptors)
            ::shutdown(descriptor, SHUT_RDWR);
    }
    // Once this thread is gone no worker can be added, so the swap below gets them all.
    m_AcceptThread.join();
    ::close(m_Listener);
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Joined outside the lock, because a finishing worker needs it to take its descriptor off
        // the list.
        workers.swap(m_Workers);
    }
    for (std::thread& worker : workers)
        worker.join();
}

// The observer runs with m_Mutex held, so it must not call methods of this server that lock it.
void HttpTestServer::SetObserver(Observer observer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Observer = std::move(observer);
}

void HttpTestServer::Route(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Routes[path] = std::move(handler);
}

void HttpTestServer::RoutePrefix(const std::string& prefix, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PrefixRoutes[prefix] = std::move(handler);
}

// Once this returns, the removed handler is not running and cannot start, since Serve picks and
// counts a handler under one lock. It waits for the handlers of all routes, so calling it from
// inside a handler would wait for itself.
void HttpTestServer::RemovePrefixRoute(const std::string& prefix)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_PrefixRoutes.erase(prefix);
    m_HandlersIdle.wait(lock, [this] { return m_RunningHandlers == 0; });
}

std::string HttpTestServer::Url(const std::string& path) const
{
    return std::string(m_SslContext != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<HttpTestRequest> HttpTestServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

size_t HttpTestServer::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests.size();
}

void HttpTestServer::AcceptLoop()
{
    while (!m_Stopping)
    {
        const int descriptor = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0)
        {
            // These two errors concern a single attempt; any other one ends the loop.
            if (m_Stopping || (errno != EINTR && errno != ECONNABORTED))
                return;
            continue;
        }
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Checked again under the lock: a socket is either listed before Stop goes through the
        // list, and shut down there, or it finds the flag set here. Otherwise its worker could
        // block in a read and Stop would wait for it.
        if (m_Stopping)
        {
            ::close(descriptor);
            return;
        }
        m_OpenDescriptors.push_back(descriptor);
        m_Workers.emplace_back([this, descriptor] { Serve(descriptor); });
    }
}

void HttpTestServer::Serve(int descriptor)
{
    Connection connection;
    connection.descriptor = descriptor;
    // Needed on each way out, before connection's destructor closes the socket; otherwise Stop
    // could shut down a number that already belongs to something else.
    auto forget = [&]
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_OpenDescriptors.erase(std::remove(m_OpenDescriptors.begin(), m_OpenDescriptors.end(), descriptor),
                                m_OpenDescriptors.end());
    };
    if (m_SslContext != nullptr)
    {
        connection.ssl = SSL_new(static_cast<SSL_CTX*>(m_SslContext));
        SSL_set_fd(connection.ssl, descriptor);
        if (SSL_accept(connection.ssl) != 1)
        {
            // The client refused the certificate (or went away).
            ERR_clear_error();
            forget();
            return;
        }
    }

    std::string data;
    char buffer[16384];
    size_t headerEnd = std::string::npos;
    // One read may bring part of the headers or some of the body as well; the surplus stays in
    // data and is used below.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
    {
        const long n = connection.Read(buffer, sizeof(buffer));
        if (n <= 0)
        {
            forget();
            return;
        }
        data.append(buffer, static_cast<size_t>(n));
    }

    HttpTestRequest request;
    {
        const std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        // "GET /a?b=1 HTTP/1.1" gives the method GET, the target /a?b=1 and the path /a.
        const size_t space1 = requestLine.find(' ');
        const size_t space2 = requestLine.find(' ', space1 + 1);
        request.method = requestLine.substr(0, space1);
        request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
        request.path = request.target.substr(0, request.target.find('?'));
        // With no header lines there is no line end in head, and the loop is skipped.
        size_t position = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (position < head.size())
        {
            size_t end = head.find("\r\n", position);
            if (end == std::string::npos)
                end = head.size();
            const std::string line = head.substr(position, end - position);
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
            {
                size_t valueStart = colon + 1;
                while (valueStart < line.size() && line[valueStart] == ' ')
                    ++valueStart;
                request.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
            }
            position = end + 2;
        }
    }
    const std::string lengthText = request.Header("Content-Length");
    const size_t contentLength = lengthText.empty() ? 0 : std::stoul(lengthText);
    // Such a client may wait for this line before it sends the body; 25 is the length of the text.
    if (Lower(request.Header("Expect")) == "100-continue")
        connection.Write("HTTP/1.1 100 Continue\r\n\r\n", 25);
    // The 4 skips the blank line's "\r\n\r\n".
    request.body.assign(data.begin() + static_cast<long>(headerEnd) + 4, data.end());
    while (request.body.size() < contentLength)
    {
        const long n = connection.Read(buffer, sizeof(buffer));
        // A client that stops early still has its request handled, with the body as far as it
        // came.
        if (n <= 0)
            break;
        request.body.insert(request.body.end(), buffer, buffer + n);
    }

    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Recorded before the handler runs, so a client that has its answer finds the request in
        // Requests.
        m_Requests.push_back(request);
        auto route = m_Routes.find(request.path);
        if (route != m_Routes.end())
            handler = route->second;
        const bool exact = static_cast<bool>(handler);
        size_t longest = 0;
        for (const auto& [prefix, prefixHandler] : m_PrefixRoutes)
            if (!exact && request.path.rfind(prefix, 0) == 0 && prefix.size() >= longest)
            {
                longest = prefix.size();
                handler = prefixHandler;
            }
        if (handler)
            ++m_RunningHandlers;
    }
    HttpTestResponse response;
    if (handler)
    {
        // A copy run without the lock, so handlers can overlap, and a route can be replaced
        // meanwhile.
        handler(request, response);
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_RunningHandlers;
        m_HandlersIdle.notify_all();
    }
    else
    {
        response.status = 404;
        response.reason = "Not Found";
        response.SetText("not found");
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Called before anything is sent, so the observer has seen the request by the time the
        // client has the answer.
        if (m_Observer)
            m_Observer(request, response.status);
    }

    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    // Without this header the client has to take the close of the connection as the end of the
    // body.
    if (response.contentLength)
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    if (response.connectionClose)
        head += "Connection: close\r\n";
    head += "\r\n";
    bool ok = connection.Write(head.data(), head.size());
    // A body of 10 bytes with a piece size of 4 goes out as 4, 4 and 2, with the pause before the
    // second and third. A size of 0 sends it whole, and an empty body skips the loop.
    const size_t piece = response.pieceSize > 0 ? response.pieceSize : response.body.size();
    for (size_t offset = 0; ok && offset < response.body.size(); offset += piece)
    {
        if (offset > 0 && response.pauseMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(response.pauseMilliseconds));
        ok = connection.Write(response.body.data() + offset, std::min(piece, response.body.size() - offset));
    }
    forget();
}

// The port was free a moment ago and is not reserved, so another program may take it before the
// caller uses it.
uint16_t UnusedLocalPort()
{
    uint16_t port = 0;
    const int descriptor = ListenLocal(port);
    ::close(descriptor);
    return port;
}
