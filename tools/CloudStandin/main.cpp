// cloud-standin --dir DIR [--port N] [--client-id ID --client-secret SECRET] [--store]
//               [--product ID]...: the tests' cloud stand-in as a program, for trying the SDK
// and the player by hand. Serves HTTPS on 127.0.0.1, prints its base address, writes the
// test authority to DIR/ca.pem and logs "METHOD path?query status" per request to
// DIR/requests.log. The client id and secret are the ones it accepts for device logins
// (the player's are the first scene's). With --store (or any --product) it also runs the
// stand-in store, prints "store <url>" on a second line for the player's -store, and checks
// the receipts that store signed; each --product is a consumable in the store and in the
// cloud's catalog. Runs until SIGINT or SIGTERM.

#include "tests/support/CloudTestService.h"
#include "tests/support/StoreTestService.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

int Usage()
{
    std::cerr << "usage: cloud-standin --dir DIR [--port N] [--client-id ID --client-secret SECRET] [--store]"
                 " [--product ID]...\n";
    return 2;
}

// Product identifiers become JSON texts and URL parts: letters, digits and ". _ -" only.
bool IsProductId(const std::string& id)
{
    if (id.empty())
        return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dir;
    std::string clientId;
    std::string clientSecret;
    bool store = false;
    std::vector<std::string> products;
    long port = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (arg == "--port" && i + 1 < argc)
        {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != 0 || port < 0 || port > 65535)
                return Usage();
        }
        else if (arg == "--client-id" && i + 1 < argc)
            clientId = argv[++i];
        else if (arg == "--client-secret" && i + 1 < argc)
            clientSecret = argv[++i];
        else if (arg == "--store")
            store = true;
        else if (arg == "--product" && i + 1 < argc && IsProductId(argv[i + 1]))
        {
            products.emplace_back(argv[++i]);
            store = true;
        }
        else
            return Usage();
    }
    // A client id comes with its secret.
    if (dir.empty() || clientId.empty() != clientSecret.empty())
        return Usage();

    // Block the stop signals before any thread starts, then wait for one below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::error_code error;
    std::filesystem::create_directories(dir, error);
    std::filesystem::copy_file(CloudTestService::AuthorityFile(), dir + "/ca.pem",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
    {
        std::cerr << "cloud-standin: cannot write " << dir << "/ca.pem: " << error.message() << "\n";
        return 1;
    }

    CloudTestService service(static_cast<uint16_t>(port));
    if (!clientId.empty())
        service.SetDeviceClient(clientId, clientSecret);
    std::mutex logMutex;
    std::ofstream log(dir + "/requests.log", std::ios::app);
    const auto observe = [&](const HttpTestRequest& request, int status) {
        std::lock_guard<std::mutex> lock(logMutex);
        log << request.method << " " << request.target << " " << status << "\n";
        log.flush();
    };
    service.Server().SetObserver(observe);

    std::unique_ptr<StoreTestService> storeService;
    if (store)
    {
        storeService = std::make_unique<StoreTestService>();
        storeService->Server().SetObserver(observe);
        std::string catalog;
        for (const std::string& id : products)
        {
            storeService->AddProduct({{id, id, id, 0.99, "en_US@currency=USD"}});
            catalog += std::string(catalog.empty() ? "" : ",") + R"({"productId":")" + id +
                       R"(","productType":"CONSUMABLE","productToken":"tok-)" + id + R"("})";
        }
        service.SetCatalog("iOSStore", "[" + catalog + "]");
        StoreTestService* verifier = storeService.get();
        service.SetReceiptVerifier([verifier](const std::vector<uint8_t>& receipt) { return verifier->VerifyReceipt(receipt); });
    }
    std::cout << service.BaseAddress() << std::endl;
    if (storeService != nullptr)
        std::cout << "store " << storeService->BaseURL() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    return 0;
}
