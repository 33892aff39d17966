// One blocking request on the main thread, to the address given: what the request watch
// must report.

#include "platform/foundation/SyncRequest.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    Foundation::SyncRequest request;
    request.url = argv[1];
    request.timeoutMilliseconds = 5000;
    Foundation::SyncResponse response;
    const Foundation::SyncResult result = Foundation::PerformSyncRequest(request, response);
    std::printf("status %d %s\n", response.status, result.description.c_str());
    return 0;
}
