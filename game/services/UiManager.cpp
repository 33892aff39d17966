/*
 * Joins the screens to the hub, the store and the progress data. Store and ownership calls go
 * through two separate function tables held in static pointers, each with a fallback while its
 * table is null. Camera placement and the plain event work on the hub object itself.
 */
#include "game/services/UiManager.h"

#include "game/hud/PlatformInfo.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"

namespace
{
// Both tables are borrowed: only the pointer is kept, so a table must stay valid until it is
// replaced or set to null.
const UiManager::Store* s_Store = nullptr;
const UiManager::Ownership* s_Ownership = nullptr;
} // namespace

UiManager* UiManager::get_Current()
{
    EventManager* hub = EventManager::get_Instance();
    return ZozezEngine::IsAlive(hub) ? Managed::As<UiManager>(hub) : nullptr;
}

void UiManager::MoveToCamera()
{
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    if (!ZozezEngine::IsAlive(camera))
        return;
    ZozezEngine::Transform* root = get_transform();
    // The position is set on the topmost ancestor, so the whole hierarchy moves and the hub keeps
    // its offset from that root.
    while (ZozezEngine::IsAlive(root->get_parent()))
        root = root->get_parent();
    ZozezEngine::Transform* eye = camera->get_transform();
    root->set_position(eye->get_position() + eye->get_forward() * kHubDistance);
}

// Ids missing from the list count as priced in currency, even unknown ones: 23 gives false, 24
// gives true.
bool UiManager::IsPricedInCurrency(int32_t id)
{
    for (int32_t product : kStoreProducts)
    {
        if (product == id)
            return false;
    }
    return true;
}

void UiManager::SetStore(const Store* store)
{
    s_Store = store;
}

int32_t UiManager::get_ProductState()
{
    return s_Store != nullptr ? s_Store->productState() : 0;
}

System::Object* UiManager::get_Products()
{
    return s_Store != nullptr ? s_Store->products() : nullptr;
}

// The plain event is raised inside this call when no store is installed, so handlers run before it
// returns.
void UiManager::RequestProducts()
{
    if (s_Store != nullptr)
        s_Store->requestProducts();
    else
        RaisePlainEvent();
}

bool UiManager::IsStoreAvailable()
{
    return s_Store != nullptr && s_Store->isStoreAvailable();
}

void UiManager::SetOwnership(const Ownership* ownership)
{
    s_Ownership = ownership;
}

bool UiManager::IsOwned(int32_t id)
{
    return s_Ownership != nullptr && s_Ownership->isOwned(id);
}

bool UiManager::HasInventoryData()
{
    return s_Ownership != nullptr;
}

int32_t UiManager::GetItemCount(int32_t id)
{
    return s_Ownership != nullptr ? s_Ownership->itemCount(id) : 0;
}

bool UiManager::IsSpecialKind(int32_t id)
{
    // isSpecialKind and specialEntries may be null in an installed table; isOwned and itemCount
    // are called unchecked and must be set.
    return s_Ownership != nullptr && s_Ownership->isSpecialKind != nullptr && s_Ownership->isSpecialKind(id);
}

UiManager::KindList* UiManager::GetSpecialEntries(int32_t id)
{
    // Each call makes a new list, so the result is never null and the callback only has to fill
    // it.
    KindList* entries = KindList::New();
    if (s_Ownership != nullptr && s_Ownership->specialEntries != nullptr)
        s_Ownership->specialEntries(id, entries);
    return entries;
}

// Unlike RequestProducts and RedeemCode, this and CheckCode do nothing without a store and raise
// no event.
void UiManager::Buy(int32_t id)
{
    if (s_Store != nullptr)
        s_Store->buy(id);
}

void UiManager::CheckCode(System::String* code)
{
    if (s_Store != nullptr)
        s_Store->checkCode(code);
}

void UiManager::RedeemCode(System::String* code)
{
    if (s_Store != nullptr)
        s_Store->redeemCode(code);
    else
        RaisePlainEvent();
}
