/*
 * Talks to the game's cloud address: logs in, downloads assets into files, and reads and stores
 * text values. Each public request first checks its preconditions and then goes through Send,
 * which creates a Call, keeps it in m_Calls and starts a connection. The Call gathers the answer
 * and hands a result to Finish, which takes it out of the map and runs the completion. LogIn has
 * to succeed before the other requests, and the token it stores goes with every later one until
 * Configure clears it. A refused request runs its completion at once, before the method returns.
 */
#include "game/cloud/CloudClient.h"

#include "game/cloud/CloudNames.h"
#include "Runtime/Utilities/Argv.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLSettings.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Cloud
{
namespace
{
bool IsFileBase(const std::string& base)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return base.rfind("file:", 0) == 0;
}

// Writes the bytes as the file: a flushed temporary file renamed over it.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error)
{
    // The temporary file lies beside the target, so the rename stays within one folder and
    // replaces the old file in one step.
    const std::string temporary = path + ".download";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = "cannot create " + temporary;
        return false;
    }
    size_t written = 0;
    while (written < bytes.size())
    {
        // A write may take only part of the bytes: if 4096 of 10000 go out, the next one starts at
        // 4096 with 5904 left. An interrupted write is tried again, and any other failure ends the
        // loop with the count short.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // The flush comes before the rename, so that the final name does not come to stand for bytes
    // that never reached the disk. An empty body skips the loop and counts as complete.
    const bool complete = written == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    // An incomplete file is never renamed, so an earlier copy under the final name stays as it
    // was.
    if (!complete || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The loop given in the options wins over the application's main loop. Null means there is
// neither, and Send then answers with an error.
UIKit::RunLoop* LoopOf(const ClientOptions& options)
{
    if (options.loop != nullptr)
        return options.loop;
    UIKit::Application* app = UIKit::Application::Shared();
    return app != nullptr ? &app->GetMainRunLoop() : nullptr;
}
} // namespace

// One request under way. m_Calls owns it under its own address, and the body grows here until one
// of the two ending callbacks passes the result to Finish.
struct CloudClient::Call : public Foundation::URLConnectionDelegate
{
    CloudClient* owner = nullptr;
    std::unique_ptr<Foundation::URLConnection> connection;
    bool isHTTP = false;
    int status = 0;
    std::string body;
    Answer answer = Answer::Text;
    std::string fileName;
    Completion done;

    void ConnectionDidReceiveResponse(Foundation::URLConnection&, const Foundation::URLResponse& response) override
    {
        isHTTP = response.isHTTP;
        status = response.statusCode;
    }
    void ConnectionDidReceiveData(Foundation::URLConnection&, const uint8_t* data, size_t size) override
    {
        body.append(reinterpret_cast<const char*>(data), size);
    }
    void ConnectionDidFail(Foundation::URLConnection&, const std::string& description) override
    {
        // With no HTTP response so far, as for a file address, the failure counts as not found;
        // after one it is a transfer error.
        owner->Finish(this, CallResult{false, isHTTP ? CloudNames::kErrorTransfer : CloudNames::kErrorNotFound,
                                       description});
    }
    void ConnectionDidFinishLoading(Foundation::URLConnection&) override
    {
        CallResult result;
        // 404 is tested first because it also lies outside 200 to 299 and would otherwise become a
        // transfer error. A file address has no status to judge.
        if (isHTTP && status == 404)
            result = CallResult{false, CloudNames::kErrorNotFound, "not found"};
        else if (isHTTP && (status < 200 || status > 299))
            result = CallResult{false, CloudNames::kErrorTransfer, "status " + std::to_string(status)};
        else if (answer == Answer::File)
        {
            // The error is ignored here because a folder that could not be made shows up as a
            // failed file creation just below. On success the result's text is the file's path,
            // not its contents.
            std::error_code ignored;
            std::filesystem::create_directories(owner->m_Options.assetFolder, ignored);
            const std::string path = owner->m_Options.assetFolder + "/" + fileName;
            std::string error;
            result = WriteFileAtomically(path, body, error) ? CallResult{true, 0, path}
                                                            : CallResult{false, CloudNames::kErrorTransfer, error};
        }
        else
            result = CallResult{true, 0, body};
        owner->Finish(this, result);
    }
};

CloudClient& CloudClient::Shared()
{
    static CloudClient client;
    return client;
}

CloudClient::CloudClient() = default;

CloudClient::~CloudClient()
{
    for (auto& entry : m_Calls)
        if (entry.second->connection != nullptr)
            entry.second->connection->Cancel();
}

void CloudClient::Configure(ClientOptions options)
{
    for (auto& entry : m_Calls)
        if (entry.second->connection != nullptr)
            entry.second->connection->Cancel();
    // Clearing the map destroys the pending calls together with their completions, without running
    // them.
    m_Calls.clear();
    // Routes are appended to the base as it stands, so a base with trailing slashes and one
    // without give the same request URLs.
    while (!options.baseURL.empty() && options.baseURL.back() == '/')
        options.baseURL.pop_back();
    m_Options = std::move(options);
    m_LoggedIn = false;
    m_Token.clear();
    ++m_Generation;
}

bool CloudClient::ReadCommandLine(ClientOptions& options, std::string& error)
{
    if (HasArg(CloudNames::kArgCloud))
    {
        const std::string base = GetFirstValueForArg(CloudNames::kArgCloud);
        Foundation::URLParts parts;
        // Plain http is refused. On failure the base in the options keeps its earlier value.
        if (base.empty() || !Foundation::ParseURL(base, parts) || (parts.scheme != "https" && parts.scheme != "file"))
        {
            error = std::string("-") + CloudNames::kArgCloud + " needs an https or file URL";
            return false;
        }
        options.baseURL = base;
    }
    // Read once: the player changes its current directory after reading its options.
    if (HasArg(CloudNames::kArgCloudAuthority) && Foundation::GetURLSettings().extraCAFile.empty())
    {
        const std::string file = GetFirstValueForArg(CloudNames::kArgCloudAuthority);
        std::error_code missing;
        if (file.empty() || !std::filesystem::is_regular_file(file, missing))
        {
            error = std::string("-") + CloudNames::kArgCloudAuthority + " needs a PEM file of certificates";
            return false;
        }
        // A relative name is resolved against the current directory now, so it still points to the
        // same file later. The setting is shared by the URL layer, not part of these options, and
        // once filled it is not read again.
        Foundation::GetURLSettings().extraCAFile = std::filesystem::absolute(file, missing).string();
    }
    return true;
}

void CloudClient::Finish(Call* call, const CallResult& result)
{
    auto found = m_Calls.find(call);
    // A call that is no longer in the map has been dropped or finished already, so its completion
    // does not run.
    if (found == m_Calls.end())
        return;
    // Finish runs inside one of the call's own methods, so ownership is taken over before the
    // entry goes; erasing it directly would destroy the call in use.
    std::unique_ptr<Call> self = std::move(found->second);
    m_Calls.erase(found);
    Completion done = std::move(self->done);
    // The connection is released after its last delegate call has returned.
    if (UIKit::RunLoop* loop = LoopOf(m_Options))
        loop->DispatchAsync([held = std::shared_ptr<Call>(std::move(self))] {});
    // The completion runs last, when the map no longer holds this call, because it may start
    // another request or call Configure.
    done(result);
}

void CloudClient::Send(const std::string& method, const std::string& url, const std::string& body, Answer answer,
                       std::string fileName, Completion done)
{
    UIKit::RunLoop* loop = LoopOf(m_Options);
    if (loop == nullptr)
    {
        done(CallResult{false, CloudNames::kErrorTransfer, "no run loop"});
        return;
    }
    Foundation::URLRequest request;
    request.url = url;
    request.method = method;
    if (!m_Token.empty())
        request.headers.push_back({CloudNames::kAccessTokenHeader, m_Token});
    // A PUT states its type even for an empty value; the login's empty POST does not.
    if (!body.empty() || method == "PUT")
        request.headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
    request.body.assign(body.begin(), body.end());
    request.timeoutSeconds = m_Options.timeoutSeconds;
    auto call = std::make_unique<Call>();
    call->owner = this;
    call->answer = answer;
    call->fileName = std::move(fileName);
    call->done = std::move(done);
    Call* raw = call.get();
    // The call is entered before the connection starts, as Finish ignores a call it cannot find in
    // the map.
    m_Calls[raw] = std::move(call);
    raw->connection = Foundation::URLConnection::Start(request, *raw, *loop);
}

void CloudClient::LogIn(Completion done)
{
    if (!HasAddress())
    {
        done(CallResult{false, CloudNames::kErrorNoService, "no services address"});
        return;
    }
    // A file address has nobody to log in to: it counts as logged in at once, without a token.
    if (IsFileBase(m_Options.baseURL))
    {
        m_LoggedIn = true;
        done(CallResult{true, 0, std::string()});
        return;
    }
    const uint64_t generation = m_Generation;
    Send("POST", m_Options.baseURL + CloudNames::kLoginRoute, std::string(), Answer::Text, std::string(),
         [this, generation, done = std::move(done)](const CallResult& result)
         {
             // An answer from before the last Configure must not set the token for the new
             // address. A failed repeated login leaves the earlier token and state in place.
             if (generation == m_Generation && result.ok)
             {
                 // Line ends and spaces after the token are cut, so "abc\r\n" gives "abc"; an
                 // answer of nothing else leaves it empty and is reported as an error below.
                 std::string token = result.text;
                 while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' '))
                     token.pop_back();
                 m_Token = token;
                 m_LoggedIn = !token.empty();
             }
             done(m_LoggedIn || !result.ok ? result
                                           : CallResult{false, CloudNames::kErrorTransfer, "no access token"});
         });
}

// The name serves twice: escaped in the URL and unchanged as the file's name, so "level 1.txt" is
// requested as "level%201.txt" and saved with its space. That second use is why it must pass
// IsPlainName.
void CloudClient::LoadAsset(const std::string& name, Completion done)
{
    if (!HasAddress())
        done(CallResult{false, CloudNames::kErrorNoService, "no services address"});
    else if (!IsPlainName(name))
        done(CallResult{false, CloudNames::kErrorBadName, "not a plain asset name"});
    else if (!m_LoggedIn)
        done(CallResult{false, CloudNames::kErrorNotLoggedIn, "not logged in"});
    else
        Send("GET", m_Options.baseURL + CloudNames::kAssetRoute + EscapeRouteName(name), std::string(), Answer::File,
             name, std::move(done));
}

void CloudClient::FetchValue(const std::string& key, Completion done)
{
    if (!HasAddress())
        done(CallResult{false, CloudNames::kErrorNoService, "no services address"});
    else if (!m_LoggedIn)
        done(CallResult{false, CloudNames::kErrorNotLoggedIn, "not logged in"});
    else
        Send("GET", m_Options.baseURL + CloudNames::kStorageRoute + EscapeRouteName(key), std::string(), Answer::Text,
             std::string(), std::move(done));
}

// Logging in to a file address succeeds, so the refusal to store there needs its own check.
void CloudClient::StoreValue(const std::string& key, const std::string& value, Completion done)
{
    if (!HasAddress())
        done(CallResult{false, CloudNames::kErrorNoService, "no services address"});
    else if (!m_LoggedIn)
        done(CallResult{false, CloudNames::kErrorNotLoggedIn, "not logged in"});
    else if (IsFileBase(m_Options.baseURL))
        done(CallResult{false, CloudNames::kErrorTransfer, "a file address stores nothing"});
    else
        Send("PUT", m_Options.baseURL + CloudNames::kStorageRoute + EscapeRouteName(key), value, Answer::Text,
             std::string(), std::move(done));
}

std::string EscapeRouteName(const std::string& name)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out;
    // Works byte by byte: a space (0x20) becomes "%20", and a two-byte UTF-8 letter becomes two
    // escapes. The unsigned type keeps the digit index between 0 and 15 for bytes from 0x80 up.
    for (unsigned char c : name)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

bool IsPlainName(const std::string& name)
{
    // Two dots are refused anywhere, so "a..b" fails as well as "..", while "a.b" passes.
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return false;
    // As unsigned values, UTF-8 bytes from 0x80 up pass; as negative chars they would fall below
    // 0x20 and be refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == 0x7f)
            return false;
    return true;
}
} // namespace Cloud
