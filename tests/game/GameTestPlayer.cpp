/*
 * Runs the engine inside a test process with a headless 1024 x 768 window, a null sound output and
 * a clock that moves only when a test moves it. StartGameTestPlayer has to come first, since the
 * input functions use the application it creates. A test then injects touches, keys or wheel turns
 * and calls RunGameFrame, which advances the clock, runs the host's run loop once and plays one
 * engine frame. Objects made through the GameTest fixture are noted by instance ID in m_Made, and
 * TearDown destroys them before the next test.
 */
#include "tests/game/GameTestPlayer.h"

#include "Classes/UI/PlayerGameView.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TouchInput.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Time/TimeManager.h"
#include "game/Startup/GameStartupAssembly.h"
#include "game/core/GameData.h"
#include "game/core/GameTags.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "platform/runtime/Strings.h"
#include "platform/soundkit/Output.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Window.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
// Time in seconds as the engine sees it. RunGameFrame and AdvanceGameClock are the only writers,
// so results do not depend on how fast the machine is.
double s_Clock = 5000.0;
// Null until StartHost has run; the Inject functions need it set.
UIKit::Application* s_App = nullptr;
// Hands hardware keys and wheel scrolls to the engine's input, as the player's controller does.
class GameTestDelegate final : public UIKit::ApplicationDelegate
{
public:
    void HardwareKeyChanged(UIKit::Application&, const char* keyName, bool down) override
    {
        const int32_t code = GetKeyCodeForName(keyName);
        // Code 0 stands for a name without a key code, and such a key is dropped.
        if (code != 0)
            ReportKeyState(code, down);
    }
    void ScrollWheelMoved(UIKit::Application&, float x, float y) override { ReportScrollWheel(x, y); }
};
// The application is given its address, so it has static storage and outlives every frame.
GameTestDelegate s_Delegate;
// AddSubview takes a raw pointer, so window and view are both owned here for the rest of the
// process.
std::unique_ptr<UIKit::Window> s_Window;
std::unique_ptr<PlayerGameView> s_View;

double GameManualClock()
{
    return s_Clock;
}

void StartHost()
{
    UIKit::HostOptions options;
    options.kind = UIKit::HostKind::kHeadless;
    options.screenWidth = 1024.0F;
    options.screenHeight = 768.0F;
    s_App = UIKit::Application::Create(options, &s_Delegate);
    s_Window = std::make_unique<UIKit::Window>();
    s_View = std::make_unique<PlayerGameView>(UIKit::MakeRect(0, 0, 1024, 768));
    s_Window->AddSubview(s_View.get());
    s_Window->MakeKeyAndVisible();
    s_View->LayoutSubviews(); // the screen is 1024 x 768 pixels
    // Touch input starts last, once the window is up and the view has its layout.
    InitTouchInput();
}
} // namespace

void StartGameTestPlayer(const std::function<void(Managed::Image*)>& registerScripts)
{
    static std::once_flag once;
    static Managed::Image* image = nullptr;
    // Tells the call that did the startup from later ones. The first call registers its classes
    // inside the block and must not do so again below; a second fixture finds this false and adds
    // its classes to the same image.
    bool started = false;
    std::call_once(once,
                   [&]
                   {
                       started = true;
                       StartDataBuilderEngineWithScripting();
                       image = Managed::CreateImage("GameTests.dll");
                       // The first fixture's classes go into the image before the manager is given
                       // the assembly names and awakened.
                       if (registerScripts)
                           registerScripts(image);
                       MonoManager& manager = GetMonoManager();
                       manager.SetAssemblyNames({kEngineAssemblyFileName, kGameAssemblyFileName, "GameTests.dll"});
                       manager.AwakeFromLoad(kAwakeLoadedFromDisk);
                       SetForwardScriptExceptions(false);
                       // The reset goes first because it puts the tags back to the built-in set;
                       // the game's own tags are then added on top.
                       ResetTagsAndLayers(); // the built-in tags and layers
                       RegisterTag(kFirstUserTag, GameTags::kWorldCamera);
                       RegisterTag(kFirstUserTag + 1, GameTags::kInterfaceCamera);
                       RegisterTag(kFirstUserTag + 12, GameTags::kLevelName);
                       RegisterTag(kFirstUserTag + 24, GameTags::kLevelBonus);
                       if (AudioManager* audio = GetAudioManagerPtr())
                       {
                           // The sound system is closed and opened again with devices disallowed,
                           // so tests run on machines without sound hardware.
                           audio->ShutdownSoundSystem();
                           SoundKit::OutputSettings output;
                           output.allowDevice = false; // the null sink
                           audio->InitSoundSystem(&output);
                           audio->SetPause(false);
                       }
                       StartHost();
                       // The clock is installed before the reset, so engine time starts from
                       // s_Clock and not from the clock used until then.
                       TimeManager::SetProcessClock(&GameManualClock);
                       GetTimeManager().ResetTime();
                       // Past the first frames, which do not advance the clock by the frame time.
                       for (int i = 0; i < 3; ++i)
                           RunGameFrame();
                   });
    // A later fixture of the same process brings its own script classes.
    if (!started && registerScripts)
        registerScripts(image);
}

void RunGameFrame(double seconds)
{
    // The clock moves first so the whole frame sees the new time. The run loop comes before
    // PlayerLoop, so input it delivers is reported before the frame plays.
    s_Clock += seconds;
    if (s_App != nullptr)
        s_App->GetMainRunLoop().RunOnce(false);
    AdvanceTouchFrame();
    PlayerLoop(true, false, nullptr);
}

void RunGameEndOfFrame()
{
    // Runs only the delayed calls of the end-of-frame kind, and does nothing if the context holds
    // no such manager.
    if (Object* manager = GetManagerFromContext(ManagerContext::kDelayedCallManager))
        static_cast<DelayedCallManager*>(manager)->Update(DelayedCallManager::kEndOfFrame);
}

void AdvanceGameClock(double seconds)
{
    // No frame is played here, so the time adds to the next one: advancing by 2 and then running a
    // frame of 0.5 moves the clock 2.5 seconds between frames.
    s_Clock += seconds;
}

void InjectGameTouch(int phase, uint64_t finger, float x, float y)
{
    // The phase is cast without a check, so it has to be a value of UIKit::TouchPhase.
    s_App->GetHeadlessHost()->InjectTouch(static_cast<UIKit::TouchPhase>(phase), finger, UIKit::Point{x, y});
}

void InjectGameKey(const char* keyName, bool down)
{
    s_App->GetHeadlessHost()->InjectKeyState(keyName, down);
}

void InjectGameWheel(float notches)
{
    s_App->GetHeadlessHost()->InjectScroll(0.0F, notches);
}

// A free function with no access to m_Made, so TearDown does not destroy the shader or the
// material made here.
ZozezEngine::Material* MakePlainMaterial(const char* name)
{
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript("Shader \"Test/Plain\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                      "SubShader { Pass { SetTexture [_MainTex] { combine texture } } } }\n");
    ZozezEngine::Material* material =
        ZozezEngine::Material::New(static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader)));
    material->set_name(Managed::NewString(name));
    return material;
}

void GameTest::TearDown()
{
    for (int32_t id : m_Made)
    {
        // Looking up by ID instead of keeping pointers lets a test destroy its own objects: an ID
        // that no longer resolves is skipped.
        if (::Object* object = ::Object::IDToPointer(id))
            DestroyObjectHighLevel(object, true);
    }
    m_Made.clear();
    // One more frame after the destruction lets work left for the next frame finish before another
    // test starts.
    RunGameFrame();
}

int GameTest::Played(ZozezEngine::AudioClip* clip)
{
    int count = 0;
    Managed::Array<ZozezEngine::Object*>* sources =
        ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>());
    // Counts the sources that hold the clip without asking whether they are playing. A null array
    // gives 0.
    for (int32_t i = 0; sources != nullptr && i < sources->Length(); ++i)
        if (static_cast<ZozezEngine::AudioSource*>((*sources)[i])->get_clip() == clip)
            ++count;
    return count;
}

ZozezEngine::AudioClip* GameTest::MakeSilentClip(const char* name, double seconds)
{
    auto* clip = static_cast<::AudioClip*>(Produce(kClassIDAudioClip, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    clip->SetName(name);
    m_Made.push_back(clip->GetInstanceID());
    // Rounded, because a product just below a whole number would otherwise lose a frame. For 0.1
    // seconds this gives 4410 frames, and at two bytes per mono sample 8820 zero bytes.
    const size_t frames = static_cast<size_t>(std::lround(seconds * 44100.0));
    clip->SetData(::AudioClip::kFormatPcm16, ::AudioClip::kDecompressOnLoad, std::vector<uint8_t>(frames * 2, 0),
                  44100, 1);
    clip->AwakeFromLoad(kAwakeCreatedFromCode);
    return static_cast<ZozezEngine::AudioClip*>(ScriptingWrapperFor(clip));
}

Managed::Array<ZozezEngine::AudioSource*>* GameTest::MakeSoundList(const char* name)
{
    auto* source = Make(name)->AddComponent<ZozezEngine::AudioSource>();
    source->set_playOnAwake(false);
    // The source holds the clip from here on, so Played can count this source too. Object and clip
    // are both in m_Made, so TearDown removes the pair.
    source->set_clip(MakeSilentClip(name, 0.1));
    auto* sources = SoundManager::SourceArray::New(1);
    (*sources)[0] = source;
    return sources;
}

void GameTest::GiveImpactSounds(GameData* data)
{
    // Each list gets a clip of its own, so a test can tell by the clip which list a sound came
    // from.
    data->lightImpactSoundsA = MakeSoundList("light A");
    data->heavyImpactSoundsA = MakeSoundList("heavy A");
    data->lightImpactSoundsB = MakeSoundList("light B");
    data->heavyImpactSoundsB = MakeSoundList("heavy B");
}

ZozezEngine::GameObject* GameTest::Make(const char* name)
{
    ZozezEngine::GameObject* gameObject = ZozezEngine::GameObject::New(name);
    m_Made.push_back(gameObject->GetInstanceID());
    return gameObject;
}
