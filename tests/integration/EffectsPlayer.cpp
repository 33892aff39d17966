// The player with one more managed assembly, "EffectsPlayerTests.dll", whose scripts drive a
// scene of area effects and a language swap: EffectSceneDriver moves the two effect objects
// for the first frames, switches the cone effect on, changes the language and logs one line
// per frame with what it sees; EffectTarget logs the first effect message it receives.
// "--build-data SOURCE OUTPUT" builds a Data folder as zozez-data does, with this program's
// scripts known, so scenes may hold them.

#include "tests/integration/TestPlayerMain.h"
#include "game/core/EventDispatcher.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/meshes/ground/LanguageVariantSwap.h"
#include "game/savedata/Localization.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Strings.h"

#include <cstdio>
#include <string>

class EffectSceneDriver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EffectSceneDriver, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(MeshEffect*, discEffect);
    ZZ_FIELD(MeshEffect*, coneEffect);
    ZZ_FIELD(ZozezEngine::GameObject*, swapObject);
    ZZ_FIELD(int32_t, frame);
    ZZ_PRIVATE_FIELD(Localization*, localization);

    void Awake();
    ZZ_METHOD(Awake);
    void Update();
    ZZ_METHOD(Update);
    void LateUpdate();
    ZZ_METHOD(LateUpdate);
};

class EffectTarget : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EffectTarget, ZozezEngine::MonoBehaviour);

public:
    ZZ_PRIVATE_FIELD(bool, reached);
    void OnMeshEffect();
    ZZ_METHOD(OnMeshEffect);
};

namespace
{
using namespace ZozezEngine;

// Frames of the script: the objects move until kStopMoving; the cone switches on at kConeOn;
// the language goes to the variant's at kVariantLanguage and away at kOtherLanguage.
constexpr int32_t kStopMoving = 12;
constexpr int32_t kSwapActive = 2;
constexpr int32_t kConeOn = 14;
constexpr int32_t kVariantLanguage = 16;
constexpr int32_t kOtherLanguage = 20;
constexpr int32_t kThirdLanguage = 23;

void Log(const std::string& line)
{
    Debug::Log(Managed::NewString(line.c_str()));
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.4f", double(value));
    return text;
}

std::string Point(Vector3 p)
{
    return Number(p.x) + "," + Number(p.y) + "," + Number(p.z);
}

void ChangeLanguage(Localization* localization, const char* code)
{
    localization->languageCode = Managed::NewString(code);
    Localization::RaiseLanguageChanged(Managed::NewString(code));
}

// Which form of the swapped object is in place: its marker child's name.
std::string SwapForm()
{
    GameObject* object = GameObject::Find(Managed::NewString(LanguageVariantSwap::kObjectName));
    if (!IsAlive(object))
        return "none";
    Transform* transform = object->get_transform();
    return transform->get_childCount() > 0 ? Managed::ToUtf8(transform->GetChild(0)->get_name()) : "bare";
}
} // namespace

void EffectSceneDriver::Awake()
{
    // A localisation whose language the script sets; its own awake (the document) never runs.
    GameObject* holder = GameObject::New("Localization");
    holder->SetActive(false);
    localization = holder->AddComponent<Localization>();
    Singleton<Localization>::instance = localization;
    localization->languageCode = Managed::NewString("en");
}

void EffectSceneDriver::Update()
{
    ++frame;
    if (frame < kStopMoving)
    {
        discEffect->get_transform()->Translate(Vector3(0.05F, 0.0F, 0.0F), Space::World);
        coneEffect->get_transform()->Translate(Vector3(0.03F, 0.0F, 0.0F), Space::World);
    }
    if (frame == kSwapActive)
        swapObject->SetActive(true);
    if (frame == kConeOn)
        coneEffect->set_Enabled(true);
    if (frame == kVariantLanguage)
        ChangeLanguage(localization, LanguageVariantSwap::kVariantLanguage);
    if (frame == kOtherLanguage)
        ChangeLanguage(localization, "fr");
    if (frame == kThirdLanguage)
        ChangeLanguage(localization, "it");
}

void EffectSceneDriver::LateUpdate()
{
    const auto shape = [](Transform* t) { return IsAlive(t) ? Point(t->get_position()) : std::string("none"); };
    const auto scale = [](Transform* t) { return IsAlive(t) ? Point(t->get_localScale()) : std::string("none"); };
    Log("EffectScene frame " + std::to_string(frame) + " time " + Number(Time::get_time()) + " disc " +
        Point(discEffect->get_transform()->get_position()) + " discShape " + shape(discEffect->mainShape) +
        " discScale " + scale(discEffect->mainShape) + " cone " + Point(coneEffect->get_transform()->get_position()) +
        " coneShape " + shape(coneEffect->mainShape) + " coneScale " + scale(coneEffect->mainShape) + " coneOn " +
        (coneEffect->enabled ? "1" : "0") + " discOn " + (discEffect->enabled ? "1" : "0") + " swap " + SwapForm());
}

void EffectTarget::OnMeshEffect()
{
    if (reached)
        return;
    reached = true;
    Log("EffectScene reached " + Managed::ToUtf8(get_gameObject()->get_name()) + " at frame " +
        std::to_string(Time::get_frameCount()));
}

void RegisterEffectsPlayerTestAssembly()
{
    Managed::Image* image = Managed::CreateImage("EffectsPlayerTests.dll");
    Managed::RegisterClass<EffectSceneDriver>(image);
    Managed::RegisterClass<EffectTarget>(image);
}

int main(int argc, char** argv)
{
    return RunTestPlayer(argc, argv, &RegisterEffectsPlayerTestAssembly);
}
