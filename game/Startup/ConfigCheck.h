#pragma once
// ConfigCheck: a start-up script that proves the configuration's remote data file in the
// player. Each update it reads m_Key of section m_Section from ConfigData; once there is a
// value (or after m_Seconds of real time without one: downloads take real time, while batch
// frames take almost none) it logs "ConfigCheck: <section>/<key> = <value or none>" with the
// services' state and quits. With m_Catalog set it also waits, within the same m_Seconds, for
// the data catalog to have loaded, so that its download, which runs before or after the
// configuration's, is not cut short by the quit. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Stopwatch.h"

class ConfigCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ConfigCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, m_Section);
    ZZ_FIELD(System::String*, m_Key);
    ZZ_FIELD(float, m_Seconds);
    ZZ_FIELD(bool, m_Catalog);
    ZZ_PRIVATE_FIELD(System::Diagnostics::Stopwatch*, m_Watch);
    ZZ_PRIVATE_FIELD(bool, m_Done);

    void Update();
    ZZ_METHOD(Update);
};
