// The commerce side of the cloud stand-in: catalogs, wallets, the payment broker.

#include "tests/support/CloudTestService.h"

#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/JSON.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cstdlib>

namespace cloudwire
{
std::map<std::string, std::string> Form(const std::string& body);
std::string Decode(const std::string& text);
} // namespace cloudwire

namespace
{

// Sends a JSON text with its status. The header is appended rather than replaced, so a handler
// should reply once per request.
void Reply(HttpTestResponse& response, int status, const std::string& text)
{
    response.status = status;
    response.reason = status == 200 ? "OK" : "Error";
    response.headers.emplace_back("Content-Type", "application/json");
    response.SetText(text);
}

// Finds the first query parameter of that name. The query is split at '&' and '=' before decoding,
// so a separator that arrives encoded stays inside its value. In "?a=1&b=2" a search for "b" skips
// "a=1", moves start to 4 and returns "2". An absent name, a name without '=' and an empty value
// all give "".
std::string QueryValue(const std::string& target, const std::string& name)
{
    const size_t question = target.find('?');
    if (question == std::string::npos)
        return "";
    std::string query = target.substr(question + 1);
    size_t start = 0;
    // The <= admits start equal to the size, as after a trailing '&', where substr still yields an
    // empty pair. After the last pair start is size + 1, which ends the loop.
    while (start <= query.size())
    {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (cloudwire::Decode(pair.substr(0, equals)) == name)
            return equals == std::string::npos ? "" : cloudwire::Decode(pair.substr(equals + 1));
        start = end + 1;
    }
    return "";
}

// A parse failure is swallowed here so that a malformed body does not throw out of the route.
// Callers therefore test for a member with hasString, hasArray or hasObject before reading it.
util::JSON ParseBody(const HttpTestRequest& request)
{
    util::JSON json;
    try
    {
        json.parse(std::string(request.body.begin(), request.body.end()));
    }
    catch (const std::exception&)
    {
    }
    return json;
}

} // namespace

// The text has to be a JSON array: the catalog routes paste it unparsed after "products":, and
// HandleBroker parses it and iterates the result.
void CloudTestService::SetCatalog(const std::string& provider, const std::string& productsJson)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Catalogs[provider] = productsJson;
}

void CloudTestService::SetVyCatalogSendUpdate(bool sendUpdate)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_VySendUpdate = sendUpdate;
}

void CloudTestService::SetReceiptVerifier(std::function<bool(const std::vector<uint8_t>&)> verifier)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ReceiptVerifier = std::move(verifier);
}

void CloudTestService::SetBrokerScript(const CloudBrokerScript& script)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_BrokerScript = script;
}

void CloudTestService::SetAvailableLimit(float limit)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AvailableLimit = limit;
}

void CloudTestService::AddVoucher(const std::string& wallet, const CloudVoucher& voucher)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Wallets[wallet].push_back(voucher);
}

// A non-empty text is sent word for word for /wallet/3.0/state, and an empty one brings back the
// computed wallet. The answers to consume and move are computed either way.
void CloudTestService::SetWalletAnswer(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_WalletAnswer = text;
}

void CloudTestService::SetBalance(const std::string& wallet, const std::string& currency, float amount)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Balances[wallet][currency] = amount;
}

std::vector<CloudVoucher> CloudTestService::Vouchers(const std::string& wallet) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Wallets.find(wallet);
    return found != m_Wallets.end() ? found->second : std::vector<CloudVoucher>();
}

// Counts distinct receipts that led to a voucher. Sending a store receipt again, or restoring a
// purchase, does not raise it.
size_t CloudTestService::AcceptedReceipts() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_AcceptedReceipts;
}

std::vector<std::string> CloudTestService::Consumed() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Consumed;
}

// A result other than "OK" is what both verify and redeem will answer for the code. Adding a code
// again replaces its entry and makes it redeemable once more.
void CloudTestService::AddCode(const std::string& code, const std::string& productId, const std::string& result)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Codes[code] = CodeEntry{productId, result, false};
}

// The delivery count starts at zero, also when an existing rule is replaced. A limit of 0 makes
// the rule spent from the start.
void CloudTestService::AddRewardRule(const std::string& ruleId, const std::string& productId, int limit,
                                     int nextAvailable)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Rules[ruleId] = RuleEntry{productId, limit, nextAvailable, 0};
}

// Answers the code and reward routes and returns false, with the response untouched, for other
// paths. Refusals travel as a result word in a 200 answer; the exception is an unknown reward
// word, which gets 404. Like the other handlers here it takes no lock although it changes members
// the setters guard, so the caller must hold m_Mutex.
bool CloudTestService::HandleRewards(const std::string& wallet, const HttpTestRequest& request,
                                     HttpTestResponse& response)
{
    const std::string& path = request.path;
    const util::JSON body = ParseBody(request);
    // Puts a new voucher in the owner's wallet and returns its id. The number comes from m_NextId,
    // which receipts and state hashes draw on too, so numbers may skip between one voucher and the
    // next.
    auto voucherFor = [this](const std::string& owner, const std::string& productId, const char* source) {
        CloudVoucher voucher;
        voucher.id = "v-" + std::to_string(m_NextId++);
        voucher.productId = productId;
        voucher.sourceType = source;
        m_Wallets[owner].push_back(voucher);
        return voucher.id;
    };
    if (path == "/codes/1.0/verify" || path == "/codes/1.0/redeem")
    {
        const bool redeem = path == "/codes/1.0/redeem";
        std::string code = QueryValue(request.target, "code");
        // verify carries the code in the query, redeem in the form body; a redeem without that
        // field looks up "".
        if (redeem)
        {
            const auto form = cloudwire::Form(std::string(request.body.begin(), request.body.end()));
            code = form.count("code") != 0 ? form.at("code") : "";
        }
        auto found = m_Codes.find(code);
        if (found == m_Codes.end())
        {
            Reply(response, 200, R"({"result":"CODE_NOT_FOUND"})");
            return true;
        }
        CodeEntry& entry = found->second;
        if (entry.result != "OK")
        {
            Reply(response, 200, "{\"result\":\"" + entry.result + "\"}");
            return true;
        }
        // verify answers before the redeemed flag is looked at, and leaves it unchanged, so
        // checking a code does not use it up.
        if (!redeem)
        {
            Reply(response, 200, "{\"result\":\"OK\",\"productId\":\"" + entry.productId + "\"}");
            return true;
        }
        if (entry.redeemed)
        {
            Reply(response, 200, R"({"result":"MAX_REDEEMS_EXCEEDED"})");
            return true;
        }
        // The flag belongs to the code, not to the wallet, so one redemption closes the code for
        // every account.
        entry.redeemed = true;
        Reply(response, 200,
              "{\"result\":\"OK\",\"voucher\":{\"id\":\"" + voucherFor(wallet, entry.productId, "codes") + "\"}}");
        return true;
    }
    const std::string rewardPrefix = "/reward/1.0/";
    if (path.rfind(rewardPrefix, 0) != 0)
        return false;
    const std::string word = path.substr(rewardPrefix.size());
    // Here too verify names its rule in the query, while the other words name it in the JSON body.
    const std::string id = word == "verify" ? QueryValue(request.target, "id") : (body.hasString("id") ? body.getString("id") : "");
    auto found = m_Rules.find(id);
    if (found == m_Rules.end())
    {
        Reply(response, 200, R"({"result":"RULE_NOT_FOUND"})");
        return true;
    }
    RuleEntry& rule = found->second;
    // With a limit of 2, the counts 0 and 1 still allow a delivery; the second delivery raises the
    // count to 2, and from then on the rule is spent.
    const bool spent = rule.delivered >= rule.limit;
    if (word == "verify")
    {
        Reply(response, 200,
              spent ? "{\"result\":\"LIMIT_EXCEEDED\",\"id\":\"" + id + "\",\"nextAvailable\":" +
                          std::to_string(rule.nextAvailable) + "}"
                    : "{\"result\":\"OK\",\"id\":\"" + id + "\",\"nextAvailable\":0}");
        return true;
    }
    // A report is acknowledged for any known rule and changes neither the count nor a wallet.
    if (word == "report")
    {
        Reply(response, 200, "{\"result\":\"OK\",\"id\":\"" + id + "\"}");
        return true;
    }
    if (word != "deliver" && word != "deliverGift")
    {
        Reply(response, 404, "{}");
        return true;
    }
    // Tested before the limit, so a rule without a product gives this answer even when it is
    // spent.
    if (rule.productId.empty())
    {
        Reply(response, 200, R"({"result":"PRODUCT_NOT_FOUND"})");
        return true;
    }
    if (spent)
    {
        Reply(response, 200, R"({"result":"LIMIT_EXCEEDED"})");
        return true;
    }
    std::string owner = wallet;
    // A gift goes to the wallet of the target account, which must exist. An unknown target returns
    // before the count is raised, so a failed gift costs the rule nothing. Gifts and ordinary
    // deliveries draw on the same limit.
    if (word == "deliverGift")
    {
        owner = body.hasString("targetAccountId") ? body.getString("targetAccountId") : "";
        if (m_Accounts.count(owner) == 0)
        {
            Reply(response, 200, R"({"result":"ACCOUNT_NOT_FOUND"})");
            return true;
        }
    }
    ++rule.delivered;
    Reply(response, 200, "{\"result\":\"OK\",\"voucher\":{\"id\":\"" + voucherFor(owner, rule.productId, "reward") + "\"}}");
    return true;
}

// Fills in what the test left out: an empty hash, an empty address, a negative size. Values that
// were given are kept even where they do not fit the bytes, so a size of 0 stays 0. Storing a name
// again replaces the file but leaves its download count alone.
void CloudTestService::PutAssetFile(const std::string& name, const CloudAssetFile& file)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    CloudAssetFile stored = file;
    if (stored.hash.empty())
    {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(file.bytes.data()), file.bytes.size(), digest);
        static const char kDigits[] = "0123456789abcdef";
        for (unsigned char byte : digest)
        {
            // Two hex digits per byte, high half first: 0xA7 gives index 10, 'a', then index 7,
            // '7'. The 32 digest bytes become 64 lower-case characters.
            stored.hash += kDigits[byte >> 4];
            stored.hash += kDigits[byte & 15];
        }
    }
    if (stored.url.empty())
        stored.url = m_Server.Url("/assetfiles/" + name);
    if (stored.size < 0)
        stored.size = static_cast<int64_t>(file.bytes.size());
    m_AssetFiles[name] = stored;
}

// Affects the asset listing only: the name moves to failedAssets there, while HandleAssetFile
// still hands out the bytes if the file exists.
void CloudTestService::FailAsset(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_FailedAssets.push_back(name);
}

size_t CloudTestService::AssetDownloads(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_AssetDownloads.find(name);
    return found != m_AssetDownloads.end() ? found->second : 0;
}

bool CloudTestService::HandleAssetFile(const HttpTestRequest& request, HttpTestResponse& response)
{
    const std::string prefix = "/assetfiles/";
    if (request.path.rfind(prefix, 0) != 0)
        return false;
    const std::string name = cloudwire::Decode(request.path.substr(prefix.size()));
    auto found = m_AssetFiles.find(name);
    if (found == m_AssetFiles.end())
    {
        response.status = 404;
        response.reason = "Not Found";
        response.SetText("no such file");
        return true;
    }
    // Counted after the lookup, so requests for unknown names leave no entry.
    ++m_AssetDownloads[name];
    response.body.assign(found->second.bytes.begin(), found->second.bytes.end());
    return true;
}

// Lists the assets asked for by repeated name parameters, in the order sent: "name=a&name=b" looks
// up a, then b. Unknown and failed names are reported beside the found ones, and the status is 200
// in either case.
bool CloudTestService::HandleAssets(const HttpTestRequest& request, HttpTestResponse& response)
{
    if (request.path != "/vydrive/1/apps/" + m_ClientId + "/assets")
        return false;
    std::vector<std::string> names;
    const size_t question = request.target.find('?');
    if (question != std::string::npos)
    {
        std::string query = request.target.substr(question + 1);
        size_t start = 0;
        while (start < query.size())
        {
            size_t end = query.find('&', start);
            if (end == std::string::npos)
                end = query.size();
            const std::string pair = query.substr(start, end - start);
            if (pair.rfind("name=", 0) == 0)
                names.push_back(cloudwire::Decode(pair.substr(5)));
            start = end + 1;
        }
    }
    // Without a name in the query every stored file is listed. A name that was only passed to
    // FailAsset is not among them, since the names are taken from m_AssetFiles.
    if (names.empty())
    {
        for (const auto& [name, file] : m_AssetFiles)
            names.push_back(name);
    }
    util::JSON::Array assets;
    util::JSON::Array failed;
    for (const std::string& name : names)
    {
        auto found = m_AssetFiles.find(name);
        const bool failing = std::find(m_FailedAssets.begin(), m_FailedAssets.end(), name) != m_FailedAssets.end();
        if (found == m_AssetFiles.end() || failing)
        {
            failed.emplace_back(name);
            continue;
        }
        util::JSON element;
        element["name"] = name;
        element["hash"] = found->second.hash;
        element["url"] = found->second.url;
        element["size"] = found->second.size;
        assets.push_back(element);
    }
    util::JSON answer;
    answer["assets"] = assets;
    answer["failedAssets"] = failed;
    Reply(response, 200, answer.toString(false));
    return true;
}

// Each store takes a fresh hash, even for an unchanged value, so a client that still holds the
// previous hash is out of date.
void CloudTestService::PutState(const std::string& account, const std::string& key, const std::string& value,
                                const std::string& encoding)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_States[account][key] = CloudState{value, encoding, "h-" + std::to_string(m_NextId++)};
}

// Returns a copy. An absent state and one stored with empty fields can look alike in the result,
// so found tells them apart; it may be null when the caller does not care.
CloudState CloudTestService::State(const std::string& account, const std::string& key, bool* found) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto owner = m_States.find(account);
    const bool present = owner != m_States.end() && owner->second.count(key) != 0;
    if (found != nullptr)
        *found = present;
    return present ? owner->second.at(key) : CloudState{};
}

void CloudTestService::RemoveState(const std::string& account, const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_States[account].erase(key);
}

std::vector<std::map<std::string, std::string>> CloudTestService::StorageWrites() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_StorageWrites;
}

// Serves reading, writing and querying of states, and returns false for other paths. The account
// is the wallet name WalletOf gives, so requests without a known account token share the states of
// "device".
bool CloudTestService::HandleStorage(const std::string& account, const HttpTestRequest& request,
                                     HttpTestResponse& response)
{
    const std::string& path = request.path;
    // Indexing creates an empty entry for an account not seen before. That is harmless to the
    // lookups, which test for the key as well as the account.
    auto& states = m_States[account];
    if (path == "/storage/1.0/state" && request.method == "GET")
    {
        auto found = states.find(QueryValue(request.target, "key"));
        if (found == states.end())
        {
            Reply(response, 404, "{\"error\":\"no such state\"}");
            return true;
        }
        util::JSON element;
        element["hash"] = found->second.hash;
        element["value"] = found->second.value;
        if (!found->second.encoding.empty())
            element["encoding"] = found->second.encoding;
        Reply(response, 200, util::JSON(util::JSON::Array{element}).toString(false));
        return true;
    }
    // GET was handled above, so any other method on this path is a write.
    if (path == "/storage/1.0/state")
    {
        const auto form = cloudwire::Form(std::string(request.body.begin(), request.body.end()));
        // Recorded before the hash is checked, so StorageWrites also holds the writes that are
        // refused with 409.
        m_StorageWrites.push_back(form);
        m_Bodies[path].push_back({{"method", request.method},
                                  {"form", std::string(request.body.begin(), request.body.end())}});
        auto field = [&form](const char* name) { return form.count(name) != 0 ? form.at(name) : std::string(); };
        auto found = states.find(field("key"));
        // A hash that is not the stored one is stale; so is any hash for a state that is gone.
        const bool stale = found != states.end() ? field("hash") != found->second.hash : !field("hash").empty();
        // With "h-5" stored, a write carrying "h-5" passes, while "h-3" or no hash at all is
        // refused. A new key is accepted only without a hash. The force field overrides both, but
        // just when its text is exactly "true".
        if (stale && field("force") != "true")
        {
            Reply(response, 409, "{\"error\":\"stale hash\"}");
            return true;
        }
        CloudState& state = states[field("key")];
        // The new hash is returned to the writer, which needs it for its next unforced write.
        state = CloudState{field("value"), field("encoding"), "h-" + std::to_string(m_NextId++)};
        Reply(response, 200, "[{\"hash\":\"" + state.hash + "\"}]");
        return true;
    }
    if (path == "/storage/1.0/states/query")
    {
        m_Bodies[path].push_back({{"json", std::string(request.body.begin(), request.body.end())}});
        const util::JSON body = ParseBody(request);
        util::JSON::Array result;
        // A query is looked up for exactly one key over a list of accounts. Other shapes of body
        // get an empty result, still with 200.
        if (body.hasArray("keys") && body.hasArray("accountIds") && body.getArray("keys").size() == 1)
        {
            const std::string key = body.getArray("keys")[0].getString();
            for (const util::JSON& id : body.getArray("accountIds"))
            {
                auto owner = m_States.find(id.getString());
                // Accounts without the key are left out of the result instead of appearing with
                // empty states, so the answer can be shorter than the list sent.
                if (owner == m_States.end() || owner->second.count(key) == 0)
                    continue;
                const CloudState& state = owner->second.at(key);
                util::JSON entry;
                entry["value"] = state.value;
                entry["encoding"] = state.encoding;
                util::JSON element;
                element["accountId"] = id.getString();
                element["states"] = util::JSON::Array{entry};
                result.push_back(element);
            }
        }
        util::JSON answer;
        answer["result"] = result;
        Reply(response, 200, answer.toString(false));
        return true;
    }
    return false;
}

// Maps an access token to its account's wallet. A token that belongs to no account, the empty one
// included, falls back to the common "device" wallet.
std::string CloudTestService::WalletOf(const std::string& token) const
{
    auto account = m_AccountTokens.find(token);
    return account != m_AccountTokens.end() ? account->second : std::string("device");
}

// Builds the wallet as the client sees it: vouchers, balances and the limit, which is one value
// for all wallets. An unknown wallet yields two empty arrays rather than an error, and the lookup
// does not create it.
std::string CloudTestService::WalletJson(const std::string& wallet) const
{
    util::JSON state;
    util::JSON::Array vouchers;
    auto found = m_Wallets.find(wallet);
    if (found != m_Wallets.end())
    {
        for (const CloudVoucher& voucher : found->second)
        {
            util::JSON element;
            element["id"] = voucher.id;
            element["productId"] = voucher.productId;
            element["consumable"] = voucher.consumable;
            element["sourceType"] = voucher.sourceType;
            // Parsed into the element, so the client data arrives as nested JSON and not as a
            // quoted string.
            if (!voucher.clientDataJson.empty())
                element["clientData"].parse(voucher.clientDataJson);
            vouchers.push_back(element);
        }
    }
    util::JSON::Array balances;
    auto funds = m_Balances.find(wallet);
    if (funds != m_Balances.end())
    {
        for (const auto& [currency, amount] : funds->second)
        {
            util::JSON element;
            element["currency"] = currency;
            element["amount"] = static_cast<double>(amount);
            balances.push_back(element);
        }
    }
    state["vouchers"] = vouchers;
    state["balances"] = balances;
    state["availableLimit"] = static_cast<double>(m_AvailableLimit);
    return state.toString(false);
}

// Tries the commerce routes in turn and returns false when none matches, leaving the response for
// the caller to fill. The wallet is worked out once from the token and handed on. No lock is taken
// here or in the helpers, so m_Mutex must be held around the call; it must not be taken again
// further down if it is not recursive.
bool CloudTestService::HandleCommerce(const HttpTestRequest& request, HttpTestResponse& response,
                                      const std::string& token)
{
    const std::string& path = request.path;
    const std::string wallet = WalletOf(token);
    if (path == "/catalog/3.0/products")
    {
        auto found = m_Catalogs.find(QueryValue(request.target, "provider"));
        Reply(response, 200, "{\"products\":" + (found != m_Catalogs.end() ? found->second : std::string("[]")) + "}");
        return true;
    }
    const std::string vyPrefix = "/vycatalog/1/apps/" + m_ClientId + "/providers/";
    if (path.rfind(vyPrefix, 0) == 0)
    {
        const std::string rest = path.substr(vyPrefix.size());
        // The provider is the path part up to the next slash: "abc/products" gives "abc". Without
        // a slash, find returns npos and substr takes the whole rest.
        const std::string provider = rest.substr(0, rest.find('/'));
        if (request.method == "POST")
        {
            // An upload is kept for the test to inspect and does not alter the catalog that a
            // later GET returns.
            m_Bodies[path].push_back({{"json", std::string(request.body.begin(), request.body.end())}});
            Reply(response, 200, "{}");
            return true;
        }
        auto found = m_Catalogs.find(provider);
        Reply(response, 200,
              "{\"products\":" + (found != m_Catalogs.end() ? found->second : std::string("[]")) +
                  ",\"sendUpdate\":" + (m_VySendUpdate ? "true" : "false") + "}");
        return true;
    }
    // The || stops at the first handler that returns true, so one of them at most writes the
    // response.
    if (HandleRewards(wallet, request, response) || HandleStorage(wallet, request, response) ||
        HandleAssets(request, response))
        return true;
    const std::string brokerPrefix = "/wallet/3.0/paymentBroker/";
    if (path.rfind(brokerPrefix, 0) == 0)
    {
        HandleBroker(path.substr(brokerPrefix.size()), wallet, request, response);
        return true;
    }
    if (path == "/wallet/3.0/state")
    {
        Reply(response, 200, m_WalletAnswer.empty() ? WalletJson(wallet) : m_WalletAnswer);
        return true;
    }
    if (path == "/wallet/3.0/consume")
    {
        const util::JSON body = ParseBody(request);
        const std::string id = body.hasString("id") ? body.getString("id") : "";
        auto& vouchers = m_Wallets[wallet];
        for (auto it = vouchers.begin(); it != vouchers.end(); ++it)
        {
            if (it->id != id)
                continue;
            // Erasing invalidates the iterator; this is sound because the function returns without
            // touching it again. A voucher that is not consumable stays in the wallet, yet its id
            // is recorded as consumed too.
            if (it->consumable)
                vouchers.erase(it);
            m_Consumed.push_back(id);
            Reply(response, 200, WalletJson(wallet));
            return true;
        }
        Reply(response, 404, "{\"error\":\"no such voucher\"}");
        return true;
    }
    if (path == "/wallet/3.0/move")
    {
        const util::JSON body = ParseBody(request);
        // The request's own token names the receiving wallet and this one, from the body, the
        // giving wallet. An unknown source token gets 403 before either wallet is touched.
        const std::string source = body.hasString("sourceAccountToken") ? body.getString("sourceAccountToken") : "";
        auto account = m_AccountTokens.find(source);
        if (account == m_AccountTokens.end())
        {
            Reply(response, 403, "{\"error\":\"bad source account\"}");
            return true;
        }
        auto& from = m_Wallets[account->second];
        auto& to = m_Wallets[wallet];
        to.insert(to.end(), from.begin(), from.end());
        from.clear();
        Reply(response, 200, WalletJson(wallet));
        return true;
    }
    return false;
}

// Plays the payment broker. The purchase, verify and confirm words share one path: find the
// product, judge the receipt, then create a voucher or repeat the earlier answer. A rejection is a
// receipt status within a 200 answer, not an HTTP error.
void CloudTestService::HandleBroker(const std::string& word, const std::string& wallet,
                                    const HttpTestRequest& request, HttpTestResponse& response)
{
    // Shared tail of the answers below. to_string writes six decimals, so a limit of 25 becomes
    // "availableLimit":25.000000, which is still a valid JSON number.
    const std::string limit = "\"availableLimit\":" + std::to_string(m_AvailableLimit);
    // Recorded ahead of the dispatch, so calls with an unknown word are kept as well.
    m_Bodies[request.path].push_back({{"method", request.method},
                                      {"content-type", request.Header("Content-type")},
                                      {"json", std::string(request.body.begin(), request.body.end())}});
    if (word == "availableLimit")
    {
        Reply(response, 200, "{" + limit + "}");
        return;
    }
    const util::JSON body = ParseBody(request);
    auto text = [&body](const char* key) { return body.hasString(key) ? body.getString(key) : std::string(); };
    if (word == "pending")
    {
        // The id is made up for this answer and not entered in m_Receipts; a pending call creates
        // no voucher.
        const std::string receiptId = "r-" + std::to_string(m_NextId++);
        Reply(response, 200,
              "{\"receipt\":{\"status\":\"" + m_BrokerScript.pendingStatus + "\",\"receiptId\":\"" + receiptId +
                  "\"}," + limit + "}");
        return;
    }
    if (word == "failPending")
    {
        // Echoes the id it was sent, without checking that such a receipt was ever pending.
        Reply(response, 200, "{\"receipt\":{\"status\":\"Failed\",\"receiptId\":\"" + text("receiptId") + "\"}," +
                                 limit + "}");
        return;
    }
    if (word != "purchase" && word != "verify" && word != "confirm")
    {
        Reply(response, 404, "{\"error\":\"no such broker call\"}");
        return;
    }
    // Which product: the token of a catalog product, else the simulator's "productId".
    const std::string provider = text("provider");
    std::string receiptData;
    std::string productId;
    if (body.hasObject("providerReceipt"))
    {
        const util::JSON& receipt = body.get("providerReceipt");
        if (receipt.hasString("receipt-data"))
            receiptData = receipt.getString("receipt-data");
        if (receipt.hasString("productId"))
            productId = receipt.getString("productId");
    }
    const std::string productToken = text("productToken");
    // Holds when no catalog product matches the token, or when the matching one states no
    // productType.
    bool consumable = true;
    // Searches the catalogs of all providers, not just the one named in the request. A token match
    // overrides the product id taken from the receipt, and as the search does not stop there, the
    // last match counts.
    for (const auto& [name, array] : m_Catalogs)
    {
        util::JSON products;
        products.parse(array);
        for (const util::JSON& product : products.getArray())
        {
            if (!productToken.empty() && product.hasString("productToken") &&
                product.getString("productToken") == productToken)
            {
                productId = product.getString("productId");
                if (product.hasString("productType"))
                    consumable = product.getString("productType") == "CONSUMABLE";
            }
        }
    }
    bool genuine = false;
    // The simulator only has to name a product. Other providers need receipt data and a verifier
    // set by the test; lacking either, the receipt is not genuine.
    if (provider == "Simulator")
        genuine = !productId.empty();
    else if (!receiptData.empty() && m_ReceiptVerifier)
    {
        try
        {
            // BaseN<3, 4> turns four characters into three bytes, and the verifier sees the raw
            // bytes. An exception from the decoding or the verifier counts as a receipt that is
            // not genuine.
            const std::string bytes = util::BaseN<3, 4>::decode(receiptData);
            genuine = m_ReceiptVerifier(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
        catch (const std::exception&)
        {
            genuine = false;
        }
    }
    // A restored purchase comes without a receipt of its own: the broker knows it when the
    // account bought the product before.
    const std::string owned = "owned:" + wallet + ":" + productId;
    // Repeats the ids remembered for this wallet and product without adding a voucher. Only a
    // request with no receipt data gets here, so a receipt that failed verification is still
    // rejected for a product already owned.
    if (!genuine && receiptData.empty() && provider != "Simulator" && m_Receipts.count(owned) != 0)
    {
        const auto& ids = m_Receipts[owned];
        Reply(response, 200,
              "{\"receipt\":{\"status\":\"Purchased\",\"receiptId\":\"" + ids.first + "\"},\"voucher\":{\"id\":\"" +
                  ids.second + "\"}," + limit + "}");
        return;
    }
    if (!genuine)
    {
        Reply(response, 200, "{\"receipt\":{\"status\":\"Rejected\"}," + limit + "}");
        return;
    }
    // Store receipts are unique; the simulator's carry nothing to tell two purchases apart.
    const std::string key = receiptData.empty() ? "simulated:" + std::to_string(m_NextId++) : provider + ":" + receiptData;
    auto known = m_Receipts.find(key);
    if (known == m_Receipts.end())
    {
        const std::string receiptId = "r-" + std::to_string(m_NextId++);
        const std::string voucherId = "v-" + std::to_string(m_NextId++);
        CloudVoucher voucher;
        voucher.id = voucherId;
        voucher.productId = productId;
        voucher.consumable = consumable;
        m_Wallets[wallet].push_back(voucher);
        ++m_AcceptedReceipts;
        // known was the end iterator, so it is pointed at the new entry before the answer below
        // reads from it.
        known = m_Receipts.emplace(key, std::make_pair(receiptId, voucherId)).first;
        // Remembers the latest purchase of the product by this wallet, which is what a restore
        // without a receipt is answered from.
        m_Receipts[owned] = known->second;
    }
    Reply(response, 200,
          "{\"receipt\":{\"status\":\"Purchased\",\"receiptId\":\"" + known->second.first + "\"},\"voucher\":{\"id\":\"" +
              known->second.second + "\"}," + limit + "}");
}
