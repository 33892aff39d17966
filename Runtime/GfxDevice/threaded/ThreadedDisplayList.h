#pragma once
// A recorded sequence of device commands with the places in it that depend on shader
// property values. Calling it replays the commands (on the render thread, or at once
// when there is none), first refreshing those values from the global shader
// properties. Reference counted from both threads; the creator holds the first reference.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxPatchInfo.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>
#include <vector>

class CommandStreamBuffer;
class GfxDeviceClient;
class GfxPropertySource;
struct GfxStreamRecord;

class GfxDisplayList : public ThreadSharedObject
{
public:
    // Plays the list on the device that recorded it. Main thread.
    virtual void Call() = 0;
};

// Recorded bytes and the patches that fall into them.
struct PatchableData
{
    std::vector<uint8_t> bytes;
    GfxPatchInfo patches;
};

class ThreadedDisplayList : public GfxDisplayList
{
public:
    ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, int32_t size, const GfxStreamRecord& record);

    void Call() override;

    // Writes the current values of every patch behind a call command. Main thread.
    void WritePatchValues(CommandStreamBuffer& stream) const;
    // Writes the current values straight into data.
    static void PatchInPlace(PatchableData& data);
    // Reads the values WritePatchValues wrote and stores them in the recorded bytes.
    // Render thread, while it replays the list.
    void Patch(CommandStreamBuffer& stream);
    // Leaves the client's shadow state (fog, active shader stages) as the list leaves
    // the device.
    void UpdateClientState(GfxDeviceClient& client);

    const uint8_t* GetData() const { return m_Recorded.bytes.data(); }
    int32_t GetSize() const { return int32_t(m_Recorded.bytes.size()); }
    const PatchableData& GetRecorded() const { return m_Recorded; }
    int32_t GetFogRecordOffset() const { return m_FogRecordOffset; }

protected:
    // Drops the references to the lists this one calls.
    ~ThreadedDisplayList() override;

private:
    int32_t AppendPatchedRange(int32_t start, int32_t length);

    GfxDeviceClient& m_Client;
    PatchableData m_Recorded;
    PatchableData m_ClientData;
    bool m_HasShaders = false;
    bool m_ShaderActive[kShaderTypeCount] = {};
    int32_t m_FogRecordOffset = -1;
    std::vector<ThreadedDisplayList*> m_ChildLists;
};

// Where display lists read the current values of global shader properties (a slot the
// rendering code fills; null reads every value as missing).
using GfxGlobalPropertiesQuery = const GfxPropertySource* (*)();
void SetDisplayListGlobalProperties(GfxGlobalPropertiesQuery query);
