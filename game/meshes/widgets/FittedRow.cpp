/*
 * Spreads icons evenly along x around the owner's position and keeps them within the view. Sorting
 * reorders the shared list through a comparer whose method is found by name; placing follows list
 * order, so a sort ends with a new arrangement. Placing needs the size measured from the first
 * icon, so waking measures first. Updating arranges again only on a new screen size or the key, so
 * switching a renderer elsewhere needs an explicit Arrange call.
 */
#include "game/meshes/widgets/FittedRow.h"

#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Input.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Strings.h"

#include <cctype>
#include <string>

namespace
{
// Arrange counts and places with this same test, so its two loops agree on which icons take a
// slot. A dead item counts as hidden; a live one without a renderer raises.
bool RowRendererEnabled(ZozezEngine::GameObject* item)
{
    if (!ZozezEngine::IsAlive(item))
        return false;
    auto* renderer = static_cast<ZozezEngine::Renderer*>(item->get_renderer());
    if (!ZozezEngine::IsAlive(renderer))
        Managed::RaiseNullReference("FittedRow: every icon needs a renderer");
    return renderer->get_enabled();
}

std::string RowFolded(const std::string& text)
{
    std::string folded = text;
    // The cast matters: tolower is undefined for negative values other than EOF, and bytes above
    // 127 are negative where char is signed.
    for (char& c : folded)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

int32_t RowSign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}
} // namespace

int32_t NameComparer::Compare(ZozezEngine::GameObject* a, ZozezEngine::GameObject* b)
{
    if (a == nullptr || b == nullptr)
        Managed::RaiseNullReference();
    const std::string left = Managed::ToUtf8(a->get_name());
    const std::string right = Managed::ToUtf8(b->get_name());
    const int folded = RowFolded(left).compare(RowFolded(right));
    // Names equal after folding go on to the exact comparison: "bolt" against "Bolt" is positive
    // there, as 'b' (98) is above 'B' (66), and negating it gives -1.
    if (folded != 0)
        return RowSign(folded);
    // Same letters: lower case sorts first.
    return RowSign(-left.compare(right));
}

void FittedRow::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    gap = 1.0F;
    items = ItemList::New();
}

FittedRow::ItemList* FittedRow::get_Items()
{
    if (items == nullptr)
        items = ItemList::New();
    return items;
}

void FittedRow::MeasureItem()
{
    ItemList* list = get_Items();
    if (list->get_Count() == 0)
        return;
    SpriteQuad* quad = list->get_Item(0)->GetComponent<SpriteQuad>();
    if (!ZozezEngine::IsAlive(quad))
        Managed::RaiseNullReference("FittedRow: the first icon has no SpriteQuad");
    itemSize = quad->GetWorldSize();
}

void FittedRow::SortItems(System::Object* comparer)
{
    if (comparer == nullptr)
        Managed::RaiseNullReference();
    const Managed::Method* compare = Managed::FindMethod(Managed::GetObjectClass(comparer), "Compare", 2, 0);
    if (compare == nullptr)
        Managed::RaiseStandard(Managed::StandardException::MissingMethod, "Compare");
    ItemList* list = get_Items();
    // Insertion sort: short lists, and equal names keep their order.
    for (int32_t i = 1; i < list->get_Count(); ++i)
    {
        ZozezEngine::GameObject* item = list->get_Item(i);
        int32_t j = i - 1;
        // Shifts larger items right until one compares at or below the held item, which then goes
        // in after it. With b, c, a and i = 2, c and b move up, j ends at -1 and a lands at 0.
        for (; j >= 0; --j)
        {
            void* args[] = {list->get_Item(j), item};
            if (Managed::UnboxValue<int32_t>(Managed::InvokeThrowing(compare, comparer, args)) <= 0)
                break;
            list->set_Item(j + 1, list->get_Item(j));
        }
        list->set_Item(j + 1, item);
    }
    Arrange(float(ZozezEngine::Screen::get_width()), float(ZozezEngine::Screen::get_height()));
}

void FittedRow::Arrange(float width, float height)
{
    ItemList* list = get_Items();
    int32_t n = 0;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        if (RowRendererEnabled(list->get_Item(i)))
            ++n;
    }
    // Half the view's width when its half height is 10: 1024 by 768 gives 13.33.
    const float half = width * 10.0F / height;
    const ZozezEngine::Vector3 right(1.0F, 0.0F, 0.0F);
    float step = itemSize.x + gap;
    float offset = float(n - 1) * step * 0.5F;
    float scale = 1.0F;
    ZozezEngine::Transform* own = get_transform();
    // True when the row's outer edge, half a step past the last centre, lies beyond the view.
    // Seven icons of width 4 with gap 1 need 17.5; closing the gap gives step 4.25 and 14.875,
    // still over 13.33, so scale becomes (2.125 - 13.33) / -12.75, about 0.88.
    if (-offset < step * 0.5F - half)
    {
        step = itemSize.x + gap * 0.25F;
        offset = float(n - 1) * step * 0.5F;
        // A single icon has no gap to squeeze (the ratio would divide by zero): it stays
        // centred at full size.
        if (-offset < step * 0.5F - half && offset > 0.0F)
            scale = (step * 0.5F - half) / -offset;
    }
    own->set_localScale(ZozezEngine::Vector3(scale, 1.0F, 1.0F));
    // World positions are set after the scale, so an icon parented under the row is not left
    // shifted by it.
    ZozezEngine::Vector3 slot = own->get_position() - right * (offset * scale);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        ZozezEngine::GameObject* item = list->get_Item(i);
        if (!RowRendererEnabled(item))
            continue;
        item->get_transform()->set_position(slot);
        slot = slot + right * (step * scale);
    }
}

void FittedRow::Awake()
{
    if (!measurePending)
        return;
    MeasureItem();
    Arrange(kReferenceWidth, kReferenceHeight);
    measurePending = false;
}

void FittedRow::Update()
{
    const float width = float(ZozezEngine::Screen::get_width());
    const float height = float(ZozezEngine::Screen::get_height());
    if (lastScreenWidth != width || lastScreenHeight != height)
    {
        Arrange(width, height);
        lastScreenWidth = width;
        lastScreenHeight = height;
    }
    if (ZozezEngine::Input::GetKeyDownInt(kRearrangeKey))
        Arrange(width, height);
}
