#include "source/talmor/core/Worker.h"

#include "Basalt/source/lang/Log.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"

#include <exception>
#include <string>
#include <system_error>
#include <thread>

namespace bml
{

void runDetached(const char* name, std::function<void()> body)
{
    const std::string label = name;
    try
    {
        std::thread(
            [label, body = std::move(body)]
            {
                try
                {
                    body();
                }
                catch (const std::exception& e)
                {
                    lang::log::log("Cloud", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR,
                                   "Worker %s ended by an exception: %s", label.c_str(), e.what());
                }
                catch (...)
                {
                    lang::log::log("Cloud", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR,
                                   "Worker %s ended by an unknown exception", label.c_str());
                }
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        throw Exception("Creating thread failed");
    }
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
