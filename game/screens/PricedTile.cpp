/*
 * Drives small widgets through components and children looked up at run time, skipping the parts
 * that are absent. For a tile, Start makes the price tag and finds the corner, SetPrice fills the
 * tag, and Choose shows it and binds its button back to the tile, so that a press there comes out
 * as the tile's price tag event. ButtonTargetBinder uses the same kind of binding but passes the
 * press on as a script message. The other two widgets wait on time and flags: one in Update, the
 * other in a coroutine.
 */
#include "game/screens/PricedTile.h"

#include "game/core/GameBehaviour.h"
#include "game/flow/GameFlow.h"
#include "game/flow/LoadingScreen.h"
#include "game/hud/InputLock.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/MethodBinding.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/CurrencyPurchase.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/ShopNames.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
// The stored choice's key: the level's name + the suffix.
System::String* ChoiceKey()
{
    // The level name keeps the choices apart: a level called "Cave" stores under "Cave_tile".
    GameFlow* flow = GameFlow::get_Instance();
    System::String* level = ZozezEngine::IsAlive(flow) ? flow->get_CurrentLevelName() : nullptr;
    return Managed::ConcatStrings(level != nullptr ? level : Managed::EmptyString(),
                                  Managed::NewString(PricedTile::kChosenSuffix));
}
} // namespace

void PricedTile::Start()
{
    if (ZozezEngine::Transform* corner = ScreenUtil::Child(get_gameObject(), kCornerChild))
        cornerObject = corner->get_gameObject();
    if (!ZozezEngine::IsAlive(priceTagPrefab))
        return;
    ZozezEngine::GameObject* copy = ZozezEngine::Object::Instantiate(priceTagPrefab);
    priceTag = copy->GetComponent<PriceTagWidget>();
    // The copy is instantiated without a parent and placed in world space, so it does not move
    // with the tile. It stays hidden until Choose shows it.
    copy->get_transform()->set_position(Vector3(0.0F, 0.0F, kTagZ));
    if (ZozezEngine::IsAlive(priceTag))
        priceTag->Hide();
}

// Scales the picture and the pressable area together so that they keep matching. GetSize reads the
// hit box's scale back, so PlaceCorner has to run again after a resize for the corner to stay on
// the edge.
void PricedTile::SetScale(float x, float y)
{
    if (ZozezEngine::IsAlive(background))
        background->get_transform()->set_localScale(Vector3(x, y, 0.0F));
    if (ZozezEngine::IsAlive(hitBox))
        hitBox->get_transform()->set_localScale(Vector3(x, y, 0.0F));
}

Vector2 PricedTile::GetSize()
{
    if (!ZozezEngine::IsAlive(hitBox))
        return Vector2(0.0F, 0.0F);
    // The collider's size is unscaled, so the local scale is multiplied in: a 10 x 4 box scaled by
    // 2 and 1.5 gives 20 x 6. Scales of parent objects are not counted.
    const Vector3 size = hitBox->get_size();
    const Vector3 scale = hitBox->get_transform()->get_localScale();
    return Vector2(size.x * scale.x, size.y * scale.y);
}

Vector2 PricedTile::GetHitBoxSize()
{
    if (!ZozezEngine::IsAlive(hitBox))
        return Vector2(0.0F, 0.0F);
    // Leaves the scale out, so SetScale does not change this result.
    const Vector3 size = hitBox->get_size();
    return Vector2(size.x, size.y);
}

Vector2 PricedTile::GetGridSize()
{
    if (!ZozezEngine::IsAlive(background))
        return Vector2(0.0F, 0.0F);
    return Vector2(float(background->columns), float(background->rows));
}

PricedTile::Affordability* PricedTile::Affordability::New(int32_t price)
{
    // The tag's test takes no arguments, so the price travels in this object. The currency is read
    // when Test runs, not when the price is set.
    auto* test = Managed::New<Affordability>();
    test->price = price;
    return test;
}

bool PricedTile::Affordability::Test()
{
    return CurrencyPurchase::CanAfford(price);
}

void PricedTile::SetPrice(int32_t price)
{
    if (!ZozezEngine::IsAlive(priceTag))
        return;
    std::string text = ShopNames::kPriceFormat;
    // The format must contain "{0}": without it find returns npos and replace throws
    // std::out_of_range. The 3 is the length of that placeholder.
    text.replace(text.find("{0}"), 3, std::to_string(price));
    for (const char* name : kPriceLabels)
        if (auto* label = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(priceTag->get_gameObject(), name))
            label->set_text(Managed::NewString(text.c_str()));
    Affordability* test = Affordability::New(price);
    priceTag->SetAffordability(ScreenUtil::MethodDelegate<ConfirmTest>(test, "Test", 0));
}

void PricedTile::PlayCornerAnimation()
{
    if (!ZozezEngine::IsAlive(cornerObject))
        return;
    if (auto* animation = cornerObject->GetComponent<ZozezEngine::Animation>(); ZozezEngine::IsAlive(animation))
        animation->Play();
}

void PricedTile::Choose()
{
    if (ZozezEngine::IsAlive(priceTag))
        priceTag->Show();
    // The choice is stored even when there is no price tag; only the showing and binding depend on
    // one.
    SettingsStore::SetInt(ChoiceKey(), index);
    if (ZozezEngine::IsAlive(priceTag))
        if (ZozezEngine::Transform* button = ScreenUtil::Child(priceTag->get_gameObject(), kTagButton))
            if (MethodBinding* binding = ScreenUtil::BindingOf(button->get_gameObject()))
                binding->Set(this, Managed::NewString(kTagMethod));
}

void PricedTile::PlaceCorner()
{
    if (!ZozezEngine::IsAlive(cornerObject))
        return;
    // Puts the corner's left edge on the tile's left edge, then shifts it by cornerOffset; both
    // pivots are taken to be centred. With a tile 20 wide, a corner 2 wide and an offset of 0.5, x
    // is -10 + 1 + 0.5 = -8.5. Without a box collider the corner counts as 0 wide, so its centre
    // lands on the edge.
    const float w = GetSize().x;
    auto* box = cornerObject->GetComponent<ZozezEngine::BoxCollider>();
    const float c = ZozezEngine::IsAlive(box) ? box->get_size().x : 0.0F;
    cornerObject->get_transform()->set_localPosition(Vector3(-0.5F * w + 0.5F * c + cornerOffset, 0.0F, kCornerZ));
}

void ButtonTargetBinder::Start()
{
    if (!bindOnStart)
        return;
    // The button may be on this object or one level up; the object's own widget wins.
    ZozezEngine::GameObject* own = get_gameObject();
    WidgetState* widget = own->GetComponent<WidgetState>();
    if (!ZozezEngine::IsAlive(widget) && own->get_transform()->get_parent() != nullptr)
        widget = own->get_transform()->get_parent()->get_gameObject()->GetComponent<WidgetState>();
    if (!ZozezEngine::IsAlive(widget))
        return;
    widget->set_enabled(true);
    if (MethodBinding* binding = ScreenUtil::BindingOf(widget->get_gameObject()))
    {
        // The target is this object even when the button belongs to the parent, because
        // ForwardPress sends its message to the scripts here.
        binding->SetTarget(own);
        binding->Set(this, Managed::NewString(kMethod));
    }
}

void ButtonTargetBinder::ForwardPress()
{
    get_gameObject()->SendMessage(Managed::NewString(kPressMessage), ZozezEngine::SendMessageOptions::DontRequireReceiver);
}

void TapToContinue::Update()
{
    elapsed += ZozezEngine::Time::get_deltaTime();
    // A tap during the first second is dropped, not remembered: the input must be down in a frame
    // after the wait. The tapped flag keeps later frames from calling Continue again.
    if (InputLock::GetInput().down && !tapped && elapsed > kWaitSeconds)
    {
        tapped = true;
        Continue();
    }
}

void TapToContinue::Continue()
{
    // Has its own guard because it can also be called without going through Update; the scene load
    // must be asked for only once.
    if (continued)
        return;
    continued = true;
    // The flow's fixed next scene.
    GameFlow::LoadFixedSceneD();
}

void TapToContinue::PlaySound()
{
    GameData* data = GameBehaviour::get_GameData();
    SoundManager* sound = SoundManager::get_Instance();
    if (data != nullptr && ZozezEngine::IsAlive(sound) && ZozezEngine::IsAlive(data->unlockClip))
        sound->PlayClip(data->unlockClip);
}

void PressAnimationWidget::StopAnimation()
{
    if (ZozezEngine::IsAlive(pressAnimation))
        pressAnimation->Stop();
}

Managed::Enumerator PressAnimationWidget::ResetAfter(float delay)
{
    if (delayed)
    {
        // A delay of 2 gives a wait of 2.1 s, checked once a frame.
        const float until = ZozezEngine::Time::get_time() + delay * 1.05F;
        while (ZozezEngine::Time::get_time() < until)
            co_yield nullptr;
    }
    // Waits for as long as holding stays true; other code has to clear it.
    while (holding)
        co_yield nullptr;
    // The flag is read again here, after the waits. When delayed, the animation is not stopped,
    // only the scale is reset.
    if (!delayed)
        StopAnimation();
    get_transform()->set_localScale(Vector3::get_one());
}
