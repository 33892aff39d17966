/*
 * Turns the shop's state into one line of text per frame and logs it only when it differs from the
 * last one logged. Update first reports what is awaited to the frame clock hold, then waits for
 * the progress, does its one-time setup and gathers the line through the Describe helpers. The
 * helpers append pieces that begin with a space, so Update can join them directly after its own
 * words. They only read the scene; the balance and the counter are changed by Update alone.
 */
#include "game/Startup/ShopCheck.h"

#include "game/Startup/FrameClockHold.h"
#include "game/Startup/GameLog.h"
#include "game/cloud/DataCatalog.h"
#include "game/flow/GameProgress.h"
#include "game/levels/LevelManager.h"
#include "game/meshes/sprites/SpriteText.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/ItemCountButton.h"
#include "game/screens/MenuButtons.h"
#include "game/screens/PageScroller.h"
#include "game/screens/ShopDialog.h"
#include "game/screens/ShopNames.h"
#include "game/screens/ShopStore.h"
#include "game/services/Services.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cmath>
#include <string>

namespace
{
// Returns the first live ShopDialog among the hub's dialogs, or null when the hub, its array or
// such a dialog is absent. A closed shop is returned too, so callers test whether its object is
// active.
ShopDialog* FindShop()
{
    EventManager* hub = EventManager::get_Instance();
    if (!ZozezEngine::IsAlive(hub) || hub->dialogs == nullptr)
        return nullptr;
    for (int32_t i = 0; i < hub->dialogs->Length(); ++i)
        if (ZozezEngine::GameObject* dialog = hub->dialogs->Data()[i]; ZozezEngine::IsAlive(dialog))
            if (ShopDialog* shop = dialog->GetComponent<ShopDialog>(); ZozezEngine::IsAlive(shop))
                return shop;
    return nullptr;
}

// A button's item count label and whether it takes touches: "<button>=<label>/<on|off>".
std::string DescribeCountLabel(ZozezEngine::GameObject* object)
{
    // A button without a live counter gives an empty text and so leaves no trace in the line.
    ItemCountButton* counter = object->GetComponent<ItemCountButton>();
    if (!ZozezEngine::IsAlive(counter))
        return "";
    // A missing label prints as "-" and a missing or disabled collider as "/off". A button named
    // Hint with the text 3 and an enabled collider gives " Hint=3/on".
    SpriteText* label = ZozezEngine::IsAlive(counter->countRoot) ? counter->countRoot->get_gameObject()->GetComponent<SpriteText>()
                                                                 : nullptr;
    auto* collider = object->GetComponent<ZozezEngine::Collider>();
    return " " + Managed::ToUtf8(object->get_name()) + "=" +
           (ZozezEngine::IsAlive(label) && label->text != nullptr ? Managed::ToUtf8(label->text) : std::string("-")) +
           (ZozezEngine::IsAlive(collider) && collider->get_enabled() ? "/on" : "/off");
}

// The buttons' item counts, the text of each button's price label and the count labels.
void DescribeButtons(ShopDialog* shop, std::string& items, std::string& prices, std::string& labels)
{
    // A null page array leaves all three texts as they were, and a dead page is skipped without
    // ending the loop.
    for (int32_t p = 0; shop->pages != nullptr && p < shop->pages->Length(); ++p)
    {
        ZozezEngine::GameObject* page = shop->pages->Data()[p];
        if (!ZozezEngine::IsAlive(page))
            continue;
        ZozezEngine::Transform* pageTransform = page->get_transform();
        // Only direct children of a page are examined, so a product button nested deeper would not
        // be listed.
        for (int32_t c = 0; c < pageTransform->get_childCount(); ++c)
        {
            ZozezEngine::GameObject* object = pageTransform->GetChild(c)->get_gameObject();
            ShopProductButton* button = object->GetComponent<ShopProductButton>();
            if (!ZozezEngine::IsAlive(button))
                continue;
            // Item counts are keyed by product id, while prices and labels are keyed by the button
            // object's name.
            items += " " + std::to_string(button->productId) + "=" + std::to_string(ShopStore::GetItemCount(button->productId));
            ZozezEngine::Transform* label = object->get_transform()->Find(Managed::NewString("Price"));
            ZozezEngine::TextMesh* text =
                ZozezEngine::IsAlive(label) ? label->get_gameObject()->GetComponent<ZozezEngine::TextMesh>() : nullptr;
            prices += " " + Managed::ToUtf8(object->get_name()) + "=" +
                      (ZozezEngine::IsAlive(text) ? Managed::ToUtf8(text->get_text()) : std::string("-"));
            labels += DescribeCountLabel(object);
        }
    }
}

// The tab under the tab mark ("-" when none) and the header's counters, "<name>=<text>".
void DescribeHeader(ShopDialog* shop, std::string& mark, std::string& counts)
{
    // Set before the early return, so a shop without a header still gives a readable mark, with no
    // counters.
    mark = "-";
    if (!ZozezEngine::IsAlive(shop->headerRoot))
        return;
    ZozezEngine::Transform* header = shop->headerRoot->get_transform();
    for (int32_t c = 0; c < header->get_childCount(); ++c)
    {
        ZozezEngine::Transform* child = header->GetChild(c);
        const std::string name = Managed::ToUtf8(child->get_gameObject()->get_name());
        // Searching backwards from position 0 can match only at the start of the name, which makes
        // this a prefix test.
        if (ZozezEngine::IsAlive(shop->tabIndicator) && name.rfind(ShopNames::kTabPrefix, 0) == 0)
        {
            const ZozezEngine::Vector3 at = child->get_position();
            const ZozezEngine::Vector3 m = shop->tabIndicator->get_transform()->get_position();
            // The mark belongs to a tab when x and y each differ by less than 0.01: with equal y,
            // a tab at x 2.000 matches a mark at 2.005 but not one at 2.020. Depth is ignored, so
            // the mark may lie in front of or behind its tab. If several tabs match, the last one
            // is reported.
            if (std::abs(at.x - m.x) < 0.01F && std::abs(at.y - m.y) < 0.01F)
                mark = name;
        }
        if (name != ShopDialog::kCounterGroup)
            continue;
        for (int32_t k = 0; k < child->get_childCount(); ++k)
        {
            ZozezEngine::Transform* counter = child->GetChild(k);
            ZozezEngine::Transform* label = counter->Find(Managed::NewString(StatsPanel::kCounterLabel));
            ZozezEngine::TextMesh* text =
                ZozezEngine::IsAlive(label) ? label->get_gameObject()->GetComponent<ZozezEngine::TextMesh>() : nullptr;
            counts += " " + Managed::ToUtf8(counter->get_gameObject()->get_name()) + "=" +
                      (ZozezEngine::IsAlive(text) ? Managed::ToUtf8(text->get_text()) : std::string("-"));
        }
    }
}

// What the shop still waits for from outside the player, or "" when nothing.
std::string Awaited(ShopDialog* shop)
{
    // The order matters: the first unmet condition names the wait, and later ones are not looked
    // at until it is met.
    if (!GameProgress::get_IsReady())
        return "progress";
    DataCatalog* catalog = DataCatalog::get_Instance();
    if (!ZozezEngine::IsAlive(catalog) || !catalog->get_IsLoaded())
        return "price table";
    ShopStore* store = ShopStore::get_Current();
    if (store == nullptr || !store->IsStoreAvailable())
        return "store";
    // The product list and the purchase result count only while the shop is open, so a closed or
    // missing shop does not hold the clock for them.
    if (shop == nullptr || !shop->get_gameObject()->get_activeSelf())
        return "";
    if (store->products == nullptr)
        return "product list";
    if (ZozezEngine::IsAlive(shop->busyOverlay) && shop->busyOverlay->get_activeSelf())
        return "purchase result";
    return "";
}
} // namespace

void ShopCheck::Update()
{
    // This runs before the first return so that the frames in which the progress is not ready are
    // covered as well. An empty text tells it that nothing is awaited.
    FrameClockWait::Hold("ShopCheck", Awaited(FindShop()), m_HeldSeconds, m_LastHold, m_GaveUp);
    if (!GameProgress::get_IsReady())
        return;
    // The balance is set once only; repeating it would overwrite what purchases and spending do to
    // it later.
    if (!m_Shown)
    {
        m_Shown = true;
        GameProgress::SetCurrency(m_Currency);
        CurrencyCounter::ShowAt(get_transform(), 1, true);
    }
    ShopDialog* shop = FindShop();
    if (shop == nullptr)
        return;
    // A closed shop is still described, with "open 0", so that opening and closing both show up as
    // changes.
    const bool open = shop->get_gameObject()->get_activeSelf();
    const bool busy = ZozezEngine::IsAlive(shop->busyOverlay) && shop->busyOverlay->get_activeSelf();
    CurrencyCounter* counter = CurrencyCounter::Instance;
    std::string items;
    std::string prices;
    std::string labels;
    DescribeButtons(shop, items, prices, labels);
    std::string mark;
    std::string counts;
    DescribeHeader(shop, mark, counts);
    // The stored balance and the amount on the counter are given separately, so a difference
    // between them can be seen. A missing scroller or counter gives -1.
    const std::string line =
        "ShopCheck: open " + std::to_string(open ? 1 : 0) + " page " +
        std::to_string(ZozezEngine::IsAlive(shop->scroller) ? shop->scroller->get_CurrentPage() : -1) + " mark " +
        mark + " counts" + counts + " busy " +
        std::to_string(busy ? 1 : 0) + " currency " + std::to_string(GameProgress::GetCurrency()) + " shown " +
        std::to_string(ZozezEngine::IsAlive(counter) ? counter->shownAmount : -1) + " items" + items + " prices" + prices +
        " labels" + labels;
    // The whole line is compared, so a change in a single field logs every field again. A null
    // m_Last lets the first line through.
    if (m_Last == nullptr || Managed::ToUtf8(m_Last) != line)
    {
        m_Last = Managed::NewString(line.c_str());
        GameLog(line);
    }
}
