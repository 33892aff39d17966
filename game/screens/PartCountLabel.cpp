/*
 * Keeps a button's count text and icon in step with count events, carries an animation's time
 * across a disable, and draws a developer button. The label listens from enable to disable; an
 * event of its own part type rewrites the text, then picks a shared material for the icon. The
 * animation component samples the time in LateUpdate, so that OnDisable has a value to save and
 * the next OnEnable one to restore.
 */
#include "game/screens/PartCountLabel.h"

#include "game/buildmode/IconMaterials.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/GameFlow.h"
#include "game/meshes/widgets/DragButton.h"
#include "game/services/GameSettings.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/GUI.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;

namespace
{
// Checks the upper bound only, so callers pass an index of zero or more; a renderer with too few
// materials gives null.
ZozezEngine::Material* SharedMaterialAt(ZozezEngine::Renderer* renderer, int32_t index)
{
    if (!IsAlive(renderer))
        return nullptr;
    Managed::Array<ZozezEngine::Material*>* materials = renderer->get_sharedMaterials();
    return materials != nullptr && index < materials->Length() ? materials->Data()[index] : nullptr;
}

// Needs the settings flag, a screen wider than 1024 (1024 itself fails) and one of the two text
// options.
bool SharpLabels()
{
    GameSettings* settings = GameSettings::get_Instance();
    if (!IsAlive(settings) || !settings->get_FlagG() || ZozezEngine::Screen::get_width() <= 1024)
        return false;
    const std::string option = Managed::ToUtf8(settings->get_TextOptionA());
    return option == PartCountLabel::kSharpOptionA || option == PartCountLabel::kSharpOptionB;
}
} // namespace

void PartCountLabel::OnEnable()
{
    label = get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
    if (SharpLabels())
    {
        auto* renderer = static_cast<ZozezEngine::Renderer*>(get_gameObject()->get_renderer());
        ZozezEngine::Material* material = IsAlive(renderer) ? renderer->get_material() : nullptr;
        ZozezEngine::Shader* shader = ZozezEngine::Shader::Find(Managed::NewString(kSharpShader));
        if (IsAlive(material) && IsAlive(shader))
            material->set_shader(shader);
    }
    EventDispatcher<PartCountChanged>::Subscribe(EventDispatcher<PartCountChanged>::MakeHandler(this, "OnCountChanged"));
}

void PartCountLabel::OnDisable()
{
    EventDispatcher<PartCountChanged>::Unsubscribe(EventDispatcher<PartCountChanged>::MakeHandler(this, "OnCountChanged"));
}

// Besides the dispatcher, the tray calls this directly to grey out a part that starts with none
// left.
void PartCountLabel::OnCountChanged(PartCountChanged e)
{
    if (e.partType != partType)
        return;
    if (IsAlive(label))
        label->set_text(Managed::NewString(std::to_string(e.count).c_str()));
    // The text is already written here, so a label whose parent has no drag button or payload icon
    // still shows its count.
    ZozezEngine::Transform* parent = get_transform()->get_parent();
    if (!IsAlive(parent))
        return;
    GameObject* buttonObject = parent->get_gameObject();
    auto* button = buttonObject->GetComponent<DragButton>();
    auto* icon = IsAlive(button) ? Managed::As<GameObject>(button->get_Payload()) : nullptr;
    if (!IsAlive(icon))
        return;
    auto* iconRenderer = static_cast<ZozezEngine::Renderer*>(icon->get_renderer());
    if (!IsAlive(iconRenderer))
        return;
    ZozezEngine::Material* current = iconRenderer->get_sharedMaterial();
    // Searching back from position 0 tests the start of the name only: "PartIconA" matches,
    // "MyPartIcon" does not.
    const bool ownIcon =
        IsAlive(current) && Managed::ToUtf8(current->get_name()).rfind(kIconMaterialPrefix, 0) == 0;
    auto* buttonRenderer = static_cast<ZozezEngine::Renderer*>(buttonObject->get_renderer());
    ZozezEngine::Material* picked = nullptr;
    if (ownIcon)
    {
        IconMaterials* materials = IconMaterials::get_Instance();
        picked = IsAlive(materials) ? materials->GetMaterial(partType, e.count != 0) : nullptr;
    }
    else
    {
        // A count of 5 picks material 0, a count of 0 picks material 1.
        picked = SharedMaterialAt(buttonRenderer, e.count != 0 ? 0 : 1);
    }
    // Without a material to swap to the icon keeps its own rather than drawing with none.
    if (IsAlive(picked))
        iconRenderer->set_sharedMaterial(picked);
}

// Looks the state up by the default clip's name on each call; null without an animation or clip,
// so callers test the result.
ZozezEngine::AnimationState* AnimationResumer::DefaultState()
{
    if (!IsAlive(animation))
        return nullptr;
    ZozezEngine::AnimationClip* clip = animation->get_clip();
    return IsAlive(clip) ? animation->get_Item(clip->get_name()) : nullptr;
}

void AnimationResumer::OnEnable()
{
    animation = get_gameObject()->GetComponent<ZozezEngine::Animation>();
    if (!IsAlive(animation))
        return;
    if (ZozezEngine::AnimationState* state = DefaultState(); state != nullptr)
        state->set_time(savedTime);
    animation->Play();
    // Drops the sample of the previous run, so a disable before the next LateUpdate cannot save an
    // old time.
    framePlaying = false;
}

void AnimationResumer::LateUpdate()
{
    ZozezEngine::AnimationState* state = DefaultState();
    framePlaying = state != nullptr && animation->get_isPlaying();
    if (framePlaying)
        frameTime = state->get_time();
}

void AnimationResumer::OnDisable()
{
    if (!IsAlive(animation))
        return;
    // The live time comes first. If the animation has already been stopped, the last LateUpdate
    // sample is used: stopped after a sample of 0.4, it resumes at 0.4. If it was not playing at
    // that sample either, savedTime stays as it was.
    ZozezEngine::AnimationState* state = DefaultState();
    if (state != nullptr && animation->get_isPlaying())
        savedTime = state->get_time();
    else if (framePlaying)
        savedTime = frameTime;
    framePlaying = false;
}

void DeveloperSceneButton::OnGUI()
{
    GameSettings* settings = GameSettings::get_Instance();
    if (!IsAlive(settings) || !settings->get_FlagC())
        return;
    if (ZozezEngine::GUI::Button(ZozezEngine::Rect(0.0F, 80.0F, 120.0F, 100.0F), Managed::NewString(kCaption)))
        if (GameFlow* flow = GameFlow::get_Instance(); IsAlive(flow))
            flow->LoadSceneOfState6();
}
