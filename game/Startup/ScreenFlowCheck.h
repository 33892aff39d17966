#pragma once
// ScreenFlowCheck: a script for the menu screens' integration run, on an object of the boot
// scene kept across loads. With openLevels it stores the progress flag that opens every
// level at its start. After each scene load it logs "ScreenFlowCheck: state <state> <scene>
// at frame <n>" (the state read a frame later, once the flow has committed it); once a
// level scene (state 4) is up it logs the page stored for pageKey as "ScreenFlowCheck: page
// <n>" and quits. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Enumerator.h"

class ScreenFlowCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ScreenFlowCheck, ZozezEngine::MonoBehaviour);

public:
    // The settings key of the level selection's page.
    ZZ_FIELD(System::String*, pageKey);
    ZZ_FIELD(bool, openLevels);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void OnLevelWasLoaded(int32_t level);
    ZZ_METHOD(OnLevelWasLoaded);
    Managed::Enumerator Report();
    ZZ_METHOD(Report);
};
