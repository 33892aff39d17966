// The operation queue and the asynchronous request over it: operations run in order on the
// queue's thread; a request's completion comes there with the response and body, or with
// the failure of a connection nothing answers.
#include "platform/foundation/OperationQueue.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Foundation::OperationQueue;

// The five operations share order and allOnQueue without a lock. That works because they run one
// after another on the queue's thread and the test reads both only once the wait has returned.
TEST(OperationQueueTest, OperationsRunInOrderOnTheQueuesThread)
{
    OperationQueue queue;
    std::vector<int> order;
    bool allOnQueue = true;
    // The index is captured by value, since the loop moves on before an operation has to run. The
    // rest is captured by reference and outlives the operations through the wait below.
    for (int i = 0; i < 5; ++i)
        queue.AddOperation([&, i] {
            order.push_back(i);
            allOnQueue = allOnQueue && queue.IsQueueThread();
        });
    queue.WaitUntilAllOperationsAreFinished();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), order);
    EXPECT_TRUE(allOnQueue);
    // The test's own thread must get the opposite answer, otherwise a check that said yes to
    // everyone would pass.
    EXPECT_FALSE(queue.IsQueueThread());
}

TEST(OperationQueueTest, AsynchronousRequestsCompleteOnTheQueueWithTheirAnswer)
{
    const TestCertificates& certificates = GetTestCertificates();
    Foundation::SetSyncTrustedAuthorities(certificates.caFile);
    HttpTestServer::Tls tls{certificates.serverCertFile, certificates.serverKeyFile};
    HttpTestServer server(&tls);
    server.Route("/page", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText("hello"); });

    struct Outcome
    {
        // No HTTP answer has status -1, so a completion that did not run shows up in the check for
        // 200.
        int status = -1;
        std::string data;
        Foundation::SyncFailure failure = Foundation::SyncFailure::None;
        bool onQueue = false;
    };
    OperationQueue queue;
    Outcome answered;
    Outcome refused;
    // Builds a completion that fills the given Outcome. It holds references to the queue and the
    // Outcome, so both have to live until the queue has finished.
    auto record = [&queue](Outcome& into) {
        return [&queue, &into](const Foundation::SyncResponse& response, const std::string& data,
                               const Foundation::SyncResult& result) {
            into = Outcome{response.status, data, result.failure, queue.IsQueueThread()};
        };
    };
    Foundation::CustomSendAsynchronousRequest(Foundation::SyncRequest{.url = server.Url("/page")}, queue,
                                              record(answered));
    // Nothing listens on the unused port, so the connection is refused before TLS or certificates
    // come into play.
    Foundation::CustomSendAsynchronousRequest(
        Foundation::SyncRequest{.url = "https://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/"}, queue,
        record(refused));
    // The authority is changed only after this wait, so both requests run with the test
    // certificate's authority in force.
    queue.WaitUntilAllOperationsAreFinished();
    Foundation::SetSyncTrustedAuthorities("");

    EXPECT_EQ(200, answered.status);
    EXPECT_EQ("hello", answered.data);
    EXPECT_EQ(Foundation::SyncFailure::None, answered.failure);
    EXPECT_TRUE(answered.onQueue);
    EXPECT_EQ(Foundation::SyncFailure::Connection, refused.failure);
    EXPECT_TRUE(refused.onQueue);
}
} // namespace
