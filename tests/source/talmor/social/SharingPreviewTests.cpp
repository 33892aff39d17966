// The sharing dialog's preview image against a local server: the bytes become the view's
// image and its border goes; a failed download leaves the empty, bordered frame.

#include "platform/foundation/SyncRequest.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/social/SharingView.h"
#include "source/talmor/social/SharingViewLayout.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

TEST(SharingPreview, BecomesTheImageOnceItsBytesAreIn)
{
    const TestCertificates& certificates = GetTestCertificates();
    Foundation::SetSyncTrustedAuthorities(certificates.caFile);
    const HttpTestServer::Tls tls{certificates.serverCertFile, certificates.serverKeyFile};
    HttpTestServer server(&tls);
    // A PNG's signature and header: 48 by 32 pixels.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x30\0\0\0\x20\x08\x06\0\0\0", 29);
    server.Route("/preview.png", [&](const HttpTestRequest&, HttpTestResponse& response)
                 { response.body.assign(png.begin(), png.end()); });
    bml::SocialImageView loaded(bml::SharingViewLayout::imageViewFrame());
    bml::SocialImageView failed(bml::SharingViewLayout::imageViewFrame());
    EXPECT_FALSE(loaded.imageData().has_value());
    loaded.setImageURL(server.Url("/preview.png"));
    failed.setImageURL(server.Url("/missing.png"));
    EXPECT_TRUE(loaded.imageData().has_value()) << "bytes are gathered while the download runs";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((loaded.imageData() || failed.imageData()) && std::chrono::steady_clock::now() < end)
    {
        bml::Cloud::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(loaded.GetImage(), nullptr);
    EXPECT_EQ(loaded.GetImage()->GetPixelWidth(), 48);
    EXPECT_EQ(loaded.GetImage()->GetPixelHeight(), 32);
    EXPECT_EQ(loaded.GetBorder().width, 0.0F);
    EXPECT_FALSE(loaded.imageData().has_value());
    EXPECT_EQ(failed.GetImage(), nullptr) << "a failed preview keeps its empty frame";
    EXPECT_EQ(failed.GetBorder().width, 2.0F);
    EXPECT_FALSE(failed.imageData().has_value());
    Foundation::SetSyncTrustedAuthorities("");
}

} // namespace
