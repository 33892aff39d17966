#pragma once
// Our stand-in for the cloud services: an HTTPS service on 127.0.0.1 (certificate from the
// test authority) answering the interim cloud client's routes. The login hands out a token;
// assets and stored values answer only requests that carry it. The test adds assets and
// values, reads what was stored, and counts the requests of each kind.
//   POST /cloud/identity/v1/login   -> the token
//   GET  /cloud/assets/v1/<name>    -> the asset's bytes, 404 when absent
//   GET  /cloud/storage/v1/<key>    -> the stored text, 404 when absent
//   PUT  /cloud/storage/v1/<key>    -> stores the body
// It also stands in for the SDK's services at BaseAddress():
//   POST /identity/2.0/access       -> device tokens, after checking the client signature;
//                                      400 when it carries identity headers
//   GET  /identity/2.0/time         -> {"time"} (with a live token)
//   GET  /session/1/apps/<client>/time -> {"time","signature"}, signed with the time key
//   any other path                  -> 401 without a live "X-Access-Token", else a JSON echo
//                                      {"method","path","query","token","segment","body"}
// Each path can be switched to a forced status, a delay, an empty 200 or bad JSON.
// The account services (CloudIdentityService.cpp) keep accounts, tokens, verified flags,
// social tokens, friend lists, test devices and avatar files as state:
//   POST /session/1/apps/<client>/sessions   -> session login (signature checked; a known
//        refresh token signs its account in, none gives an anonymous session, an unknown
//        one 401, an unverified account 412)
//   GET  /configuration/1.0/sessions/my      -> {"config"}
//   POST /identity/3.0/refresh, GET|POST /identity/3.0/profile/own, POST /identity/2.0/
//        profile/search, profile/nickname/validate, guest/login, guest/register,
//        /identity/3.0/guest/upgrade, /identity/3.0/tpid/login, tpid/register,
//        tpid/validate/email, tpid/reset/password, external/auth, external/connect,
//        external/disconnect, external/remove, GET|POST friends
//   POST|DELETE /session/1/apps/<client>/test_devices[/<id>], POST .../<id>/logs
//   GET  /avatars/<name>                      -> avatar bytes (no token needed)

#include "tests/support/HttpTestServer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct CloudAccount
{
    std::string accountId;
    std::string publicAccountId;
    std::string email;
    std::string password;
    std::string nickName;
    std::string guestId; // persistentGuid of a guest account
    std::string birthday;
    bool verified = true;
    // Linked social networks: provider -> network user id.
    std::map<std::string, std::string> networks;
    std::string currentProvider;
    // Public account ids of the account's friends.
    std::vector<std::string> friends;
    // Avatar images: dimension -> file name under /avatars/.
    std::map<int, std::string> avatars;
};

// One voucher of a stand-in wallet.
struct CloudVoucher
{
    std::string id;
    std::string productId;
    bool consumable = true;
    std::string sourceType = "purchase";
    std::string clientDataJson; // an object's text, or ""
};

// One stored state of the stand-in's storage service.
struct CloudState
{
    std::string value;
    std::string encoding;
    std::string hash;
};

// One file of the stand-in's assets service. Empty hash: the SHA-256 of the bytes; empty url:
// the stand-in's own https address of the file; size below 0: the bytes' length.
struct CloudAssetFile
{
    std::string bytes;
    std::string hash;
    std::string url;
    int64_t size = -1;
};

// What the stand-in's payment broker answers to pending checks: "PendingConfirmed" (the
// default), "Initialized" (no decision yet) or any other text (rejected).
struct CloudBrokerScript
{
    std::string pendingStatus = "PendingConfirmed";
};

struct CloudEndpointSwitch
{
    int status = 0; // answer this status (with forcedText as its body) when not 0
    std::string forcedText = "forced";
    int delayMilliseconds = 0;
    bool empty200 = false; // 200 with no body
    bool badJson = false;  // 200 with a body that is no JSON
};

class CloudTestService
{
public:
    // port 0 picks a free one.
    explicit CloudTestService(uint16_t port = 0);
    // The server goes first: a late request must not reach members already destroyed.
    ~CloudTestService() { m_Server.Stop(); }

    void SetAsset(const std::string& name, const std::string& bytes);
    void RemoveAsset(const std::string& name);
    void SetValue(const std::string& key, const std::string& text);
    // The stored text; "" with found false when there is none.
    std::string Value(const std::string& key, bool* found = nullptr) const;
    // Fails every later login (the services then count as offline).
    void RefuseLogins(bool refuse);
    // Answers every later session login only after this many milliseconds.
    void DelayLogins(int milliseconds);

    // Requests received per route kind: "login", "assets", "storage"; "" for all of them.
    size_t RequestCount(const std::string& kind = "") const;
    // Requests that came without the token handed out.
    size_t UnauthorisedCount() const;

    // The SDK's server address ("https://127.0.0.1:<port>") and the device client it accepts.
    std::string BaseAddress() const { return m_Server.Url(""); }
    void SetDeviceClient(const std::string& clientId, const std::string& secret);
    // Lifetime of the tokens handed out from now on (seconds; 0 or less: no expiry).
    void SetTokenLifetime(int seconds);
    // Every token handed out so far stops being accepted.
    void ExpireTokens();
    // The key that signs the session service's time, and seconds added to the real clock.
    void SetTimeKey(const std::string& key);
    void SetTimeOffset(int64_t seconds);
    void SetSwitch(const std::string& path, const CloudEndpointSwitch& endpointSwitch);
    // Answers the path with 200 and this body from now on; an empty body ends that.
    void SetAnswer(const std::string& path, const std::string& body);
    // Form fields of the device access requests received, in order.
    std::vector<std::map<std::string, std::string>> AccessRequests() const;
    // Access requests refused for a bad client or signature.
    size_t RejectedSignatures() const;
    std::vector<std::string> IssuedTokens() const;

    // Accounts. AddAccount returns the account id; a refresh token for it is IssueRefreshToken's.
    std::string AddAccount(const CloudAccount& account);
    CloudAccount Account(const std::string& accountId) const;
    std::string AccountIdByEmail(const std::string& email) const;
    void SetVerified(const std::string& accountId, bool verified);
    std::string IssueRefreshToken(const std::string& accountId);
    // A network token the social network would hand out for its user.
    void AddSocialToken(const std::string& provider, const std::string& accessToken, const std::string& userId);
    void AddFriend(const std::string& accountId, const std::string& friendPublicId);
    // Serves bytes at /avatars/<name> and lists them on the account's profile; returns the url.
    std::string SetAvatar(const std::string& accountId, int dimension, const std::string& bytes);
    void SetConfig(const std::string& configObjectJson);
    // The avatar at that url answers with other bytes than the profile lists, and that status.
    void ServeOtherAvatarBytes(const std::string& url, const std::string& bytes, int status = 200);
    // Form or JSON bodies received per path (decoded to name -> value, repeated names joined by ",");
    // storage writes keep their method and their form text as sent ("method", "form").
    std::vector<std::map<std::string, std::string>> Bodies(const std::string& path) const;
    std::vector<std::string> TestDevices() const;
    std::vector<std::string> UploadedLogs() const;
    // Requests answered for a path (any method), in order, as "METHOD status".
    size_t Count(const std::string& path) const;
    // The requests received for a path (query ignored), in order, with target and body.
    std::vector<HttpTestRequest> RequestsFor(const std::string& path) const;

    // Commerce (CloudCommerceService.cpp). Wallets belong to accounts (a device token's
    // requests use the wallet "device"):
    //   GET  /catalog/3.0/products?provider=&clientBundleId=   -> {"products"}
    //   GET|POST /vycatalog/1/apps/<client>/providers/<p>/products -> {"products","sendUpdate"}
    //   GET  /wallet/3.0/state?provider=, POST consume {"id"}, POST move {"sourceAccountToken"}
    //   GET  /wallet/3.0/paymentBroker/availableLimit, POST purchase|verify|pending|confirm|failPending
    // The broker accepts a store receipt ("providerReceipt"."receipt-data", Base64 of the
    // receipt bytes) only when the verifier accepts its bytes; a receipt verified again gets
    // the same receipt id and voucher, so a purchase is delivered once.
    // Products of a provider's catalog: a JSON array text of product objects.
    void SetCatalog(const std::string& provider, const std::string& productsJson);
    void SetVyCatalogSendUpdate(bool sendUpdate);
    void SetReceiptVerifier(std::function<bool(const std::vector<uint8_t>& receipt)> verifier);
    void SetBrokerScript(const CloudBrokerScript& script);
    void SetAvailableLimit(float limit);
    void AddVoucher(const std::string& wallet, const CloudVoucher& voucher);
    // Answers every wallet state request with this text instead (empty: the real state).
    void SetWalletAnswer(const std::string& text);
    void SetBalance(const std::string& wallet, const std::string& currency, float amount);
    std::vector<CloudVoucher> Vouchers(const std::string& wallet) const;
    // Codes ("codes" "1.0" verify, redeem): a code answers its result text ("OK", or an
    // error such as "CODE_EXPIRED"); an OK code redeems once into a voucher of its product,
    // then answers "MAX_REDEEMS_EXCEEDED".
    void AddCode(const std::string& code, const std::string& productId, const std::string& result = "OK");
    // Reward rules ("reward" "1.0" verify, report, deliver, deliverGift): a rule delivers a
    // voucher of its product up to its limit, then answers "LIMIT_EXCEEDED" with the
    // seconds until the next (nextAvailable). An empty product answers "PRODUCT_NOT_FOUND".
    void AddRewardRule(const std::string& ruleId, const std::string& productId, int limit = 1,
                       int nextAvailable = 3600);
    // Assets ("vydrive" "1" "assets" with "name" parameters; files at /assetfiles/<name>,
    // served without a token). A failed name is listed in "failedAssets".
    void PutAssetFile(const std::string& name, const CloudAssetFile& file);
    void FailAsset(const std::string& name);
    // Downloads of an asset's file so far.
    size_t AssetDownloads(const std::string& name) const;
    // Storage ("storage" "1.0" state, states/query): states per account and full key; a write
    // whose hash is not the stored one is refused with 409 unless forced.
    void PutState(const std::string& account, const std::string& key, const std::string& value,
                  const std::string& encoding);
    CloudState State(const std::string& account, const std::string& key, bool* found = nullptr) const;
    void RemoveState(const std::string& account, const std::string& key);
    // The form fields of every storage write, in order.
    std::vector<std::map<std::string, std::string>> StorageWrites() const;
    // Receipts the broker accepted, and consumptions it carried out (voucher ids).
    size_t AcceptedReceipts() const;
    std::vector<std::string> Consumed() const;

    // The base address for the client (-cloud), and the test authority's PEM file (-cloud-ca).
    std::string BaseURL() const { return m_Server.Url("/cloud"); }
    static const std::string& AuthorityFile();
    HttpTestServer& Server() { return m_Server; }

    // Further services of other stand-ins, asked in order after the token check with the
    // caller's account id ("" for a device token) and without the stand-in's lock; a
    // handler returns true when it answered.
    using ServiceHandler =
        std::function<bool(const HttpTestRequest&, HttpTestResponse&, const std::string& accountId)>;
    void AddServiceHandler(ServiceHandler handler);

private:
    void Handle(const std::string& kind, const HttpTestRequest& request, HttpTestResponse& response);
    void HandleSdk(const HttpTestRequest& request, HttpTestResponse& response);
    void HandleAccess(const HttpTestRequest& request, HttpTestResponse& response);
    bool HandleAccount(const HttpTestRequest& request, HttpTestResponse& response, const std::string& token);
    bool HandleCommerce(const HttpTestRequest& request, HttpTestResponse& response, const std::string& token);
    std::string WalletOf(const std::string& token) const;
    std::string WalletJson(const std::string& wallet) const;
    bool HandleAssetFile(const HttpTestRequest& request, HttpTestResponse& response);
    bool HandleAssets(const HttpTestRequest& request, HttpTestResponse& response);
    bool HandleStorage(const std::string& account, const HttpTestRequest& request, HttpTestResponse& response);
    bool HandleRewards(const std::string& wallet, const HttpTestRequest& request, HttpTestResponse& response);
    void HandleBroker(const std::string& word, const std::string& wallet, const HttpTestRequest& request,
                      HttpTestResponse& response);
    void HandleSessionLogin(const HttpTestRequest& request, HttpTestResponse& response);
    std::string IssueAccountTokens(const std::string& accountId);
    std::string ProfileJson(const CloudAccount& account) const;
    std::string SearchLine(const CloudAccount& account) const;
    CloudAccount* FindAccount(const std::string& accountId);
    CloudAccount* FindByPublicId(const std::string& publicId);
    CloudAccount* FindByNetwork(const std::string& provider, const std::string& userId);
    std::string NewAccount(CloudAccount account);
    std::string NewGuest(const std::string& guid);
    bool SignatureValid(const std::map<std::string, std::string>& fields) const;

    HttpTestServer m_Server;
    mutable std::mutex m_Mutex;
    std::map<std::string, std::string> m_Assets;
    std::map<std::string, std::string> m_Values;
    std::map<std::string, size_t> m_Counts;
    size_t m_Unauthorised = 0;
    bool m_RefuseLogins = false;
    std::atomic<int> m_LoginDelayMilliseconds{0};
    std::string m_Token = "stand-in-token-7f3a";
    std::string m_ClientId = "test-client";
    std::string m_ClientSecret = "test-secret";
    int m_TokenLifetime = 3600;
    std::string m_TimeKey = "stand-in-time-key";
    int64_t m_TimeOffset = 0;
    // Token -> expiry (seconds of the wall clock, 0: none); erased when expired by the test.
    std::map<std::string, int64_t> m_LiveTokens;
    std::vector<std::string> m_Issued;
    std::map<std::string, CloudEndpointSwitch> m_Switches;
    std::map<std::string, std::string> m_Answers;
    std::vector<std::map<std::string, std::string>> m_AccessRequests;
    size_t m_RejectedSignatures = 0;

    std::map<std::string, CloudAccount> m_Accounts;
    std::map<std::string, std::string> m_AccountTokens; // access token -> account id
    std::map<std::string, std::string> m_RefreshTokens; // refresh token -> account id
    std::map<std::string, std::string> m_SocialTokens;  // "provider:token" -> network user id
    std::map<std::string, std::string> m_AvatarFiles;   // name -> bytes
    std::map<std::string, std::string> m_AvatarServed;  // name -> bytes sent instead
    std::map<std::string, int> m_AvatarStatus;          // name -> status sent with them
    std::map<std::string, std::vector<std::map<std::string, std::string>>> m_Bodies;
    std::vector<std::string> m_TestDevices;
    std::vector<std::string> m_UploadedLogs;
    std::string m_Config = "{}";

    std::map<std::string, std::string> m_Catalogs; // provider -> products array text
    bool m_VySendUpdate = false;
    std::function<bool(const std::vector<uint8_t>&)> m_ReceiptVerifier;
    CloudBrokerScript m_BrokerScript;
    float m_AvailableLimit = 300.0f;
    std::map<std::string, std::vector<CloudVoucher>> m_Wallets;
    std::map<std::string, std::map<std::string, float>> m_Balances;
    // Receipt data text -> (receipt id, voucher id) of the purchase it delivered.
    std::map<std::string, std::pair<std::string, std::string>> m_Receipts;
    std::vector<std::string> m_Consumed;
    std::string m_WalletAnswer;
    struct CodeEntry
    {
        std::string productId;
        std::string result;
        bool redeemed = false;
    };
    std::map<std::string, CodeEntry> m_Codes;
    struct RuleEntry
    {
        std::string productId;
        int limit = 1;
        int nextAvailable = 0;
        int delivered = 0;
    };
    std::map<std::string, RuleEntry> m_Rules;
    std::map<std::string, std::map<std::string, CloudState>> m_States;
    std::vector<std::map<std::string, std::string>> m_StorageWrites;
    std::map<std::string, CloudAssetFile> m_AssetFiles;
    std::vector<std::string> m_FailedAssets;
    std::map<std::string, size_t> m_AssetDownloads;
    size_t m_AcceptedReceipts = 0;
    size_t m_NextId = 1;
    std::vector<ServiceHandler> m_ServiceHandlers;
};
