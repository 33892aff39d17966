#include "tests/game/core/contraption/ContraptionTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "game/core/GameTags.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/widgets/DragButton.h"
#include "game/meshes/widgets/ScrollingButtonTray.h"
#include "game/screens/PartCountLabel.h"
#include "game/screens/PartTray.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"

ZozezEngine::GameObject* ContraptionTest::MakeTrayButton(const char* name, bool withLabel)
{
    ZozezEngine::GameObject* button = Make(name);
    button->AddComponent<ZozezEngine::BoxCollider>();
    button->set_layer(NameToLayer(GameTags::kInterfaceLayer));
    button->AddComponent<DragButton>();
    ZozezEngine::GameObject* count = Make(PartTray::kCountChild);
    count->AddComponent<ZozezEngine::TextMesh>();
    if (withLabel)
        count->AddComponent<PartCountLabel>();
    count->get_transform()->set_parent(button->get_transform());
    button->get_transform()->set_position(ZozezEngine::Vector3(0.0F, -800.0F, 0.0F));
    return button;
}

PartTray* ContraptionTest::MakeInactivePartTray()
{
    ZozezEngine::GameObject* root = Make("part tray");
    // The root goes inactive before PartTray is added, so the component's start-up waits until the
    // caller activates it, with the prefab fields below already set.
    root->SetActive(false);
    ZozezEngine::GameObject* child = Make(PartTray::kTrayChild);
    auto* scroller = child->AddComponent<ScrollingButtonTray>();
    ZozezEngine::GameObject* itemTemplate = Make("item template");
    itemTemplate->SetActive(false);
    auto* quad = itemTemplate->AddComponent<MeshlessSpriteQuad>();
    quad->pixelWidth = 96;
    quad->pixelHeight = 96;
    scroller->itemTemplate = itemTemplate;
    child->get_transform()->set_parent(root->get_transform());
    auto* tray = root->AddComponent<PartTray>();
    tray->unlockedButtonPrefab = MakeTrayButton("unlocked button", true);
    // A locked button's count shows missing stars, so it gets no PartCountLabel that would rewrite
    // the text on a count notice.
    tray->lockedButtonPrefab = MakeTrayButton("locked button", false);
    tray->newBadgePrefab = Make("badge");
    return tray;
}
