#pragma once
// SaveDataCheck: a start-up script that proves the game's save data end to end in the
// player. It expects a SettingsStore on its object. On the first run (no "runs" setting)
// it sets settings, writes the encrypted progress store "progress.dat" and saves the
// contraption record "Level 1-1"; on later runs it logs every value read back. It also
// logs m_Label, a private field that takes its value from the scene. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"

class SaveDataCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SaveDataCheck, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kProgressFileName = "progress.dat";
    static constexpr const char* kContraptionName = "Level 1-1";

    ZZ_PRIVATE_FIELD(System::String*, m_Label);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);

    void Start();
    ZZ_METHOD(Start);
};
