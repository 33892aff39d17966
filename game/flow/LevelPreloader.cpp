/*
 * Keeps one prefab loaded ahead of its use, its state carried in statics from Prepare through the
 * Load coroutine to Take or Release. Prepare and Release both raise requestCount, so a coroutine
 * that wakes with an older number stops without touching the held prefab.
 */
#include "game/flow/LevelPreloader.h"

#include "managed/engine/Resources.h"
#include "platform/runtime/Strings.h"

void LevelPreloader::Prepare(ZozezEngine::MonoBehaviour* host, System::String* path)
{
    if (path == nullptr || !ZozezEngine::IsAlive(host) || Managed::StringEquals(path, requestedPath))
        return;
    requestedPath = path;
    // The replaced prefab gets its own flags back now, because the next successful load overwrites
    // preparedFlags.
    if (ZozezEngine::IsAlive(prepared))
        prepared->set_hideFlags(static_cast<ZozezEngine::HideFlags>(preparedFlags));
    prepared = nullptr;
    host->StartCoroutine(Load(++requestCount));
}

Managed::Enumerator LevelPreloader::Load(int32_t request)
{
    co_yield nullptr;
    // A later request (or a release) took the place of this one.
    if (request != requestCount || requestedPath == nullptr)
        co_return;
    prepared = Managed::As<ZozezEngine::GameObject>(
        ZozezEngine::Resources::Load(requestedPath, ZozezEngine::TypeOf<ZozezEngine::GameObject>()));
    // Nothing there: a later request for the path tries again.
    if (!ZozezEngine::IsAlive(prepared))
    {
        Release();
        co_return;
    }
    // Read before DontSave is added, so the later restore keeps whatever flags the prefab already
    // had, DontSave included.
    preparedFlags = static_cast<int32_t>(prepared->get_hideFlags());
    prepared->set_hideFlags(
        static_cast<ZozezEngine::HideFlags>(preparedFlags | static_cast<int32_t>(ZozezEngine::HideFlags::DontSave)));
}

ZozezEngine::GameObject* LevelPreloader::Take(System::String* path)
{
    if (path == nullptr || !Managed::StringEquals(path, requestedPath) || !ZozezEngine::IsAlive(prepared))
        return nullptr;
    // Copied first, because Release clears prepared.
    ZozezEngine::GameObject* held = prepared;
    Release();
    return held;
}

void LevelPreloader::Release()
{
    if (ZozezEngine::IsAlive(prepared))
        prepared->set_hideFlags(static_cast<ZozezEngine::HideFlags>(preparedFlags));
    ++requestCount;
    requestedPath = nullptr;
    prepared = nullptr;
}
