#pragma once
// The widgets the debug keys 1 to 5 refresh, held by the object named
// LevelFlowNames::kDebugListHolder. Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/List.h"

class DebugShortcutList : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(DebugShortcutList, ZozezEngine::MonoBehaviour);

public:
    using ObjectList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    ZZ_FIELD(ObjectList*, objects);
};
