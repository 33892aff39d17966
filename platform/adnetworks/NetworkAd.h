#pragma once
// One ad of an outside ad network, served by the stand-in ad network of ours: fetched over
// HTTPS from "<server>/<network>/ad" with the account, zone and kind, then presented and
// dismissed, reporting ready, shown, hidden, click, size changes and the expiry of a ready
// ad left unshown. With no server set
// every ad reports that none is available. The fetch runs on a thread of its own; every
// report reaches the main thread through lang::event processing. The viewer's taps and
// closes come from the host (tests drive them). Main thread only, except the fetch.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AdNetworks
{

// The stand-in network's base address ("https://host:port"); "" for none.
void SetServer(const std::string& baseUrl);
std::string GetServer();

enum class AdKind : int
{
    kBanner = 0,
    kInterstitial = 1,
    kVideo = 2,
};

class NetworkAd : public std::enable_shared_from_this<NetworkAd>
{
public:
    struct Callbacks
    {
        // Whether an ad can be presented, with the network's error text when not.
        std::function<void(bool, const std::string&)> loaded;
        std::function<void()> shown;
        // True when the viewer completed the ad.
        std::function<void(bool)> hidden;
        std::function<void()> clicked;
        std::function<void(int, int)> sizeChanged;
        // A ready ad withdrawn before it was shown: its answer's "expiresSeconds" passed.
        std::function<void()> expired;
    };

    static std::shared_ptr<NetworkAd> Make(const std::string& network, AdKind kind, const std::string& account,
                                           const std::string& zone);
    void SetCallbacks(const Callbacks& callbacks) { m_Callbacks = callbacks; }
    // A further request parameter (test devices, child-directed treatment, ...).
    void SetParameter(const std::string& name, const std::string& value) { m_Parameters.emplace_back(name, value); }
    void ClearCallbacks() { m_Callbacks = Callbacks(); }

    // The network's codes for a failed fetch: no ad to give, no answer, an answer in error.
    static constexpr int kErrorNoFill = 1;
    static constexpr int kErrorNetwork = 2;
    static constexpr int kErrorServer = 3;

    // Fetches an ad; the outcome arrives through loaded.
    void Load();
    // The code of the last fetch that brought no ad (the answer's "code" when it gives one);
    // 0 after one that did.
    int ErrorCode() const { return m_ErrorCode; }
    bool IsReady() const { return m_Ready; }
    bool IsShown() const { return m_Shown; }
    // Shows a ready ad: size (banners, pixels), then shown. False when none is ready.
    bool Present();
    // Takes a shown ad off the screen: hidden with false.
    void Dismiss();

    // The viewer's side.
    void UserClicked();
    void UserClosed(bool completed);
    // Ads on screen now, oldest first.
    static std::vector<std::shared_ptr<NetworkAd>> Presented();

    const std::string& Network() const { return m_Network; }
    const std::string& Zone() const { return m_Zone; }
    AdKind Kind() const { return m_Kind; }
    const std::string& ClickUrl() const { return m_ClickUrl; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    NetworkAd(std::string network, AdKind kind, std::string account, std::string zone);
    void Finish(bool available, int width, int height, const std::string& clickUrl, const std::string& error,
                int expiresSeconds);
    void Expire(int load);

    std::string m_Network;
    AdKind m_Kind;
    std::string m_Account;
    std::string m_Zone;
    Callbacks m_Callbacks;
    bool m_Loading = false;
    bool m_Ready = false;
    bool m_Shown = false;
    // Counts the fetches, so that the expiry of an earlier ad passes by a later one.
    int m_Loads = 0;
    int m_ErrorCode = 0;
    int m_Width = 0;
    int m_Height = 0;
    std::string m_ClickUrl;
    std::vector<std::pair<std::string, std::string>> m_Parameters;
};

} // namespace AdNetworks
