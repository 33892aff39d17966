#pragma once
// The shop as the tests build it: the closed dialog with its named pages on a page scroller,
// a header with a tab per page, the tab mark and the five item counters, the hidden
// information panel and the game data's status widget, and product buttons (a widget with
// price labels) on a page. Fixture is the test fixture whose Make builds the objects.

#include "tests/game/screens/ScreenTestSupport.h"

#include "game/hud/PriceTagWidget.h"
#include "game/meshes/widgets/ModalPanel.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/levels/LevelManager.h"
#include "game/screens/MenuButtons.h"
#include "game/screens/PageScroller.h"
#include "game/screens/ShopDialog.h"
#include "game/screens/ShopNames.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Renderer.h"

#include <initializer_list>
#include <string>

namespace ScreenTests
{
template <class Fixture> class ShopBuilder : public Fixture
{
protected:
    ShopDialog* MakeShopDialog(std::initializer_list<const char*> pageNames)
    {
        ZozezEngine::GameObject* object = this->Make(ShopDialog::kDialogName);
        object->SetActive(false);
        object->template AddComponent<PageScroller>();
        auto* dialog = object->template AddComponent<ShopDialog>();
        dialog->pages = ShopDialog::ObjectArray::New(int32_t(pageNames.size()));
        int32_t i = 0;
        for (const char* name : pageNames)
        {
            ZozezEngine::GameObject* page = this->Make(name);
            page->get_transform()->set_parent(object->get_transform());
            (*dialog->pages)[i++] = page;
        }
        ZozezEngine::GameObject* header = this->Make("Header");
        header->get_transform()->set_parent(object->get_transform());
        for (const char* name : pageNames)
        {
            ZozezEngine::GameObject* tab = this->Make((std::string(ShopNames::kTabPrefix) + name).c_str());
            tab->get_transform()->set_parent(header->get_transform());
        }
        AddCounters(header);
        dialog->headerRoot = header;
        dialog->badgeRoot = header;
        dialog->tabIndicator = this->Make("TabIndicator");
        dialog->tabIndicator->get_transform()->set_parent(header->get_transform());
        dialog->infoPanel = this->Make("Info");
        dialog->infoPanel->template AddComponent<ModalPanel>();
        dialog->infoPanel->SetActive(false);
        if (this->m_Data != nullptr && !ZozezEngine::IsAlive(this->m_Data->statusWidgetPrefab))
        {
            ZozezEngine::GameObject* status = this->Make("Status");
            status->template AddComponent<StatusWidget>();
            status->SetActive(false);
            this->m_Data->statusWidgetPrefab = status;
        }
        return dialog;
    }

    // The counters group under the header: one child per tracked count, each with its label.
    void AddCounters(ZozezEngine::GameObject* header)
    {
        ZozezEngine::GameObject* group = this->Make(ShopDialog::kCounterGroup);
        group->get_transform()->set_parent(header->get_transform());
        for (const char* name : StatsPanel::kCounterNames)
        {
            ZozezEngine::GameObject* counter = this->Make(name);
            counter->get_transform()->set_parent(group->get_transform());
            ZozezEngine::GameObject* label = this->Make(StatsPanel::kCounterLabel);
            label->template AddComponent<ZozezEngine::TextMesh>();
            label->get_transform()->set_parent(counter->get_transform());
        }
    }

    // A button of product id named "Product<id>" with a text mesh "?" in each label child,
    // then the marker anchor.
    ShopProductButton* AddProductButton(ZozezEngine::GameObject* page, int32_t id,
                                        std::initializer_list<const char*> labels)
    {
        ZozezEngine::GameObject* object = this->Make(("Product" + std::to_string(id)).c_str());
        object->get_transform()->set_parent(page->get_transform());
        object->template AddComponent<ZozezEngine::BoxCollider>();
        object->template AddComponent<WidgetState>();
        auto* button = object->template AddComponent<ShopProductButton>();
        button->productId = id;
        button->showPrice = true;
        for (const char* name : labels)
        {
            ZozezEngine::GameObject* label = this->Make(name);
            label->template AddComponent<ZozezEngine::TextMesh>()->set_text(Str("?"));
            label->get_transform()->set_parent(object->get_transform());
        }
        this->Make(ShopDialog::kMarkerAnchor)->get_transform()->set_parent(object->get_transform());
        return button;
    }
};
} // namespace ScreenTests
