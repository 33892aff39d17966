#pragma once
// ItemCountButton: a button for one of the shop's products that shows how many of it the
// player has (from the remote data's table of the item, or from the player's items), is
// pressable only when that makes sense, and hands the item's name, texts and count to the
// method it is bound to. It refreshes when its source reports new data. Main thread.

#include "managed/engine/MonoBehaviour.h"

class ItemCountButton : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ItemCountButton, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kTitleChild = "Title";
    static constexpr const char* kDetailChild = "Detail";
    static constexpr const char* kCountChild = "Count";
    static constexpr const char* kCountPrefix = "x";

    ZZ_FIELD(int32_t, itemKind);
    ZZ_FIELD(bool, useRemoteData);
    ZZ_FIELD(int32_t, count);
    ZZ_FIELD(System::String*, titleText);
    ZZ_FIELD(System::String*, detailText);
    ZZ_FIELD(ZozezEngine::Transform*, countRoot);
    ZZ_FIELD(bool, enableWhenOwned);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void ShowCount(int32_t n, ZozezEngine::Transform* root);
    ZZ_METHOD(ShowCount);
    void BindArguments();
    ZZ_METHOD(BindArguments);
    void Refresh();
    ZZ_METHOD(Refresh);
    void set_EnableWhenOwned(bool value) { enableWhenOwned = value; }
    ZZ_METHOD(set_EnableWhenOwned);
};
