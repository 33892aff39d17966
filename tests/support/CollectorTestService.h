#pragma once
// The events collector of the cloud stand-in: POST /collector/1.0/events with a gzip
// protobuf body. Keeps each upload (body as sent, token, content headers) and answers the
// statuses the test lines up (200 once they run out).

#include "tests/support/CloudTestService.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct CollectorUpload
{
    std::string body; // gzip bytes as received
    std::string token;
    std::string contentType;
    std::string contentEncoding;
    int status = 200;
};

class CollectorTestService
{
public:
    explicit CollectorTestService(CloudTestService& cloud);

    // Statuses for the next uploads, in order.
    void QueueStatuses(const std::vector<int>& statuses);
    std::vector<CollectorUpload> Uploads() const;
    // The uploads answered 2xx.
    std::vector<CollectorUpload> Delivered() const;
    // Runs on the serving thread before each upload is answered, with its index.
    void SetBeforeAnswer(std::function<void(size_t index)> hook);

    static constexpr const char* kPath = "/collector/1.0/events";

private:
    mutable std::mutex m_Mutex;
    std::deque<int> m_Statuses;
    std::vector<CollectorUpload> m_Uploads;
    std::function<void(size_t)> m_BeforeAnswer;
};
