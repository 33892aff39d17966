// The sharing dialog's preview image through the URL loading system: the bytes become the
// view's image and its border goes; a failed download leaves the empty, bordered frame; a
// URL handler (a cache) may answer the request, which asks for cached data when there is
// some.

#include "platform/foundation/URLProtocol.h"
#include "platform/foundation/URLSettings.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/RunLoop.h"
#include "source/talmor/social/SharingView.h"
#include "source/talmor/social/SharingViewLayout.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

// A PNG's signature and header: 48 by 32 pixels.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x30\0\0\0\x20\x08\x06\0\0\0", 29);

// Answers the requests it takes with the PNG, as a cache would.
class CachedPreview : public Foundation::URLProtocol
{
public:
    using URLProtocol::URLProtocol;
    // Delivers the whole answer before returning, in the order a client expects: response first,
    // then data, then the finish.
    void StartLoading() override
    {
        Foundation::URLResponse response;
        response.isHTTP = true;
        response.statusCode = 200;
        response.url = GetRequest().url;
        GetClient().DidReceiveResponse(response, Foundation::URLCacheStoragePolicy::kNotAllowed);
        // The size is passed explicitly because the bytes contain zeros: all 29 go out, where a C
        // string length would stop after the first 8.
        GetClient().DidLoadData(reinterpret_cast<const uint8_t*>(kPng.data()), kPng.size());
        GetClient().DidFinishLoading();
    }
    // Nothing is left to cancel, since StartLoading has already delivered everything by the time
    // it returns.
    void StopLoading() override {}
};

class SharingPreview : public testing::Test
{
protected:
    // A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
        app = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(app, nullptr);
        // Lets the client accept the certificate that the local HTTPS server presents. The
        // settings are shared beyond this fixture, so TearDown resets them.
        Foundation::GetURLSettings().extraCAFile = GetTestCertificates().caFile;
    }
    void TearDown() override
    {
        // Runs after both tests, though only one registers the handler. Doing it here removes the
        // handler even when an assertion ends the test early; its lambda refers to a local vector
        // that is gone by now.
        Foundation::UnregisterURLProtocolClass("CachedPreview");
        Foundation::GetURLSettings() = {};
        UIKit::Application::Destroy();
    }
    // Turns the main loop until loading() is false or 30 seconds have passed. A timeout is not
    // reported here, so callers must check the result afterwards.
    void RunWhile(const std::function<bool()>& loading)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (loading() && std::chrono::steady_clock::now() < end)
            app->GetMainRunLoop().RunOnce(true);
    }
    // A null image ends only this helper, before the dereferences below; the calling test carries
    // on.
    static void ExpectShown(const bml::SocialImageView& view)
    {
        ASSERT_NE(view.GetImage(), nullptr);
        EXPECT_EQ(view.GetImage()->GetPixelWidth(), 48);
        EXPECT_EQ(view.GetImage()->GetPixelHeight(), 32);
        EXPECT_EQ(view.GetBorder().width, 0.0F);
        EXPECT_FALSE(view.imageData().has_value());
    }

    UIKit::Application* app = nullptr;
};

TEST_F(SharingPreview, BecomesTheImageOnceItsBytesAreInAndAFailureKeepsTheFrame)
{
    const TestCertificates& certificates = GetTestCertificates();
    // Declared before the server, which is given its address, so it is destroyed after it.
    const HttpTestServer::Tls tls{certificates.serverCertFile, certificates.serverKeyFile};
    HttpTestServer server(&tls);
    server.Route("/preview.png", [&](const HttpTestRequest&, HttpTestResponse& response)
                 { response.body.assign(kPng.begin(), kPng.end()); });
    bml::SocialImageView loaded(bml::SharingViewLayout::imageViewFrame());
    bml::SocialImageView failed(bml::SharingViewLayout::imageViewFrame());
    EXPECT_FALSE(loaded.imageData().has_value());
    loaded.setImageURL(server.Url("/preview.png"));
    // Nothing listens on port 1.
    failed.setImageURL("https://127.0.0.1:1/preview.png");
    // Checked before the loop has run: an engaged optional means a download is in progress, even
    // with no bytes yet.
    EXPECT_TRUE(loaded.imageData().has_value()) << "bytes are gathered while the download runs";
    // Waits for both views, as the loop goes on while either still holds a buffer.
    RunWhile([&] { return loaded.imageData() || failed.imageData(); });
    ExpectShown(loaded);
    EXPECT_EQ(failed.GetImage(), nullptr) << "a failed preview keeps its empty frame";
    EXPECT_EQ(failed.GetBorder().width, 2.0F);
    EXPECT_FALSE(failed.imageData().has_value());
}

TEST_F(SharingPreview, ACacheOfTheLoadingSystemMayAnswer)
{
    std::vector<Foundation::URLRequest> asked;
    Foundation::RegisterURLProtocolClass(
        "CachedPreview",
        Foundation::URLProtocolClass{
            [&](const Foundation::URLRequest& request)
            {
                // Claims every request, so the made-up host is never looked up.
                asked.push_back(request);
                return true;
            },
            {},
            [](const Foundation::URLRequest& request, Foundation::URLProtocolClient& client, UIKit::RunLoop& loop)
            { return std::unique_ptr<Foundation::URLProtocol>(new CachedPreview(request, client, loop)); }});
    bml::SocialImageView view(bml::SharingViewLayout::imageViewFrame());
    view.setImageURL("https://offline.example/preview.png");
    RunWhile([&] { return view.imageData().has_value(); });
    ExpectShown(view);
    // Must be fatal, because asked[0] on an empty vector is undefined behaviour.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].url, "https://offline.example/preview.png");
    EXPECT_EQ(asked[0].cachePolicy, 2) << "cached data when there is some, else load";
    EXPECT_EQ(asked[0].timeoutSeconds, 10.0);
}

} // namespace
