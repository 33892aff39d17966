// cloud-standin --dir DIR [--port N]: the tests' cloud stand-in as a program, for trying
// the SDK by hand. Serves HTTPS on 127.0.0.1, prints its base address, writes the test
// authority to DIR/ca.pem and logs "METHOD path status" per request to DIR/requests.log.
// Runs until SIGINT or SIGTERM.

#include "tests/support/CloudTestService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

namespace
{

int Usage()
{
    std::cerr << "usage: cloud-standin --dir DIR [--port N]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dir;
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
        else
            return Usage();
    }
    if (dir.empty())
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
    std::mutex logMutex;
    std::ofstream log(dir + "/requests.log", std::ios::app);
    service.Server().SetObserver([&](const HttpTestRequest& request, int status) {
        std::lock_guard<std::mutex> lock(logMutex);
        log << request.method << " " << request.path << " " << status << "\n";
        log.flush();
    });
    std::cout << service.BaseAddress() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    return 0;
}
