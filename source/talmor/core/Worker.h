#pragma once
// Helpers for the SDK's one-thread-per-operation work: a detached worker whose body can
// never end the process, and a callback box through which an owner's workers post to the
// main thread. After close() the box posts nothing more and drops what it posted before,
// so no callback reaches an owner that is gone; workers keep the box alive by sharing it.

#include <functional>
#include <memory>
#include <mutex>

namespace bml
{

// Runs body on a new detached thread. Anything it throws is logged under the name and
// swallowed. Throws bml::Exception when the thread cannot be started.
void runDetached(const char* name, std::function<void()> body);

class CallbackBox
{
public:
    CallbackBox() = default;
    ~CallbackBox();
    CallbackBox(const CallbackBox&) = delete;
    CallbackBox& operator=(const CallbackBox&) = delete;

    static std::shared_ptr<CallbackBox> make() { return std::make_shared<CallbackBox>(); }

    // Queues the call for the pump (bml::Cloud::update); dropped once the box is closed.
    void post(const std::function<void()>& callback, float delaySeconds = 0.0f);
    // Drops every queued call and refuses later ones. Any thread; idempotent.
    void close();
    bool isClosed() const;

private:
    mutable std::mutex m_Mutex;
    bool m_Closed = false;
};

} // namespace bml
