#include "source/talmor/core/Worker.h"

#include "Basalt/source/lang/Thread.h"
#include "source/talmor/core/Callbacks.h"

namespace bml
{

void runDetached(const std::function<void()>& body)
{
    lang::Ptr<lang::Thread> worker(new lang::Thread(lang::Functor(body), false));
}

CallbackBox::~CallbackBox()
{
    cancelCallbacks(this);
}

void CallbackBox::post(const std::function<void()>& callback, float delaySeconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Closed)
        postCallback(this, delaySeconds, callback);
}

void CallbackBox::close()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Closed = true;
    cancelCallbacks(this);
}

bool CallbackBox::isClosed() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Closed;
}

} // namespace bml
