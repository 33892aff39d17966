#pragma once
// LevelPreloader: prepares one level ahead of its load. A request names the level's prefab
// in the resources; a frame later, off the requester's frame, the prefab and what it needs
// are loaded and held, so the level's own load takes it ready. While held it carries the
// kept hide flag, which spares it when a scene change unloads unused assets (a managed
// reference does not). One level is held at a time: a new request replaces the last.
// Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Enumerator.h"

class LevelPreloader : public System::Object
{
    ZZ_CLASS_EX(LevelPreloader, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // The resources path asked for last, and the prefab held for it once loaded.
    ZZ_STATIC_FIELD(System::String*, requestedPath);
    ZZ_STATIC_FIELD(ZozezEngine::GameObject*, prepared);
    // Counts the requests; a load goes on only while its request is the last.
    ZZ_STATIC_FIELD(int32_t, requestCount);
    // The held prefab's own hide flags, given back when the hold ends.
    ZZ_STATIC_FIELD(int32_t, preparedFlags);

    // Starts preparing the prefab at the path on the host's coroutines; nothing when that
    // path is already asked for or held.
    static void Prepare(ZozezEngine::MonoBehaviour* host, System::String* path);
    ZZ_METHOD(Prepare);
    // The prefab held for the path, handed over once (the hold ends); null when another
    // level, or nothing yet, is held.
    static ZozezEngine::GameObject* Take(System::String* path);
    ZZ_METHOD(Take);
    // Drops the request and the held prefab.
    static void Release();
    ZZ_METHOD(Release);
    static ZozezEngine::GameObject* get_Prepared() { return prepared; }
    ZZ_METHOD(get_Prepared);

private:
    static Managed::Enumerator Load(int32_t request);
};
