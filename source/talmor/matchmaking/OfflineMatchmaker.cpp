/*
 * Reads and writes a player's attributes and asks for matching accounts over HTTP, one queued job
 * per call. A public method forwards to Impl, which puts a job on the dispatcher; the job builds
 * the request, makes the exchange and turns the outcome into a result code. It then posts a
 * function through callbackEvent, and the listener held by callbackLink runs it, which is how the
 * user's callback is reached. Two converters carry values between VariantMap and JSON on the way
 * out and back. Destruction cancels what is queued, drops the listener and leaves the deletion of
 * Impl to another thread.
 */
#include "source/talmor/matchmaking/OfflineMatchmaker.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/identity/Identity.h"

#include <charconv>

namespace bml
{

namespace
{

constexpr const char* kTag = "OFFLINEMATCHMAKING";
constexpr const char* kConverterTag = "QuillonOfflineMatchmaker_Impl";

// Code -1 stands for no connection; any other failure, such as 404 or 500, becomes
// ErrorRequestFailed.
OfflineMatchmaker::ResultCode codeOf(const Exception& e)
{
    if (e.getCode() == 200)
        return OfflineMatchmaker::Success;
    return e.getCode() == -1 ? OfflineMatchmaker::ErrorNotConnected : OfflineMatchmaker::ErrorRequestFailed;
}

// True when the number's text (16 significant digits, "C" style) has a fraction: such
// numbers stay doubles. So does a whole number too large for 64 bits, which would not
// survive the conversion.
bool writtenAsFraction(double value)
{
    // Room to spare: 16 digits with sign, point, leading zeros or exponent need fewer than 30
    // characters, so the error result goes untested. to_chars writes no terminator, which is why
    // the loop stops at written.ptr.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 16);
    for (const char* c = text; c != written.ptr; ++c)
        if (*c == '.')
            return true;
    // The bounds are -2^63, which an int64_t can hold, and 2^63, which it cannot, hence >= on one
    // side and < on the other. The negated form also returns true for NaN, as every comparison
    // with it is false.
    return !(value >= -9223372036854775808.0 && value < 9223372036854775808.0);
}

} // namespace

// The JSON stays null until a first member is written, so matchUsers with no arguments sends a
// null for them.
util::JSON variantMapToJson(const VariantMap& map)
{
    util::JSON json;
    for (const auto& [key, value] : map)
    {
        switch (value.getType())
        {
        case Variant::String:
            json[key] = value.getString();
            break;
        case Variant::Bool:
            json[key] = value.getBool();
            break;
        case Variant::Integer:
            json[key] = value.getInt64();
            break;
        case Variant::Double:
            json[key] = value.getDouble();
            break;
        default:
            lang::log::log(kConverterTag, __FILE__, __func__, __LINE__, 3,
                           "JSON parse error: unsupported property value type for %s", key.c_str());
            break;
        }
    }
    return json;
}

VariantMap jsonToMapOfVariant(const char* text)
{
    util::JSON json;
    json.parse(text);
    VariantMap map;
    for (const auto& [key, value] : json.getObject())
    {
        switch (value.getType())
        {
        case util::JSON::TYPE_NULL:
            lang::log::log(kConverterTag, __FILE__, __func__, __LINE__, 3, "JSON parse error: Ignoring Null value for %s.",
                           key.c_str());
            break;
        case util::JSON::TYPE_BOOL:
            map[key] = Variant(value.getBool());
            break;
        // The size of a whole number matters too: 1234567890123456 prints all its 16 digits and
        // becomes an integer, while 12345678901234567 prints as 1.234567890123457e+16, has a point
        // and becomes a double.
        case util::JSON::TYPE_NUMBER:
            if (writtenAsFraction(value.getDouble()))
                map[key] = Variant(value.getDouble());
            else
                map[key] = Variant(value.getInt64());
            break;
        case util::JSON::TYPE_STRING:
            map[key] = Variant(value.getString());
            break;
        default:
            lang::log::log(kConverterTag, __FILE__, __func__, __LINE__, 3,
                           "JSON parse error: property value not supported for %s. Ignoring the property", key.c_str());
            break;
        }
    }
    return map;
}

class OfflineMatchmaker::Impl
{
public:
    class OfflineMatchmakerRequest : public ServiceRequest
    {
    public:
        explicit OfflineMatchmakerRequest(const std::string& path) : ServiceRequest("matchmaking", "1.0", path) {}
    };

    explicit Impl(Identity* identity) : dispatcher(new TaskDispatcher(true, false)), identity(identity)
    {
        callbackLink = lang::event::listen(callbackEvent, [](const std::function<void()>& function) { function(); });
    }
    // Runs on the thread that deleteLater starts, the only place an Impl is deleted. Pending jobs
    // are cancelled before the dispatcher is released, since each job holds a bare pointer to this
    // object.
    ~Impl()
    {
        dispatcher->cancelPending();
        dispatcher = nullptr;
        callbackLink = nullptr;
    }

    // Every result goes through here, early answers included, so a callback never runs inside the
    // call that was given it.
    void post(const std::function<void()>& function) { lang::event::post(callbackEvent, function); }
    void getAttributes(const AttributesCallback& callback);
    void setAttributes(const VariantMap& attributes, const SetCallback& callback);
    void matchUsers(const std::string& name, const VariantMap& arguments, const MatchCallback& callback, int amount);
    void deleteLater();
    static VariantMap parseAttributes(const std::string& body);
    static std::vector<std::string> parseAccounts(const std::string& body);

    // Carries whole functions instead of results, so one event and one listener serve callbacks of
    // all three signatures.
    lang::event::Event<void(const std::function<void()>&)> callbackEvent;
    lang::Ptr<TaskDispatcher> dispatcher;
    lang::Ptr<lang::event::Link> callbackLink;
    Identity* identity;
};

// An answer without an "attributes" object yields an empty map, which getAttributes reports as
// Success. The object is turned back into text because the converter takes text.
VariantMap OfflineMatchmaker::Impl::parseAttributes(const std::string& body)
{
    util::JSON json;
    json.parse(body);
    if (!json.hasObject("attributes"))
        return {};
    return jsonToMapOfVariant(util::JSON(json.getObject("attributes")).toString().c_str());
}

// The list is all or nothing: an error in one account leaves by exception and the ids collected so
// far are dropped.
std::vector<std::string> OfflineMatchmaker::Impl::parseAccounts(const std::string& body)
{
    util::JSON json;
    json.parse(body);
    std::vector<std::string> ids;
    for (const util::JSON& account : json.getArray("accounts"))
        ids.push_back(account.getString("id"));
    return ids;
}

// The test comes before the allocation, so a refused identity leaves nothing to release; the
// destructor does not run for an object whose constructor threw, and may therefore use impl
// without a test.
OfflineMatchmaker::OfflineMatchmaker(Identity* identity) : impl(nullptr)
{
    if (identity == nullptr)
        throw Exception("OfflineMatchmaker: Identity is null.", -1);
    impl = new Impl(identity);
}

OfflineMatchmaker::~OfflineMatchmaker() { impl->deleteLater(); }

void OfflineMatchmaker::getAttributes(const AttributesCallback& callback) { impl->getAttributes(callback); }

void OfflineMatchmaker::setAttributes(const VariantMap& attributes, const SetCallback& callback)
{
    impl->setAttributes(attributes, callback);
}

void OfflineMatchmaker::matchUsers(const std::string& name, const VariantMap& arguments, const MatchCallback& callback,
                                   int amount)
{
    impl->matchUsers(name, arguments, callback, amount);
}

// Queued jobs are cancelled first so that they do not start, then the link is dropped so that
// whatever a running job still posts reaches no callback. Once the thread below has been started
// this object may vanish at any moment, so nothing may touch a member after it.
void OfflineMatchmaker::Impl::deleteLater()
{
    dispatcher->cancelPending();
    callbackLink = nullptr;
    // A running exchange ends on its own; the Impl goes with it, off this thread.
    Impl* doomed = this;
    lang::Ptr<lang::Thread> reaper(new lang::Thread(lang::Functor([doomed] { delete doomed; }), false));
}

void OfflineMatchmaker::Impl::getAttributes(const AttributesCallback& callback)
{
    Impl* self = this;
    self->dispatcher->enqueue([self, callback] {
        ResultCode code = ErrorRequestFailed;
        VariantMap attributes;
        try
        {
            Impl::OfflineMatchmakerRequest request("attributes");
            HttpCloudClient client;
            const net::HttpResponse answer = client.get(self->identity->getIdentityBase(), request, 0);
            // An answer with another status takes the same way out as a failed exchange, so codeOf
            // alone picks the code.
            if (answer.code != 200)
                throw Exception(answer.body, answer.code);
            attributes = Impl::parseAttributes(answer.body);
            code = Success;
        }
        catch (const Exception& e)
        {
            code = codeOf(e);
        }
        catch (const lang::Exception&)
        {
        }
        // Keeps the rule that attributes come only with Success.
        if (code != Success)
            attributes.clear();
        // The posted function runs after this job has ended, so it holds its own copies of the
        // code and the map.
        if (callback)
            self->post([callback, code, attributes] { callback(code, attributes); });
    });
}

void OfflineMatchmaker::Impl::setAttributes(const VariantMap& attributes, const SetCallback& callback)
{
    Impl* self = this;
    if (attributes.empty())
    {
        lang::log::log(kTag, __FILE__, __func__, __LINE__, 2,
                       "setAttributes() called with zero items in attributes map. Nothing to do.");
        // An empty map counts as done without a request, and the answer is still posted, as it
        // would be after one.
        if (callback)
            self->post([callback] { callback(Success); });
        return;
    }
    self->dispatcher->enqueue([self, attributes, callback] {
        ResultCode code = ErrorRequestFailed;
        try
        {
            Impl::OfflineMatchmakerRequest request("attributes");
            util::JSON body;
            // One attribute "level" of 3 is sent as {"attributes":{"level":3}}.
            body["attributes"] = variantMapToJson(attributes);
            request.setBody(JsonBody(body));
            request.addHeader("Content-type: application/json");
            HttpCloudClient client;
            const net::HttpResponse answer = client.post(self->identity->getIdentityBase(), request, 0, 0);
            // Only 200 counts as success; a 204 would be reported as ErrorRequestFailed.
            if (answer.code != 200)
                throw Exception(answer.body, answer.code);
            code = Success;
        }
        catch (const Exception& e)
        {
            lang::log::log(kTag, __FILE__, __func__, __LINE__, 1, "setAttributes() error: %s", e.what());
            code = codeOf(e);
        }
        catch (const lang::Exception&)
        {
        }
        if (callback)
            self->post([callback, code] { callback(code); });
    });
}

void OfflineMatchmaker::Impl::matchUsers(const std::string& name, const VariantMap& arguments,
                                         const MatchCallback& callback, int amount)
{
    Impl* self = this;
    self->dispatcher->enqueue([self, name, arguments, callback, amount] {
        try
        {
            // Encoding keeps a name with a slash or a space within one path segment.
            Impl::OfflineMatchmakerRequest request("match/" + percentEncode(name));
            util::JSON body;
            body["arguments"] = variantMapToJson(arguments);
            // A negative amount is sent as 0: -5 becomes 0, while 20 stays 20.
            body["amount"] = amount < 0 ? 0 : amount;
            request.setBody(JsonBody(body));
            request.addHeader("Content-type: application/json");
            HttpCloudClient client;
            const net::HttpResponse answer = client.post(self->identity->getIdentityBase(), request, 0, 0);
            if (answer.code != 200)
                throw Exception(answer.body, answer.code);
            // Without a callback the request has still been made; only the reading of its answer
            // is skipped.
            if (!callback)
                return;
            const std::string text = answer.body;
            // Read on the callback thread, where an unreadable answer is reported, not thrown.
            self->post([callback, text] {
                std::vector<std::string> ids;
                try
                {
                    ids = Impl::parseAccounts(text);
                }
                catch (const std::exception&)
                {
                    // Already on the callback thread, so the callback is called directly. The
                    // return keeps it to one call per request.
                    callback(ErrorRequestFailed, {});
                    return;
                }
                // Stands outside the try, so an exception thrown by the user's callback is not
                // mistaken for an unreadable answer and reported by a second call.
                callback(Success, ids);
            });
        }
        catch (const Exception& e)
        {
            lang::log::log(kTag, __FILE__, __func__, __LINE__, 1, "matchUsers() error: %s", e.what());
            const ResultCode code = codeOf(e);
            if (callback)
                self->post([callback, code] { callback(code, {}); });
        }
        catch (const lang::Exception&)
        {
            if (callback)
                self->post([callback] { callback(ErrorRequestFailed, {}); });
        }
    });
}

} // namespace bml
