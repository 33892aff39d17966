#pragma once
// Helpers for the SDK's one-thread-per-operation work: a detached framework thread per
// operation, and a callback box through which an owner's workers post to the
// main thread. After close() the box posts nothing more and drops what it posted before,
// so no callback reaches an owner that is gone; workers keep the box alive by sharing it.

#include <functional>
#include <memory>
#include <mutex>

namespace bml
{

// Starts body on a detached lang::Thread (join flag false) through a lang::Functor. As on
// every framework thread, an exception that leaves the body ends the process. Throws
// lang::Exception "Creating thread failed" when no thread can be started.
void runDetached(const std::function<void()>& body);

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
