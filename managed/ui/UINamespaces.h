#pragma once
// The managed namespaces of the interface library, declared once.

#include "platform/runtime/Managed.h"

namespace ZozezEngine::EventSystems
{
ZZ_MANAGED_NAMESPACE("ZozezEngine.EventSystems");
}
namespace ZozezEngine::UI
{
ZZ_MANAGED_NAMESPACE("ZozezEngine.UI");
}
namespace ZozezEngine::UI::Collections
{
ZZ_MANAGED_NAMESPACE("ZozezEngine.UI.Collections");
}
namespace ZozezEngine::UI::CoroutineTween
{
ZZ_MANAGED_NAMESPACE("ZozezEngine.UI.CoroutineTween");
}
