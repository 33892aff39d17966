#pragma once
// The shop as the tests build it: the closed dialog with its named pages on a page scroller,
// and product buttons (a widget with price labels) on a page. Fixture is the test fixture
// whose Make builds the objects.

#include "tests/game/screens/ScreenTestSupport.h"

#include "game/meshes/widgets/WidgetState.h"
#include "game/screens/PageScroller.h"
#include "game/screens/ShopDialog.h"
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
        return dialog;
    }

    // A button of product id named "Product<id>" with a text mesh "?" in each label child.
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
        return button;
    }
};
} // namespace ScreenTests
