#include "Basalt/source/pf/detail/MainQueue.h"

#include "Basalt/source/lang/Event.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/MainThread.h"
#include "platform/uikit/RunLoop.h"

namespace pf::detail
{
bool isMainThread()
{
    return UIKit::IsMainThread();
}

void dispatchMain(std::function<void()> block)
{
    if (UIKit::Application* app = UIKit::Application::Shared())
        app->GetMainRunLoop().DispatchAsync(std::move(block));
    else
        lang::event::post(lang::event::getRunEvent(), std::move(block));
}
} // namespace pf::detail
