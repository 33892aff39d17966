#include "tests/support/CollectorTestService.h"

CollectorTestService::CollectorTestService(CloudTestService& cloud)
{
    cloud.Server().Route(kPath, [this](const HttpTestRequest& request, HttpTestResponse& response) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        CollectorUpload upload;
        upload.body.assign(request.body.begin(), request.body.end());
        upload.token = request.Header("X-Access-Token");
        upload.contentType = request.Header("Content-Type");
        upload.contentEncoding = request.Header("Content-Encoding");
        if (!m_Statuses.empty())
        {
            upload.status = m_Statuses.front();
            m_Statuses.pop_front();
        }
        response.status = upload.status;
        response.reason = upload.status / 100 == 2 ? "OK" : "Failed";
        response.SetText(upload.status / 100 == 2 ? "" : "refused");
        m_Uploads.push_back(upload);
        if (m_BeforeAnswer)
            m_BeforeAnswer(m_Uploads.size() - 1);
    });
}

void CollectorTestService::QueueStatuses(const std::vector<int>& statuses)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Statuses.insert(m_Statuses.end(), statuses.begin(), statuses.end());
}

std::vector<CollectorUpload> CollectorTestService::Uploads() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Uploads;
}

std::vector<CollectorUpload> CollectorTestService::Delivered() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<CollectorUpload> delivered;
    for (const CollectorUpload& upload : m_Uploads)
        if (upload.status / 100 == 2)
            delivered.push_back(upload);
    return delivered;
}

void CollectorTestService::SetBeforeAnswer(std::function<void(size_t index)> hook)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_BeforeAnswer = std::move(hook);
}
