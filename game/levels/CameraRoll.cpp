/*
 * Turns a snapshot request into a coroutine that waits for the end of the frame, then has the
 * registered function pointers prepare the folder and write the image. The plugin table and the
 * last written path are function-local statics shared by the whole process, so they outlast the
 * component, while the running number belongs to the component.
 */
#include "game/levels/CameraRoll.h"

#include "game/levels/LevelNames.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

#include <cstdlib>
#include <ctime>

namespace
{
std::string& LastSnapshotPath()
{
    static std::string path;
    return path;
}

CameraRoll::Plugin& NativePlugin()
{
    static CameraRoll::Plugin plugin;
    return plugin;
}
} // namespace

void CameraRoll::SetPlugin(const Plugin& plugin)
{
    NativePlugin() = plugin;
}

CameraRoll* CameraRoll::get_Instance()
{
    // A destroyed host fails this test too, so the next call builds a new one instead of returning
    // a dead reference.
    if (ZozezEngine::IsAlive(instance))
        return instance;
    ZozezEngine::GameObject* host = ZozezEngine::GameObject::New("CameraRoll");
    host->set_hideFlags(ZozezEngine::HideFlags::HideAndDontSave);
    ZozezEngine::Object::DontDestroyOnLoad(host);
    instance = host->AddComponent<CameraRoll>();
    return instance;
}

std::string CameraRoll::Folder()
{
    // Only absolute paths count: with XDG_PICTURES_DIR set to "pics" and HOME to "/home/u", the
    // base is "/home/u/Pictures". With neither usable the result is empty, which WriteFrame treats
    // as failure.
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    std::string base;
    if (pictures != nullptr && pictures[0] == '/')
        base = pictures;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        base = std::string(home) + "/Pictures";
    else
        return std::string();
    return base + "/" + LevelNames::kCameraRollFolder;
}

const std::string& CameraRoll::LastPath()
{
    return LastSnapshotPath();
}

void CameraRoll::SaveSnapshot(System::String*)
{
    // The frame it reads back is drawn whole even where nobody else sees it (batch mode).
    if (NativePlugin().keepFrame != nullptr)
        NativePlugin().keepFrame();
    StartCoroutine(SaveAtEndOfFrame());
}

Managed::Enumerator CameraRoll::SaveAtEndOfFrame()
{
    co_yield ZozezEngine::WaitForEndOfFrame::New();
    const bool ok = WriteFrame();
    ZozezEngine::Debug::Log(Managed::NewString(ok ? "Snapshot saved successfully" : "Snapshot saving failed"));
}

bool CameraRoll::WriteFrame()
{
    const Plugin& plugin = NativePlugin();
    if (plugin.prepare == nullptr || plugin.writeFrame == nullptr)
        return false;
    const int32_t width = ZozezEngine::Screen::get_width();
    const int32_t height = ZozezEngine::Screen::get_height();
    const std::string folder = Folder();
    if (folder.empty() || !plugin.prepare(folder))
        return false;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);
    // The running number keeps two snapshots of the same second apart. It advances before the
    // write, so a failed write leaves a gap.
    const std::string path =
        folder + "/" + LevelNames::kCameraRollPrefix + stamp + "-" + std::to_string(++saved) + ".png";
    if (!plugin.writeFrame(path, width, height))
        return false;
    LastSnapshotPath() = path;
    return true;
}
