// The wallet against the stand-in: answers applied part by part up to a bad part, the pending-consume
// record, consumptions sent again every 30 s until decided, and nothing reaching the caller
// once the wallet is gone.

#include "source/talmor/storage/Wallet.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <gtest/gtest.h>

namespace
{

class WalletTest : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        // The base class comes first: the service and the identity used below are its members.
        IdentityStandInTest::SetUp();
        CloudAccount me;
        me.nickName = "Spender";
        accountId = service->AddAccount(me);
        // The stored token decides which account the next login signs in, so it has to be in place
        // before login is called.
        StoreRefreshToken(accountId);
        identity->login(0, Success(), Failure());
        // Login finishes later, while events are pumped. If it never does, the ASSERT leaves SetUp
        // before a wallet is made.
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        wallet = std::make_unique<bml::Wallet>(identity.get(), "iOSStore");
    }
    void TearDown() override
    {
        // The wallet was given a bare pointer to the identity, so it goes before the base class
        // tears its own members down.
        wallet.reset();
        IdentityStandInTest::TearDown();
    }
    // Runs one fetch to its end and returns it as text: "ok", or the code and message such as "-4
    // Response JSON parsing failed: ...". An empty outcome means that no callback has run yet.
    std::string Fetch()
    {
        std::string outcome;
        wallet->fetch(
            [&](const std::vector<bml::PaymentBalance>& balances, const std::vector<bml::PaymentVoucher>& vouchers) {
                outcome = "ok";
                fetchedBalances = balances;
                fetchedVouchers = vouchers;
            },
                      [&](int code, const std::string& message) { outcome = std::to_string(code) + " " + message; });
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(PumpUntil([&] { return !outcome.empty(); }));
        return outcome;
    }

    // The service's id for the signed-in account; the tests use it to put vouchers and balances on
    // the service side.
    std::string accountId;
    std::unique_ptr<bml::Wallet> wallet;
    // What the last successful fetch handed its callback.
    std::vector<bml::PaymentBalance> fetchedBalances;
    std::vector<bml::PaymentVoucher> fetchedVouchers;
};

TEST_F(WalletTest, AnAnswerIsAppliedPartByPartUpToABadPart)
{
    // 300 is the limit before any fetch, and a later check relies on it still being there.
    EXPECT_EQ(wallet->getAvailableLimit(), 300.0f);
    service->AddVoucher(accountId, CloudVoucher{"v-1", "coins", true, "purchase", ""});
    service->SetBalance(accountId, "gold", 7.0f);
    ASSERT_EQ(Fetch(), "ok");
    ASSERT_EQ(wallet->getVouchers().size(), 1u);
    ASSERT_EQ(service->RequestsFor("/wallet/3.0/state").size(), 1u);
    // The provider given to the wallet's constructor travels in the query.
    EXPECT_EQ(service->RequestsFor("/wallet/3.0/state")[0].target, "/wallet/3.0/state?provider=iOSStore");

    // A voucher without its product: the old vouchers stay, and nothing after them is read.
    service->SetWalletAnswer(R"({"vouchers":[{"id":"v-3","productId":"p","consumable":true},
        {"id":"v-4","consumable":true}],"balances":[]})");
    // "v-3" is complete, yet it is not taken: the voucher list is replaced as a whole or not at
    // all. Only the start of the message is compared, since the parser's own text follows.
    std::string outcome = Fetch();
    EXPECT_EQ(outcome.rfind("-4 Response JSON parsing failed: ", 0), 0u) << outcome;
    ASSERT_EQ(wallet->getVouchers().size(), 1u);
    EXPECT_EQ(wallet->getVouchers()[0].getId(), "v-1");
    EXPECT_EQ(wallet->getBalances().size(), 1u);

    // Good vouchers, then a balance without its currency: the vouchers are taken, the
    // balances and the limit (read after them) stay.
    service->SetWalletAnswer(R"({"vouchers":[],"availableLimit":5,"balances":[{"amount":1}]})");
    // The parts are read as vouchers, balances, limit. The bad balance stops the reading, so the
    // empty voucher list is applied while the limit of 5 is never reached and 300 stays.
    outcome = Fetch();
    EXPECT_EQ(outcome.rfind("-4 Response JSON parsing failed: ", 0), 0u) << outcome;
    EXPECT_TRUE(wallet->getVouchers().empty());
    EXPECT_EQ(wallet->getAvailableLimit(), 300.0f);
    ASSERT_EQ(wallet->getBalances().size(), 1u);
    EXPECT_EQ(wallet->getBalances()[0].getAmount(), 7.0f);

    // A voucher element without an id is skipped; "amount" and "balance" both count. Client
    // data only from an object; an unknown or missing source type is "other".
    service->SetWalletAnswer(R"({"vouchers":[{"productId":"x","consumable":true},
        {"id":"v-2","productId":"gems","consumable":false,"sourceType":"Codes","clientData":{"a":"x","b":2}},
        {"id":"v-5","productId":"p","consumable":true,"clientData":"text","sourceType":"Reward","sourceId":"r-1"},
        {"id":"v-6","productId":"p","consumable":true,"sourceType":"gift"},{"id":"v-7","productId":"p","consumable":true}],
        "balances":[{"currency":"gold","balance":3,"amount":9},{"currency":"gems"}],"availableLimit":12.5})");
    ASSERT_EQ(Fetch(), "ok");
    const std::vector<bml::PaymentVoucher> vouchers = wallet->getVouchers();
    // Five elements came in and the one without an id is dropped, which leaves v-2, v-5, v-6 and
    // v-7 in the order of the answer. A missing id is skipped, while a missing product, as above,
    // fails the fetch.
    ASSERT_EQ(vouchers.size(), 4u);
    EXPECT_EQ(vouchers[0].getSourceType(), bml::PaymentVoucher::SOURCE_CODES);
    // The map holds text only, so the number 2 becomes "2"; the JSON text beside it keeps the
    // number.
    EXPECT_EQ(vouchers[0].getClientData().at("b"), "2");
    EXPECT_EQ(vouchers[0].getClientDataJson(), R"({"a":"x","b":2})");
    EXPECT_EQ(vouchers[1].getSourceType(), bml::PaymentVoucher::SOURCE_REWARD);
    EXPECT_EQ(vouchers[1].getSourceId(), "r-1");
    // "clientData" was the string "text" and not an object, so it is dropped without failing the
    // voucher.
    EXPECT_TRUE(vouchers[1].getClientDataJson().empty());
    EXPECT_TRUE(vouchers[1].getClientData().empty());
    EXPECT_EQ(vouchers[2].getSourceType(), bml::PaymentVoucher::SOURCE_OTHER);
    EXPECT_EQ(vouchers[3].getSourceType(), bml::PaymentVoucher::SOURCE_OTHER);
    // 7 is outside the named source types; turning it into text still gives a usable name.
    EXPECT_EQ(bml::PaymentVoucher::sourceTypeToString(static_cast<bml::PaymentVoucher::SourceType>(7)), "other");
    // "gems" has neither "balance" nor "amount" and is left out. "gold" has both, and "balance"
    // wins: 3, not 9.
    ASSERT_EQ(wallet->getBalances().size(), 1u);
    EXPECT_EQ(wallet->getBalances()[0].getAmount(), 3.0f);
    EXPECT_EQ(wallet->getAvailableLimit(), 12.5f);
    // The callback gets the lists just applied.
    ASSERT_EQ(fetchedVouchers.size(), 4u);
    EXPECT_EQ(fetchedVouchers[0].getId(), "v-2");
    EXPECT_EQ(fetchedVouchers[3].getId(), "v-7");
    ASSERT_EQ(fetchedBalances.size(), 1u);
    EXPECT_EQ(fetchedBalances[0].getCurrency(), "gold");
    EXPECT_EQ(fetchedBalances[0].getAmount(), 3.0f);

    // Parts the answer leaves out, or gives in another type, keep what they held.
    service->SetWalletAnswer(R"({"balances":{},"availableLimit":"7"})");
    // An object for "balances" and a string for the limit do not fail the fetch; they count as
    // left out, like the missing vouchers.
    ASSERT_EQ(Fetch(), "ok");
    EXPECT_EQ(wallet->getVouchers().size(), 4u);
    ASSERT_EQ(wallet->getBalances().size(), 1u);
    EXPECT_EQ(wallet->getBalances()[0].getCurrency(), "gold");
    EXPECT_EQ(wallet->getAvailableLimit(), 12.5f);
    // An empty array is a value and clears its list, unlike a part that is missing.
    service->SetWalletAnswer(R"({"vouchers":[],"balances":[]})");
    ASSERT_EQ(Fetch(), "ok");
    EXPECT_TRUE(wallet->getVouchers().empty());
    EXPECT_TRUE(wallet->getBalances().empty());
}

TEST_F(WalletTest, ThePendingRecordKeepsEachIdOnceAndHidesItsVouchers)
{
    // These calls are static and the record lives in the registry, so it belongs to no single
    // wallet object.
    bml::Wallet::addPendingConsume("v-1");
    bml::Wallet::addPendingConsume("v-1");
    bml::Wallet::addPendingConsume("v-3");
    bml::Wallet::removePendingConsume("absent");
    // The second "v-1" adds nothing, removing an unknown id changes nothing, and the ids keep the
    // order in which they were added.
    EXPECT_EQ(bml::Wallet::getPendingConsumes(), (std::vector<std::string>{"v-1", "v-3"}));
    service->AddVoucher(accountId, CloudVoucher{"v-1", "coins", true, "purchase", ""});
    service->AddVoucher(accountId, CloudVoucher{"v-2", "coins", true, "purchase", ""});
    ASSERT_EQ(Fetch(), "ok");
    ASSERT_EQ(wallet->getVouchers().size(), 1u);
    // The service holds both vouchers; the wallet hides "v-1" because its id is in the record.
    EXPECT_EQ(wallet->getVouchers()[0].getId(), "v-2");
    {
        util::RegistryAccessor accessor;
        // With version 2 the record is not understood, so it reads as having no ids.
        util::RegistryAccessor::getRoot()["com.talmor.wallet"]["recovery"]["version"] = 2;
    }
    EXPECT_TRUE(bml::Wallet::getPendingConsumes().empty());
    // Nothing to remove from a record it cannot read: the record is left as it is.
    bml::Wallet::removePendingConsume("v-1");
    {
        util::RegistryAccessor accessor;
        EXPECT_EQ(util::RegistryAccessor::getRoot()["com.talmor.wallet"]["recovery"].getInt("version"), 2);
    }
    // Adding, unlike removing, starts a new record in place of the unreadable one: the list below
    // begins at "v-9", without the earlier "v-1" and "v-3".
    bml::Wallet::addPendingConsume("v-9");
    bml::Wallet::addPendingConsume("v-4");
    bml::Wallet::addPendingConsume("v-5");
    EXPECT_EQ(bml::Wallet::getPendingConsumes(), (std::vector<std::string>{"v-9", "v-4", "v-5"}));
    bml::Wallet::removePendingConsume("v-4");
    EXPECT_EQ(bml::Wallet::getPendingConsumes(), (std::vector<std::string>{"v-9", "v-5"}));
}

TEST_F(WalletTest, AMoveBringsTheSourcesVouchersAndAFailureNamesTheSourceByItsToken)
{
    CloudAccount other;
    other.nickName = "Giver";
    const std::string otherId = service->AddAccount(other);
    service->AddVoucher(otherId, CloudVoucher{"v-8", "album", false, "purchase", ""});
    service->AddVoucher(otherId, CloudVoucher{"v-9", "coins", true, "reward", ""});
    // Stored before the second identity logs in, so that this one signs in as the giver and not as
    // the spender.
    StoreRefreshToken(otherId);
    std::unique_ptr<bml::Identity> source = MakeIdentity();
    source->login(0, Success(), Failure());
    // The fixture's own login left the first outcome, so the second one belongs to this login.
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 2; }));
    ASSERT_EQ(outcomes[1], "ok");
    // Kept for two comparisons: the token must appear in the request body, and a failed move must
    // hand it back as its text.
    const std::string token = source->getIdentityBase()->getAccessToken();
    ASSERT_FALSE(token.empty());
    // Marked pending before the move, so that "v-8" arrives on the service but stays hidden in the
    // wallet.
    bml::Wallet::addPendingConsume("v-8");

    std::vector<std::string> heard;
    const auto moved = [&](bml::Identity* from, const std::string& provider)
    { heard.push_back(std::string(from == source.get() ? "source " : "other ") + provider); };
    // The token differs from run to run, so a text equal to it is written as "token" to give a
    // fixed expectation.
    const auto failed = [&](int code, const std::string& text)
    { heard.push_back(std::to_string(code) + (text == token ? " token" : " " + text)); };
    wallet->move(source.get(), moved, failed);
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, (std::vector<std::string>{"source iOSStore"}));
    ASSERT_EQ(service->RequestsFor("/wallet/3.0/move").size(), 1u);
    const std::vector<uint8_t> sent = service->RequestsFor("/wallet/3.0/move")[0].body;
    EXPECT_EQ(std::string(sent.begin(), sent.end()),
              R"({"provider":"iOSStore","sourceAccountToken":")" + token + R"("})");
    // The moved wallet is this one's now, less the voucher whose consumption is pending.
    ASSERT_EQ(wallet->getVouchers().size(), 1u);
    EXPECT_EQ(wallet->getVouchers()[0].getId(), "v-9");
    // Both vouchers reached the account; the hiding of "v-8" is done by the wallet alone.
    EXPECT_EQ(service->Vouchers(accountId).size(), 2u);

    heard.clear();
    service->SetSwitch("/wallet/3.0/move", CloudEndpointSwitch{.status = 403});
    wallet->move(source.get(), moved, failed);
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, (std::vector<std::string>{"403 token"}));
    // Not sent again.
    lang::event::process(30.0f);
    PumpFor(100);
    // One request from the move that worked and one from the refused move.
    EXPECT_EQ(RequestsTo("/wallet/3.0/move"), 2u);
    source.reset();
}

TEST_F(WalletTest, AConsumeWithoutDecisionIsSentAgainEveryThirtySecondsUntilDecided)
{
    service->AddVoucher(accountId, CloudVoucher{"v-1", "coins", true, "purchase", ""});
    // Left in the wallet: one whose own consumption is pending, and one that is not.
    service->AddVoucher(accountId, CloudVoucher{"v-3", "coins", true, "purchase", ""});
    service->AddVoucher(accountId, CloudVoucher{"v-4", "album", false, "purchase", ""});
    bml::Wallet::addPendingConsume("v-3");
    service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{.status = 503});
    // Hides the fixture's list of the same name. That one already holds the login's outcome, so
    // waiting for it to be non-empty would end at once.
    std::vector<std::string> outcomes;
    wallet->consume("v-1",
                    [&](const std::string& id, const std::vector<bml::PaymentVoucher>& vouchers)
                    {
                        std::string text = "ok " + id;
                        for (const bml::PaymentVoucher& voucher : vouchers)
                            text += " " + voucher.getId();
                        outcomes.push_back(text);
                    },
                    [&](int code, const std::string& id) { outcomes.push_back(std::to_string(code) + " " + id); });
    // The first try leaves without the event clock being moved.
    ASSERT_TRUE(PumpUntil([&] { return RequestsTo("/wallet/3.0/consume") == 1; }));
    PumpFor(200);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(RequestsTo("/wallet/3.0/consume"), 1u) << "not before 30 s";
    // The passes wait for the second and the third request in all: 2 + 0, then 2 + 1.
    for (int i = 0; i < 2; ++i)
    {
        lang::event::process(30.0f);
        ASSERT_TRUE(PumpUntil([&] { return RequestsTo("/wallet/3.0/consume") == 2u + i; }));
        // Gives the 503 time to arrive before the clock moves on, so that each step of 30 s meets
        // one try.
        PumpFor(100);
    }
    EXPECT_TRUE(outcomes.empty());
    // The next try gets through.
    service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{});
    lang::event::process(30.0f);
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    // The answer's wallet, less the pending voucher, is applied and handed over.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok v-1 v-4"}));
    // "v-1" is used up; "v-3" and "v-4" remain on the service, though the wallet shows only "v-4".
    EXPECT_EQ(service->Vouchers(accountId).size(), 2u);
    ASSERT_EQ(wallet->getVouchers().size(), 1u);
    EXPECT_EQ(wallet->getVouchers()[0].getId(), "v-4");
    // All four tries carry the same body: the id and the provider do not change between them.
    for (const HttpTestRequest& request : service->RequestsFor("/wallet/3.0/consume"))
        EXPECT_EQ(std::string(request.body.begin(), request.body.end()), R"({"id":"v-1","provider":"iOSStore"})");

    // A decided refusal is reported at once and not sent again.
    service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{.status = 404});
    outcomes.clear();
    // The success callback may be empty. The refusal hands over the voucher's id as its text,
    // where fetch gives a message.
    wallet->consume("v-1", {}, [&](int code, const std::string& id) { outcomes.push_back(std::to_string(code) + " " + id); });
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"404 v-1"}));
    lang::event::process(30.0f);
    PumpFor(100);
    // Four tries of the first consumption and one of the refused one; the 30 s just passed added
    // none.
    EXPECT_EQ(RequestsTo("/wallet/3.0/consume"), 5u);

    // 406 is the last decided refusal; 407 and an unreadable answer are sent again.
    struct Case
    {
        // What the consume endpoint gives back for both the first try and a possible second one.
        CloudEndpointSwitch answer;
        bool decided;
    };
    const Case cases[] = {{{.status = 406}, true}, {{.status = 407}, false}, {{.badJson = true}, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer.status);
        // A new wallet for each case drops the retry the last one left waiting. Otherwise the
        // retry after 407 would be sent during the unreadable-answer case and spoil its count.
        wallet = std::make_unique<bml::Wallet>(identity.get(), "iOSStore");
        service->SetSwitch("/wallet/3.0/consume", c.answer);
        outcomes.clear();
        // Requests add up over the whole test, so each case counts from here.
        const size_t sent = RequestsTo("/wallet/3.0/consume");
        wallet->consume("v-2", {}, [&](int code, const std::string& id) { outcomes.push_back(std::to_string(code) + " " + id); });
        ASSERT_TRUE(PumpUntil([&] { return RequestsTo("/wallet/3.0/consume") == sent + 1; }));
        PumpFor(100);
        lang::event::process(30.0f);
        PumpFor(200);
        // A try that will be repeated reports nothing to the caller, not even its failure.
        EXPECT_EQ(outcomes, c.decided ? std::vector<std::string>{"406 v-2"} : std::vector<std::string>());
        // A decided answer leaves the one request; an undecided one adds a second after 30 s.
        EXPECT_EQ(RequestsTo("/wallet/3.0/consume"), sent + (c.decided ? 1 : 2));
    }
}

TEST_F(WalletTest, NothingReachesTheCallerOnceTheWalletIsGone)
{
    service->AddVoucher(accountId, CloudVoucher{"v-1", "coins", true, "purchase", ""});
    std::vector<std::string> outcomes;
    const auto heard = [&outcomes](const std::string& what) { outcomes.push_back(what); };

    // A fetch still waiting for its answer when the wallet goes.
    service->SetSwitch("/wallet/3.0/state", CloudEndpointSwitch{.delayMilliseconds = 300});
    wallet->fetch([&](const auto&, const auto&) { heard("fetched"); }, [&](int, const std::string&) { heard("failed"); });
    ASSERT_TRUE(PumpUntil([&] { return RequestsTo("/wallet/3.0/state") == 1; }));
    wallet.reset();
    // 700 ms is longer than the 300 ms delay, so the answer has time to arrive with no wallet to
    // take it.
    PumpFor(700);
    EXPECT_TRUE(outcomes.empty());

    // A consume whose try is due after the wallet went is not sent.
    wallet = std::make_unique<bml::Wallet>(identity.get(), "iOSStore");
    // 500 is no decision, so the wallet plans another try.
    service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{.status = 500});
    wallet->consume("v-1", [&](const std::string&, const auto&) { heard("consumed"); },
                    [&](int, const std::string&) { heard("refused"); });
    ASSERT_TRUE(PumpUntil([&] { return RequestsTo("/wallet/3.0/consume") == 1; }));
    // Lets the 500 come in first, so that the wallet goes while it waits for its next try and not
    // during a request.
    PumpFor(200);
    wallet.reset();
    // The endpoint works again, so a try sent by mistake would use up the voucher and show in the
    // checks below.
    service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{});
    lang::event::process(30.0f);
    PumpFor(200);
    EXPECT_EQ(RequestsTo("/wallet/3.0/consume"), 1u);
    EXPECT_TRUE(outcomes.empty());
    // The voucher is still there: the first try was refused and no second one was made.
    EXPECT_EQ(service->Vouchers(accountId).size(), 1u);
}

} // namespace
