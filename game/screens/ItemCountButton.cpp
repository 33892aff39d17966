/*
 * Keeps a button's count label, its collider and the arguments of its bound method in step with
 * one item's count. Start reads the parts that stay fixed (the sprite names and the count child),
 * shows zero, and then either refreshes at once or subscribes Refresh to the source that
 * useRemoteData selects. Refresh brings a new count in: it stores it in the count field, draws it
 * with ShowCount and ends in BindArguments, which copies the field into the argument list.
 */
#include "game/screens/ItemCountButton.h"

#include "game/cloud/DataCatalog.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/sprites/SpriteText.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/ShopNames.h"
#include "game/screens/ShopStore.h"
#include "game/services/Services.h"
#include "game/services/UiManager.h"
#include "managed/engine/Collider.h"
#include "platform/runtime/Registration.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
System::String* Name(int32_t kind)
{
    return Managed::NewString((ShopNames::kProductNamePrefix + std::to_string(kind)).c_str());
}

// The method is found by its name, so renaming Refresh means changing the text here and in
// LoadedHandler too.
ActionHandler* RefreshHandler(System::Object* target)
{
    return ScreenUtil::MethodDelegate<ActionHandler>(target, "Refresh", 0);
}

CloudServicesEvent* LoadedHandler(System::Object* target)
{
    return ScreenUtil::MethodDelegate<CloudServicesEvent>(target, "Refresh", 0);
}
} // namespace

void ItemCountButton::Ctor()
{
    // The two texts start as empty strings, not null, because BindArguments passes them on even
    // when Start finds no sprite to read them from.
    ZozezEngine::MonoBehaviour::Ctor();
    useRemoteData = true;
    enableWhenOwned = true;
    titleText = Managed::EmptyString();
    detailText = Managed::EmptyString();
}

void ItemCountButton::Start()
{
    if (auto* title = ScreenUtil::ChildComponent<SpriteQuad>(get_gameObject(), kTitleChild))
        titleText = title->get_SpriteName();
    if (auto* detail = ScreenUtil::ChildComponent<SpriteQuad>(get_gameObject(), kDetailChild))
        detailText = detail->get_SpriteName();
    countRoot = ScreenUtil::Child(get_gameObject(), kCountChild);
    if (auto* collider = get_gameObject()->GetComponent<ZozezEngine::Collider>(); ZozezEngine::IsAlive(collider))
        collider->set_enabled(false);
    ShowCount(0, countRoot);
    // Gives the bound method its name and texts before any data has arrived; Refresh binds again
    // once the count is known.
    BindArguments();
    if (useRemoteData)
    {
        // An already loaded catalog is read at once and no handler is added; the subscription is
        // made only when there is nothing to read yet.
        DataCatalog* catalog = DataCatalog::get_Instance();
        if (ZozezEngine::IsAlive(catalog) && catalog->get_IsLoaded())
            Refresh();
        else
            DataCatalog::add_Loaded(LoadedHandler(this));
        return;
    }
    EventManager* hub = EventManager::get_Instance();
    if (ZozezEngine::IsAlive(UiManager::get_Current()) && UiManager::HasInventoryData())
        Refresh();
    else if (ZozezEngine::IsAlive(hub))
        hub->add_InventoryEvent(RefreshHandler(this));
}

void ItemCountButton::OnDestroy()
{
    // Which subscription Start made, if any, is not recorded, so both are removed. The handlers
    // are built anew here and match the added ones by target and method, not by identity.
    DataCatalog::remove_Loaded(LoadedHandler(this));
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->remove_InventoryEvent(RefreshHandler(this));
}

// Only a remote button is locked at zero. With remote data, 0 turns the collider off and empties
// the label, while 3 sets the collider to enableWhenOwned and shows "x3". Without remote data, 0
// still sets the collider to enableWhenOwned and only the label stays empty. A null or destroyed
// root just means there is no label to write.
void ItemCountButton::ShowCount(int32_t n, ZozezEngine::Transform* root)
{
    auto* collider = get_gameObject()->GetComponent<ZozezEngine::Collider>();
    SpriteText* label = root != nullptr && ZozezEngine::IsAlive(root) ? root->get_gameObject()->GetComponent<SpriteText>()
                                                                      : nullptr;
    if (n < 1 && useRemoteData)
    {
        if (ZozezEngine::IsAlive(collider))
            collider->set_enabled(false);
        if (ZozezEngine::IsAlive(label))
            label->set_Text(Managed::EmptyString());
        return;
    }
    if (ZozezEngine::IsAlive(collider))
        collider->set_enabled(enableWhenOwned);
    if (ZozezEngine::IsAlive(label))
        label->set_Text(n != 0 ? Managed::NewString((kCountPrefix + std::to_string(n)).c_str()) : Managed::EmptyString());
}

void ItemCountButton::BindArguments()
{
    MethodBinding* binding = ScreenUtil::BindingOf(get_gameObject());
    if (binding == nullptr || !binding->IsValid())
        return;
    const int32_t parameters = binding->get_ParameterCount();
    System::Object* name = Name(itemKind);
    // The box holds the count as it is now, so a later change of the field reaches the bound
    // method only through another call of this method.
    System::Object* boxed = Managed::BoxValue(count);
    System::ObjectArray* values = nullptr;
    auto make = [&](std::initializer_list<System::Object*> list)
    {
        values = System::ObjectArray::New(int32_t(list.size()));
        int32_t i = 0;
        for (System::Object* v : list)
            (*values)[i++] = v;
    };
    // The bound method's parameter count picks the list, and the order must match its parameters.
    // The name comes first and the count, where there is one, last; the detail text appears only
    // in the form with four. Any other number leaves the binding's arguments as they were.
    switch (parameters)
    {
    case 1: binding->SetArgument(name); return;
    case 2: make({name, titleText}); break;
    case 3: make({name, titleText, boxed}); break;
    case 4: make({name, titleText, detailText, boxed}); break;
    default: return;
    }
    binding->SetArguments(values);
}

void ItemCountButton::Refresh()
{
    if (useRemoteData)
    {
        DataCatalog* catalog = DataCatalog::get_Instance();
        JsonTable* table = ZozezEngine::IsAlive(catalog)
                               ? catalog->GetDetails(DataCatalog::KeyFromText(ShopStore::ProductKey(itemKind)))
                               : nullptr;
        bool found = false;
        System::Object* value = nullptr;
        if (table != nullptr)
            table->ForEach([&](System::String* key, System::Object* entry) {
                // Only an item's name counts: a product key of the store does not.
                const int32_t id = ShopStore::ProductIdOf(key);
                // The table was already chosen by itemKind, so the id in the key is not compared
                // with it. The key must be exactly the name prefix followed by its id, and the
                // first such entry wins; the found flag skips the rest.
                if (found || id < 0 || !Managed::StringEquals(key, Name(id)))
                    return;
                found = true;
                value = entry;
            });
        if (!found)
        {
            ShowCount(0, countRoot);
        }
        else
        {
            // A value that is no integer raises here: count, label and arguments stay.
            count = System::Int32::Parse(Managed::NewString(Managed::ObjectToText(value).c_str()));
            ShowCount(count, countRoot);
        }
    }
    else if (!UiManager::IsSpecialKind(itemKind))
    {
        count = UiManager::GetItemCount(itemKind);
        ShowCount(count, countRoot);
    }
    else
    {
        // A kind held as entries counts its entries.
        count = UiManager::GetSpecialEntries(itemKind)->get_Count();
        ShowCount(count, countRoot);
    }
    // Runs after the count field is set, for each of the three sources, so the boxed count is the
    // one just read.
    BindArguments();
}
