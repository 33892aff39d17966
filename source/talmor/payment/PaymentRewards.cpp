// Codes and reward rules of the payment service: one request per call on a detached thread.

#include "source/talmor/payment/Payment.h"

#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/payment/detail/PaymentImpl.h"

namespace bml
{

namespace
{

constexpr const char* kUnparsable = "Can't parse JSON response from server";

// What a request thread needs from the service; the service may go while it runs.
struct RewardsCall
{
    lang::Ptr<IdentityBase> identity;
    Payment::Impl* owner;
    std::shared_ptr<bool> alive;

    void post(const std::function<void()>& call) const
    {
        std::shared_ptr<bool> live = alive;
        postCallback(owner, [live, call] {
            if (*live)
                call();
        });
    }
    util::JSON send(const char* service, const char* path, const std::vector<std::pair<std::string, std::string>>& query,
                    const Body* body) const
    {
        ServiceRequest request(service, "1.0", path);
        for (const auto& parameter : query)
            request.addParameter(parameter);
        HttpCloudClient client;
        net::HttpResponse response;
        if (body != nullptr)
        {
            request.setBody(*body);
            response = client.post(identity.get(), request, 0, 0);
        }
        else
            response = client.get(identity.get(), request, 0);
        util::JSON answer;
        answer.parse(response.body);
        return answer;
    }
};

int codesResult(const util::JSON& answer)
{
    static const std::pair<const char*, int> table[] = {
        {"OK", 0},
        {"CODE_NOT_FOUND", -31},
        {"CODE_EXPIRED", -32},
        {"MAX_REDEEMS_EXCEEDED", -33},
        {"MAX_ACCOUNTS_EXCEEDED", -34},
        {"CODE_NOT_YET_VALID", -35},
        {"RATE_LIMIT_EXCEEDED", -36},
        {"PRODUCT_NOT_FOUND", -37},
    };
    if (!answer.hasString("result"))
        return -30;
    for (const auto& [text, code] : table)
    {
        if (answer.getString("result") == text)
            return code;
    }
    return -30;
}

int rewardResult(const std::string& result, bool gift)
{
    if (result == "OK")
        return 0;
    if (result == "RULE_NOT_FOUND")
        return -43;
    if (result == "LIMIT_EXCEEDED")
        return -42;
    if (gift && result == "PRODUCT_NOT_FOUND")
        return -41;
    return -40;
}

// A "voucher" object must name its id: one without a String "id" fails the reading.
std::string voucherIdOf(const util::JSON& answer)
{
    if (answer.hasObject("voucher"))
        return answer.get("voucher").getString("id");
    return "";
}

// The answer's "result"; the unparsable message when it has none.
std::string requireResult(const util::JSON& answer)
{
    if (!answer.hasString("result"))
        throw Exception(kUnparsable, -2);
    return answer.getString("result");
}

template <class Job> int startRequest(Job job, int failure)
{
    try
    {
        lang::Thread thread(lang::Functor(std::move(job)), false);
    }
    catch (const std::exception&)
    {
        return failure;
    }
    return 0;
}

} // namespace

namespace
{

// -19, -4 or 0 for the checks every operation shares.
int rewardsReady(const Payment::Impl& d, bool needsWallet)
{
    const bool cloud = d.identity != nullptr && (d.flags & Payment::FLAG_CLOUD_PURCHASES) != 0;
    if (needsWallet)
    {
        if (!cloud)
            return -19;
        return !d.wallet || !d.initialized ? -4 : 0;
    }
    if (!d.paymentProvider || !d.initialized)
        return -4;
    return cloud ? 0 : -19;
}

RewardsCall callFor(Payment::Impl& d) { return RewardsCall{d.identity->getIdentityBase(), &d, d.alive}; }

} // namespace

int Payment::verifyRewardCode(const std::string& code, const CodeVerified& onSuccess, const ErrorCallback& onError)
{
    if (const int refused = rewardsReady(*m_Impl, false))
        return refused;
    if (!onSuccess || !onError)
        return -16;
    const RewardsCall call = callFor(*m_Impl);
    return startRequest(
        [call, code, onSuccess, onError] {
            try
            {
                const util::JSON answer = call.send("codes", "verify", {{"code", code}}, nullptr);
                const int result = codesResult(answer);
                if (result != 0)
                {
                    call.post([onError, result] { onError(result, "Can't verify reward code"); });
                    return;
                }
                const std::string productId = answer.getString("productId");
                call.post([onSuccess, productId] { onSuccess(productId); });
            }
            catch (const std::exception&)
            {
                call.post([onError] { onError(-30, kUnparsable); });
            }
        },
        -101);
}

int Payment::redeem(const std::string& code, const CodeRedeemed& onSuccess, const ErrorCallback& onError)
{
    if (const int refused = rewardsReady(*m_Impl, true))
        return refused;
    if (!onSuccess || !onError)
        return -16;
    const RewardsCall call = callFor(*m_Impl);
    return startRequest(
        [call, code, onSuccess, onError] {
            try
            {
                NameValueList fields;
                fields.emplace_back("code", code);
                const FormDataBody body(fields);
                const util::JSON answer = call.send("codes", "redeem", {}, &body);
                const int result = codesResult(answer);
                const std::string voucherId = voucherIdOf(answer);
                if (result != 0)
                    call.post([onError, result, code] { onError(result, code); });
                else
                    call.post([onSuccess, code, voucherId] { onSuccess(code, voucherId); });
            }
            catch (const std::exception&)
            {
                call.post([onError, code] { onError(-30, code); });
            }
        },
        -101);
}

int Payment::verifyRewardRule(const std::string& ruleId, const RuleVerified& onSuccess, const ErrorCallback& onError)
{
    if (const int refused = rewardsReady(*m_Impl, false))
        return refused;
    if (!onSuccess || !onError)
        return -16;
    const RewardsCall call = callFor(*m_Impl);
    return startRequest(
        [call, ruleId, onSuccess, onError] {
            try
            {
                const util::JSON answer = call.send("reward", "verify", {{"id", ruleId}}, nullptr);
                const std::string result = requireResult(answer);
                const std::string id = answer.hasString("id") ? answer.getString("id") : "";
                const int next = answer.hasNumber("nextAvailable") ? answer.getInt("nextAvailable") : -1;
                if (result == "OK" || (result == "LIMIT_EXCEEDED" && next >= 0))
                {
                    call.post([onSuccess, id, next] { onSuccess(id, next); });
                    return;
                }
                const int code = rewardResult(result, false);
                call.post([onError, code] { onError(code, "Can't verify reward Id"); });
            }
            catch (const std::exception& e)
            {
                const std::string message = e.what();
                call.post([onError, message] { onError(-40, message); });
            }
        },
        -101);
}

namespace
{

// report and deliver: the same shape, their own path, message and success value.
int startRuleRequest(const RewardsCall& call, const char* path, const std::string& ruleId, const char* failure,
                     bool voucher, const Payment::SuccessCallback& onSuccess, const Payment::ErrorCallback& onError)
{
    return startRequest(
        [call, path, ruleId, failure, voucher, onSuccess, onError] {
            try
            {
                util::JSON body;
                body["id"] = ruleId;
                const JsonBody json(body);
                const util::JSON answer = call.send("reward", path, {}, &json);
                const std::string result = requireResult(answer);
                // deliver reads the voucher whatever the result says; report answers with its id.
                const std::string voucherId = voucher ? voucherIdOf(answer) : "";
                if (result == "OK")
                {
                    const std::string value =
                        voucher ? voucherId : (answer.hasString("id") ? answer.getString("id") : "");
                    if (onSuccess)
                        call.post([onSuccess, value] { onSuccess(value); });
                    return;
                }
                const int code = rewardResult(result, false);
                const std::string message = failure;
                if (onError)
                    call.post([onError, code, message] { onError(code, message); });
            }
            catch (const std::exception& e)
            {
                const std::string message = e.what();
                if (onError)
                    call.post([onError, message] { onError(-40, message); });
            }
        },
        -101);
}

} // namespace

int Payment::reportRewardRule(const std::string& ruleId, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (const int refused = rewardsReady(*m_Impl, false))
        return refused;
    return startRuleRequest(callFor(*m_Impl), "report", ruleId, "Can't report reward rule ID", false, onSuccess, onError);
}

int Payment::deliverRewardRule(const std::string& ruleId, const SuccessCallback& onSuccess,
                               const ErrorCallback& onError)
{
    if (const int refused = rewardsReady(*m_Impl, false))
        return refused;
    return startRuleRequest(callFor(*m_Impl), "deliver", ruleId, "Can't deliver reward rule ID", true, onSuccess,
                            onError);
}

int Payment::sendToAnotherAccount(const std::string& ruleId, const std::string& targetAccountId,
                                  const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    const Impl& d = *m_Impl;
    if (d.identity == nullptr || (d.flags & FLAG_CLOUD_PURCHASES) == 0)
        return -19;
    if (!d.paymentProvider || !d.initialized)
        return -4;
    const RewardsCall call = callFor(*m_Impl);
    return startRequest(
        [call, ruleId, targetAccountId, onSuccess, onError] {
            try
            {
                util::JSON body;
                body["id"] = ruleId;
                body["targetAccountId"] = targetAccountId;
                const JsonBody json(body);
                const util::JSON answer = call.send("reward", "deliverGift", {}, &json);
                const std::string result = requireResult(answer);
                const std::string voucherId = voucherIdOf(answer);
                if (result == "OK")
                {
                    if (onSuccess)
                        call.post([onSuccess, voucherId] { onSuccess(voucherId); });
                    return;
                }
                const int code = rewardResult(result, true);
                if (onError)
                    call.post([onError, code, result] { onError(code, result); });
            }
            catch (const std::exception& e)
            {
                const std::string message = e.what();
                if (onError)
                    call.post([onError, message] { onError(-40, message); });
            }
        },
        -40);
}

} // namespace bml
