#pragma once
// FittedRow: a row of icons centred on its own position, counting only icons whose
// renderer is enabled, made to fit the screen width: first by closing the gaps to a
// quarter, then by squeezing the row's x scale. It arranges again when the screen size
// changes or the R key goes down. NameComparer orders game objects by name. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/List.h"

class NameComparer : public System::Object
{
    ZZ_CLASS(NameComparer, System::Object);

public:
    // Names compared without case first, then lower case before upper case.
    int32_t Compare(ZozezEngine::GameObject* a, ZozezEngine::GameObject* b);
    ZZ_METHOD(Compare);
};

class FittedRow : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FittedRow, ZozezEngine::MonoBehaviour);

public:
    using ItemList = System::Collections::Generic::List<ZozezEngine::GameObject*>;

    static constexpr int32_t kRearrangeKey = 114;
    static constexpr float kReferenceWidth = 1024.0F;
    static constexpr float kReferenceHeight = 768.0F;

    ZZ_FIELD(float, gap);
    ZZ_FIELD(ItemList*, items);
    ZZ_FIELD(bool, measurePending);
    ZZ_FIELD(ZozezEngine::Vector2, itemSize);
    ZZ_FIELD(float, lastScreenWidth);
    ZZ_FIELD(float, lastScreenHeight);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ItemList* get_Items();
    ZZ_METHOD(get_Items);
    // itemSize from the first icon's sprite quad; nothing for an empty list.
    void MeasureItem();
    ZZ_METHOD(MeasureItem);
    // Sorts the icons with the comparer's Compare(a, b), then arranges for the screen.
    void SortItems(System::Object* comparer);
    ZZ_METHOD(SortItems);
    // Places the icons for a screen of that size in pixels.
    void Arrange(float width, float height);
    ZZ_METHOD(Arrange);

    // Once, when measurePending: measure and arrange for the reference screen.
    void Awake();
    ZZ_METHOD(Awake);
    void Update();
    ZZ_METHOD(Update);
};
