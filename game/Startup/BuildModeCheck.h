#pragma once
// BuildModeCheck: a script for the build-mode integration run. It ends a level's intro camera
// move (there is no level camera), logs every PartCountChanged as "BuildModeCheck: count
// <type> <count>", and at each of reportFrames logs the building contraption as
// "BuildModeCheck: frame <n> parts <x>,<y>,<type>,<rotation> ... arrows <LRUD> play <0|1>"
// (parts by cell, arrows and play as 1 on, 0 off). Main thread.

#include "game/buildmode/BuildModeUi.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/List.h"

class BuildModeCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(BuildModeCheck, ZozezEngine::MonoBehaviour);

public:
    using IntList = System::Collections::Generic::List<int32_t>;

    ZZ_FIELD(IntList*, reportFrames);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Update();
    ZZ_METHOD(Update);
    void OnCount(PartCountChanged e);
    ZZ_METHOD(OnCount);
};
