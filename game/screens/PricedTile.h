#pragma once
// Small widgets of the selection screens and menus: PricedTile (a resizable tile with a
// corner object on its left edge and a price tag shown when it can be bought for currency;
// choosing it stores its index for the level), ButtonTargetBinder (binds the button of its
// object or parent to its own object, whose scripts then hear its presses), TapToContinue (a tap after a second leaves for the
// next scene, once) and PressAnimationWidget (a pressable widget that returns to rest after
// its press animation). Main thread.

#include "game/hud/HudDelegates.h"
#include "game/hud/PriceTagWidget.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/TiledSpritePanel.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Collider.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Enumerator.h"

class PricedTile : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PricedTile, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kCornerChild = "Corner";
    static constexpr const char* kPriceLabels[2] = {"Price", "PriceShadow"};
    static constexpr const char* kTagButton = "Button";
    static constexpr const char* kChosenSuffix = "_tile";
    static constexpr const char* kTagMethod = "OnPriceTagPressed";
    static constexpr float kCornerZ = -5.1F;
    static constexpr float kTagZ = -95.0F;

    // The price tag's can-afford test of one price: the currency covers it.
    class Affordability : public System::Object
    {
        ZZ_NESTED_CLASS_EX(Affordability, PricedTile, System::Object, Managed::kTypeAttrNestedPublic);

    public:
        ZZ_FIELD(int32_t, price);

        static Affordability* New(int32_t price);
        bool Test();
        ZZ_METHOD(Test);
    };

    // void (): the tile was pressed.
    class PressedHandler : public System::MulticastDelegate
    {
        ZZ_NESTED_CLASS_EX(PressedHandler, PricedTile, System::MulticastDelegate,
                           Managed::kTypeAttrNestedPublic | Managed::kTypeAttrSealed);
    };
    // void (): the price tag was pressed.
    class PriceTagHandler : public System::MulticastDelegate
    {
        ZZ_NESTED_CLASS_EX(PriceTagHandler, PricedTile, System::MulticastDelegate,
                           Managed::kTypeAttrNestedPublic | Managed::kTypeAttrSealed);
    };

    ZZ_FIELD(ZozezEngine::GameObject*, priceTagPrefab);
    ZZ_FIELD(ZozezEngine::BoxCollider*, hitBox);
    ZZ_FIELD(TiledSpritePanel*, background);
    ZZ_FIELD(float, cornerOffset);
    ZZ_FIELD(PriceTagWidget*, priceTag);
    ZZ_FIELD(ZozezEngine::GameObject*, cornerObject);
    ZZ_FIELD(int32_t, index);
    ZZ_PRIVATE_FIELD(PressedHandler*, pressed);
    ZZ_PRIVATE_FIELD(PriceTagHandler*, priceTagPressed);

    void add_Pressed(PressedHandler* h) { HudEvents::Add(pressed, h); }
    ZZ_METHOD(add_Pressed);
    void remove_Pressed(PressedHandler* h) { HudEvents::Remove(pressed, h); }
    ZZ_METHOD(remove_Pressed);
    void add_PriceTagPressed(PriceTagHandler* h) { HudEvents::Add(priceTagPressed, h); }
    ZZ_METHOD(add_PriceTagPressed);
    void remove_PriceTagPressed(PriceTagHandler* h) { HudEvents::Remove(priceTagPressed, h); }
    ZZ_METHOD(remove_PriceTagPressed);

    PriceTagWidget* get_PriceTag() { return priceTag; }
    ZZ_METHOD(get_PriceTag);
    int32_t get_Index() { return index; }
    ZZ_METHOD(get_Index);
    void set_Index(int32_t value) { index = value; }
    ZZ_METHOD(set_Index);

    void Start();
    ZZ_METHOD(Start);
    void SetScale(float x, float y);
    ZZ_METHOD(SetScale);
    ZozezEngine::Vector2 GetSize();
    ZZ_METHOD(GetSize);
    ZozezEngine::Vector2 GetHitBoxSize();
    ZZ_METHOD(GetHitBoxSize);
    ZozezEngine::Vector2 GetGridSize();
    ZZ_METHOD(GetGridSize);
    void SetPrice(int32_t price);
    ZZ_METHOD(SetPrice);
    void PlayCornerAnimation();
    ZZ_METHOD(PlayCornerAnimation);
    void OnPressed() { HudEvents::RaisePlain(pressed); }
    ZZ_METHOD(OnPressed);
    void OnPriceTagPressed() { HudEvents::RaisePlain(priceTagPressed); }
    ZZ_METHOD(OnPriceTagPressed);
    void Choose();
    ZZ_METHOD(Choose);
    void PlaceCorner();
    ZZ_METHOD(PlaceCorner);
};

class ButtonTargetBinder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ButtonTargetBinder, ZozezEngine::MonoBehaviour);

public:
    // The bound method, and the message it sends to the scripts of the binder's object.
    static constexpr const char* kMethod = "ForwardPress";
    static constexpr const char* kPressMessage = "OnButtonPressed";
    ZZ_FIELD(bool, bindOnStart);

    void Start();
    ZZ_METHOD(Start);
    // The bound button was pressed: its object's scripts hear kPressMessage (none need to).
    void ForwardPress();
    ZZ_METHOD(ForwardPress);
};

class TapToContinue : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TapToContinue, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kWaitSeconds = 1.0F;

    ZZ_FIELD(float, elapsed);
    ZZ_FIELD(bool, tapped);
    ZZ_FIELD(bool, continued);

    void Update();
    ZZ_METHOD(Update);
    void Continue();
    ZZ_METHOD(Continue);
    void PlaySound();
    ZZ_METHOD(PlaySound);
};

class PressAnimationWidget : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PressAnimationWidget, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(bool, delayed);
    ZZ_FIELD(bool, holding);
    ZZ_FIELD(ZozezEngine::Animation*, pressAnimation);

    void StopAnimation();
    ZZ_METHOD(StopAnimation);
    // Back to rest: after delay x 1.05 s when delayed, once no longer held.
    Managed::Enumerator ResetAfter(float delay);
    ZZ_METHOD(ResetAfter);
};
