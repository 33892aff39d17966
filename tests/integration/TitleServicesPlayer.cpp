// The player with one more managed assembly, "TitleServicesTests.dll", and, when the
// environment holds ZZ_TITLE_GAME_SERVICE=signed-in, a scripted Game Center whose player is
// signed in from the start; with ZZ_TITLE_RECORDER=supported, a scripted recording kit that
// supports the device. Its probe reports ("TitleServices: " lines) the title's
// achievements button as the title found it (shown, where, bound to what, its highlight
// pulsing or still) and the spawned
// recording button, every opening of the service's achievements screen, the kit's calls, and the platform view and the quit question coming and
// going; "TitleLinks: " lines the buttons of the title's link row as its group made them and
// whether the title's probe answers visible. "--build-data SOURCE OUTPUT" builds a Data
// folder as zozez-data does, with the probe known.

#include "game/savedata/MethodBinding.h"
#include "game/levels/LevelManager.h"
#include "game/meshes/sprites/SpriteAnimator.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MenuButtons.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/VariantLift.h"
#include "game/services/AchievementManager.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "platform/gamekit/ScriptedGameKit.h"
#include "platform/recorder/ScriptedRecorder.h"
#include "platform/runtime/Strings.h"
#include "tests/integration/TestPlayerMain.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
std::shared_ptr<GameKit::ScriptedGameKit> s_GameService;
std::shared_ptr<Recorder::ScriptedRecorder> s_Recorder;

void Line(const std::string& text, const char* prefix = "TitleServices: ")
{
    ZozezEngine::Debug::Log(Managed::NewString((prefix + text).c_str()));
}

// The link row's and the probe's lines.
void LinkLine(const std::string& text)
{
    Line(text, "TitleLinks: ");
}

const char* Truth(bool value)
{
    return value ? "True" : "False";
}

std::string Text(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : std::string("(none)");
}

// A button as it stands: name, shown, parent, world place and what its binding calls.
std::string Describe(ZozezEngine::GameObject* button)
{
    using ZozezEngine::IsAlive;
    if (!IsAlive(button))
        return "none";
    MethodBinding* binding = ScreenUtil::BindingOf(button);
    ZozezEngine::Transform* parent = button->get_transform()->get_parent();
    const ZozezEngine::Vector3 at = button->get_transform()->get_position();
    char place[48];
    std::snprintf(place, sizeof(place), "%.1f %.1f", double(at.x), double(at.y));
    return Text(button->get_name()) + " active " + Truth(button->get_activeInHierarchy()) + " renderer " +
           Truth(button->GetComponent<ZozezEngine::Renderer>()->get_enabled()) + " collider " +
           Truth(button->GetComponent<ZozezEngine::Collider>()->get_enabled()) + " under " +
           (parent != nullptr ? Text(parent->get_gameObject()->get_name()) : "(none)") + " at " + place + " bound " +
           (binding != nullptr && IsAlive(binding->get_Target()) ? Text(binding->get_Target()->get_name())
                                                                : "(none)") +
           " " + (binding != nullptr ? Text(binding->get_ComponentName()) : "(none)") + "." +
           (binding != nullptr ? Text(binding->get_MethodName()) : "(none)") + " valid " +
           Truth(binding != nullptr && binding->IsValid());
}
} // namespace

class TitleServicesProbe : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TitleServicesProbe, ZozezEngine::MonoBehaviour);

public:
    // 1 once the title's buttons are reported, 2 with its link row.
    ZZ_FIELD(int32_t, reported);
    ZZ_FIELD(int32_t, screens);
    ZZ_FIELD(bool, viewOpen);
    ZZ_FIELD(bool, quitShown);
    ZZ_FIELD(int32_t, recorderCalls);
    // 0 not asked yet, 1 hidden, 2 visible.
    ZZ_FIELD(int32_t, probeSeen);

    void Update()
    {
        using ZozezEngine::IsAlive;
        if (reported == 0)
        {
            reported = 1;
            ZozezEngine::GameObject* holder = ZozezEngine::GameObject::Find(Managed::NewString("Menu"));
            MainMenu* menu = IsAlive(holder) ? holder->GetComponent<MainMenu>() : nullptr;
            ZozezEngine::GameObject* button = IsAlive(menu) ? menu->achievementsButton : nullptr;
            Line("button " + Describe(button));
            ZozezEngine::Transform* highlight =
                IsAlive(button) ? button->get_transform()->Find(Managed::NewString(MainMenu::kAchievementsHighlight))
                                : nullptr;
            auto* pulse = highlight != nullptr ? highlight->get_gameObject()->GetComponent<ZozezEngine::Animation>()
                                               : nullptr;
            Line(std::string("highlight ") + (IsAlive(pulse) ? (pulse->get_isPlaying() ? "playing" : "still") : "none"));
            ZozezEngine::GameObject* anchor =
                ZozezEngine::GameObject::Find(Managed::NewString(MenuButtonSpawner::kAnchor));
            ZozezEngine::Transform* record =
                IsAlive(anchor) ? anchor->get_transform()->Find(Managed::NewString(MenuButtonSpawner::kRecordButton))
                                : nullptr;
            if (record != nullptr)
            {
                auto* animator = record->get_gameObject()->GetComponent<SpriteAnimator>();
                Line("record " + Describe(record->get_gameObject()) + " icon " +
                     (IsAlive(animator) && animator->current != nullptr ? Text(animator->current->name) : "(none)"));
            }
        }
        ZozezEngine::GameObject* links = ZozezEngine::GameObject::Find(Managed::NewString(MainMenu::kLayoutRowObject));
        if (IsAlive(links) && reported == 1)
        {
            reported = 2;
            const bool grouped = IsAlive(links->GetComponent<LinkButtonGroup>());
            for (int32_t i = 0; i < links->get_transform()->get_childCount(); ++i)
                LinkLine(std::string(grouped ? "link " : "link without group ") +
                     Describe(links->get_transform()->GetChild(i)->get_gameObject()));
        }
        const size_t calls = s_Recorder != nullptr ? s_Recorder->calls.size() : 0;
        for (size_t i = recorderCalls; i < calls; ++i)
            Line("recorder " + s_Recorder->calls[i]);
        recorderCalls = int32_t(calls);
        const int32_t shown = s_GameService != nullptr ? s_GameService->achievementScreens : 0;
        if (shown != screens)
        {
            screens = shown;
            Line("achievements screens " + std::to_string(shown));
        }
        AchievementManager* manager = AchievementManager::get_IsInstantiated() ? AchievementManager::get_Instance()
                                                                                : nullptr;
        const bool open = IsAlive(manager) && manager->IsPlatformViewOpen();
        if (open != viewOpen)
        {
            viewOpen = open;
            Line(std::string("platform view ") + (open ? "open" : "closed"));
        }
        ZozezEngine::GameObject* holder = ZozezEngine::GameObject::Find(Managed::NewString("Menu"));
        MainMenu* menu = IsAlive(holder) ? holder->GetComponent<MainMenu>() : nullptr;
        const int32_t probe = IsAlive(menu) ? (menu->IsTitleProbeVisible() ? 2 : 1) : probeSeen;
        if (probe != probeSeen)
        {
            probeSeen = probe;
            LinkLine(std::string("title probe ") + (probe == 2 ? "visible" : "hidden"));
        }
        const bool quit = IsAlive(menu) && IsAlive(menu->quitPanel) && menu->quitPanel->get_activeInHierarchy();
        if (quit != quitShown)
        {
            quitShown = quit;
            Line(std::string("quit question ") + (quit ? "shown" : "hidden"));
        }
    }
    ZZ_METHOD(Update);
};

namespace
{
void RegisterTitleServicesTestAssembly()
{
    Managed::Image* image = Managed::CreateImage("TitleServicesTests.dll");
    Managed::RegisterClass<TitleServicesProbe>(image);
}
} // namespace

int main(int argc, char** argv)
{
    const char* service = std::getenv("ZZ_TITLE_GAME_SERVICE");
    if (service != nullptr && std::string(service) == "signed-in")
    {
        s_GameService = std::make_shared<GameKit::ScriptedGameKit>();
        s_GameService->authenticated = true;
        GameKit::InstallScriptedGameKit(s_GameService);
    }
    const char* recorder = std::getenv("ZZ_TITLE_RECORDER");
    if (recorder != nullptr && std::string(recorder) == "supported")
    {
        s_Recorder = std::make_shared<Recorder::ScriptedRecorder>();
        Recorder::InstallRecorder(s_Recorder);
    }
    return RunTestPlayer(argc, argv, &RegisterTitleServicesTestAssembly);
}
