/*
 * Feeds the measured width of a text mesh into a TiledSpritePanel's column count. The tile width
 * is worked back from the panel's last build, so nothing is resized until the panel has built
 * once.
 */
#include "game/meshes/sprites/TextPlate.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/TiledSpritePanel.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

int32_t TextPlate::ColumnsFor(float textWidth, float margin, float tileWidth)
{
    if (tileWidth <= 0.0F)
        return kFewestColumns;
    // Rounds up so the tiles cover the text and both margins: width 2.0, margin 0.25 and tile 0.5
    // give 2.5 / 0.5 = 5 columns. Width 0 gives 1, raised to 3.
    return std::max(kFewestColumns, int32_t(std::ceil((textWidth + 2.0F * margin) / tileWidth)));
}

void TextPlate::LateUpdate()
{
    auto* text = GetComponent<ZozezEngine::TextMesh>();
    if (!ZozezEngine::IsAlive(plate) || !ZozezEngine::IsAlive(text))
        return;
    System::String* now = text->get_text();
    auto* shown = GetComponent<ZozezEngine::Renderer>();
    auto* plateRenderer = plate->GetComponent<ZozezEngine::Renderer>();
    const bool empty = now == nullptr || now->Length() == 0;
    // Set ahead of the return below, so an empty text still hides the plate.
    if (ZozezEngine::IsAlive(plateRenderer))
        plateRenderer->set_enabled(!empty);
    // The panel builds its first mesh when it starts; its tiles are known from then on.
    if (empty || !ZozezEngine::IsAlive(shown) || plate->columns <= 0 || plate->builtWidth <= 0)
        return;
    const float tile = float(plate->builtWidth) / float(plate->columns) * InterfaceLayout::kWorldPerPixel;
    plate->set_Columns(ColumnsFor(shown->get_bounds().get_size().x, margin, tile));
}

void TextPlate::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::TextMesh>(attribute);
}
