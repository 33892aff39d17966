/*
 * Turns news content into the meshes of a panel: background, tab, decorations, page dots, badge
 * and a paged grid of items. ApplyContent swaps in the incoming atlases and font, scales the panel
 * to the screen and calls BuildItemGrid, which OnApplicationPause runs again on resume so that
 * install states are read afresh. Image quads go through BuildImageQuad, which also moves the
 * image's rect to where the quad was placed. Meshes filed in the group maps are keyed by material,
 * the rest hang on single members. Old meshes are destroyed before the pointers that reach them
 * are replaced.
 */
#include "game/meshes/news/NewsNames.h"

#include "game/meshes/news/NewsText.h"
#include "game/meshes/news/NewsPanel.h"
#include "game/meshes/news/NewsRules.h"
#include "managed/engine/Application.h"
#include "managed/engine/Graphics.h"
#include "platform/uikit/URLOpener.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <climits>
#include <stdexcept>

using NewsText::Str;
using NewsText::Utf8;
using ZozezEngine::IsAlive;
using ZozezEngine::Mesh;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
// The image of a name the layout cannot do without.
NewsImage* Required(NewsPanel* panel, System::String* name)
{
    NewsImage* image = panel->FindImage(name);
    if (image == nullptr)
        throw std::runtime_error("NewsPanel: the layout needs the image '" + Utf8(name) + "'");
    return image;
}

// Keeps the low 32 bits as a signed value, so 2147483648 becomes -2147483648. The argument is
// computed in 64 bits, where a product of two 32-bit integers cannot overflow.
int32_t Wrapped(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Truncates toward zero, so -7 / 2 gives -3. INT_MIN / -1 has no 32-bit result and is undefined in
// C++, so it is raised before the division is reached.
int32_t Quotient(int32_t a, int32_t b)
{
    if (b == 0)
        Managed::RaiseStandard(Managed::StandardException::DivideByZero);
    if (a == INT_MIN && b == -1)
        Managed::RaiseStandard(Managed::StandardException::Overflow);
    return a / b;
}

// Needs the same two guards as Quotient, because C++ leaves INT_MIN % -1 undefined as well.
int32_t Remainder(int32_t a, int32_t b)
{
    if (b == 0)
        Managed::RaiseStandard(Managed::StandardException::DivideByZero);
    if (a == INT_MIN && b == -1)
        Managed::RaiseStandard(Managed::StandardException::Overflow);
    return a % b;
}

// std::to_string yields plain ASCII, so widening each char gives valid UTF-16.
std::u16string Digits(int32_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}
} // namespace

// Returns null for a null or empty name, a missing map or an unknown name. ApplyContent relies on
// that to end its decoration loop; Required turns it into an exception.
NewsImage* NewsPanel::FindImage(System::String* name)
{
    NewsImage* image = nullptr;
    if (name == nullptr || name->Length() == 0 || images == nullptr || !images->TryGetValue(name, image))
        return nullptr;
    return image;
}

Mesh* NewsPanel::BuildImageQuad(Vector2 position, NewsImage* image, float z)
{
    if (image == nullptr)
        throw std::invalid_argument("NewsPanel: no image to place");
    image->rect.x = position.x - image->pivot.x;
    image->rect.y = position.y - image->pivot.y;
    const float x = image->rect.x;
    const float y = image->rect.y;
    const float w = image->rect.width;
    const float h = image->rect.height;
    const Vector3 corners[4] = {Vector3(x, y, z), Vector3(x + w, y, z), Vector3(x + w, y + h, z), Vector3(x, y + h, z)};
    const ZozezEngine::Vector4 uv = image->uvRect;
    // v is flipped, so a frame edge at 0.25 is sampled at 0.75.
    const Vector2 uvs[4] = {Vector2(uv.x, 1.0F - uv.y), Vector2(uv.z, 1.0F - uv.y), Vector2(uv.z, 1.0F - uv.w),
                            Vector2(uv.x, 1.0F - uv.w)};
    image->mesh = NewsMeshes::BuildQuad(corners, uvs);
    return image->mesh;
}

void NewsPanel::AddImageQuad(Vector2 position, NewsImage* image, float z, GroupMap* group)
{
    // Built first because BuildImageQuad throws on a null image, before image->material is read
    // below.
    Mesh* mesh = BuildImageQuad(position, image, z);
    MeshList* meshes = nullptr;
    if (!group->TryGetValue(image->material, meshes))
    {
        meshes = MeshList::New();
        group->Add(image->material, meshes);
    }
    meshes->Add(mesh);
}

void NewsPanel::DestroyMeshGroups(GroupMap* group)
{
    if (group == nullptr)
        return;
    group->ForEach(
        [](ZozezEngine::Material*, MeshList* meshes)
        {
            for (int32_t k = 0; k < meshes->get_Count(); ++k)
                NewsMeshes::DestroyObject(meshes->Get(k));
        });
    // The map itself is kept, emptied of destroyed meshes, so that the next build can fill it
    // again.
    group->Clear();
}

void NewsPanel::DestroyMeshes()
{
    DestroyMeshGroups(decorGroups);
    DestroyMeshGroups(itemGroups);
    DestroyMeshGroups(overlayGroups);
    NewsMeshes::DestroyObject(badgeTextMesh);
    NewsMeshes::DestroyObject(fullScreenMesh);
    badgeTextMesh = fullScreenMesh = nullptr;
    // These four are built with BuildImageQuad alone and belong to no group, so their meshes are
    // released here.
    for (NewsImage* image : {backgroundImg, dotImg, currentDotImg, badgeImg})
        if (image != nullptr)
        {
            NewsMeshes::DestroyObject(image->mesh);
            image->mesh = nullptr;
        }
}

void NewsPanel::ApplyContent()
{
    // Must come first: the image members still point at the previous images, and their meshes
    // could not be reached once those members are reassigned below.
    DestroyMeshes();
    DestroyAtlases(activeAtlases);
    activeAtlases = incomingAtlases;
    incomingAtlases = nullptr;
    DestroyFont(activeFont);
    activeFont = incomingFont;
    incomingFont = nullptr;
    const float screenW = static_cast<float>(ZozezEngine::Screen::get_width());
    const float screenH = static_cast<float>(ZozezEngine::Screen::get_height());
    backgroundImg = Required(this, config->backgroundImage);
    currentDotImg = Required(this, config->currentDotImage);
    dotImg = Required(this, config->dotImage);
    badgeImg = Required(this, config->badgeImage);
    openOffset = -backgroundImg->rect.width;
    panelWidth = backgroundImg->rect.width;
    // Screen pixels per panel unit: a 1000 pixel high screen, a fraction of 0.8 and a background
    // 400 high give 2. Dividing the screen size by it expresses the full-screen quad in panel
    // units.
    unitScale = screenH * config->panelHeightFraction / backgroundImg->rect.height;
    // The placement is the ratio of this margin to the remaining free height: with 200 pixels free
    // and 0.25, 200 / (4 + 1) gives 40 and leaves 160.
    topMargin = (screenH - screenH * config->panelHeightFraction) / (1.0F / config->panelPlacement + 1.0F);
    const float w = screenW / unitScale;
    const float h = screenH / unitScale;
    const Vector3 corners[4] = {Vector3(0, 0, -10), Vector3(w, 0, -10), Vector3(w, h, -10), Vector3(0, h, -10)};
    const Vector2 uvs[4] = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)};
    fullScreenMesh = NewsMeshes::BuildQuad(corners, uvs);
    // Needs the background, badge and active font assigned above, but only the images' sizes and
    // pivots, so their quads may be built later.
    BuildItemGrid();
    tabImg = Required(this, config->tabImage);
    AddImageQuad(Vector2(0, 0), tabImg, -0.1F, decorGroups);
    tabWidth = tabImg->rect.width;
    tapSlop = tabWidth * 0.1F;
    BuildImageQuad(Vector2(0, 0), backgroundImg, -0.1F);
    panelPivot = backgroundImg->pivot;
    // Decorations are numbered from 1 without gaps; the first missing number ends the loop.
    for (int32_t i = 1;; ++i)
    {
        NewsImage* decoration =
            FindImage(Managed::NewString((Utf8(config->decorationPrefix) + std::to_string(i)).c_str()));
        if (decoration == nullptr)
            break;
        AddImageQuad(Vector2(0, 0), decoration, -1.0F, decorGroups);
    }
    BuildImageQuad(Vector2(0, 0), dotImg, -1.0F);
    BuildImageQuad(Vector2(0, 0), currentDotImg, -1.0F);
    dotSpacing = dotImg->rect.width * config->dotSpacingFactor;
    BuildImageQuad(Vector2(0, 0), badgeImg, -0.7F);
}

void NewsPanel::BuildItemGrid()
{
    DestroyMeshGroups(itemGroups);
    DestroyMeshGroups(overlayGroups);
    NewsMeshes::DestroyObject(badgeTextMesh);
    badgeTextMesh = nullptr;
    pendingCount = 0;
    if (config == nullptr || items == nullptr || backgroundImg == nullptr)
        Managed::RaiseNullReference("NewsPanel: no layout to build the grid in");
    const int32_t W = static_cast<int32_t>(backgroundImg->rect.width);
    const int32_t H = static_cast<int32_t>(backgroundImg->rect.height);
    // Every cell gets the largest width and height found, so the columns and rows line up whatever
    // image an item shows.
    int32_t cellW = INT_MIN;
    int32_t cellH = INT_MIN;
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        NewsItemData* data = items->Get(i)->data;
        for (System::String* name : {data->installedImage, data->notInstalledImage})
        {
            NewsImage* image = Required(this, name);
            cellW = std::max(cellW, static_cast<int32_t>(image->rect.width));
            cellH = std::max(cellH, static_cast<int32_t>(image->rect.height));
        }
    }
    const int32_t columns = config->columns;
    const int32_t rows = config->rows;
    // Integer arithmetic as the runtime's: products wrap, a zero divisor raises.
    const int32_t gapX = Quotient(Wrapped(int64_t(W) - Wrapped(int64_t(columns) * cellW)), Wrapped(int64_t(columns) + 1));
    // The free space is shared among one more gap than there are cells: a width of 1000 with 3
    // columns of 200 leaves 400, so gapX is 100.
    const int32_t gapY = Quotient(Wrapped(int64_t(H) - Wrapped(int64_t(rows) * cellH)), Wrapped(int64_t(rows) + 1));
    int32_t col = 0;
    int32_t row = 0;
    int32_t page = 0;
    lastPage = 0;
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        NewsItem* item = items->Get(i);
        NewsItemData* data = item->data;
        item->installState = GetInstallState(data->appScheme, data->schemeVariant);
        System::String* name = data->installedImage;
        if (item->installState != 2)
        {
            pendingCount += 1;
            name = item->installState == 0 ? data->notInstalledImage : data->olderImage;
        }
        NewsImage* img = Required(this, name);
        // Recorded before the counters advance, so a last page that is exactly full does not add
        // an empty one.
        lastPage = page;
        // With gapX 100, cellW 200 and an image 200 wide, column 0 is centred at 200 before the
        // pivot shift. Column 3 on page 1 comes to 1200, exactly one panel width of 1000 further.
        const float x = static_cast<float>(gapX * (1 + page) + col * (gapX + cellW) - cellW) + img->rect.width +
                        static_cast<float>(cellW / 2) - 0.5F * backgroundImg->pivot.x;
        const float y = static_cast<float>(gapY) + static_cast<float>(row * gapY) * config->rowGapFactor +
                        static_cast<float>((row - 1) * cellH) + img->rect.height + static_cast<float>(cellH / 2);
        AddImageQuad(Vector2(x, y), img, -0.8F, itemGroups);
        if (item->installState == 0)
            AddImageQuad(Vector2(x, y), Required(this, config->notInstalledOverlay), -0.7F, overlayGroups);
        else if (item->installState == 1)
            AddImageQuad(Vector2(x, y), Required(this, config->olderOverlay), -0.7F, overlayGroups);
        // col runs on across pages while row restarts. With 3 columns and 2 rows, items 0 to 2 use
        // columns 0 to 2, items 3 to 5 return to column 0 in row 1, and item 6 opens page 1 at
        // column 3.
        if (Remainder(col + 1, columns) != 0)
            col += 1;
        else
        {
            row += 1;
            if (Remainder(row, rows) != 0)
                col -= Remainder(col, columns);
            else
            {
                page += 1;
                row = 0;
                col += 1;
            }
        }
    }
    if (pendingCount < 1)
        return;
    if (activeFont == nullptr || badgeImg == nullptr)
        Managed::RaiseNullReference("NewsPanel: no font or badge for the count");
    // The badge quad is placed at the origin, so its centre is half its size less its pivot: width
    // 40 and pivot 10 give 10.
    badgeTextMesh = activeFont->BuildTextMesh(Digits(pendingCount),
                                                  badgeImg->rect.width * 0.5F - badgeImg->pivot.x,
                                                  badgeImg->rect.height * 0.5F - badgeImg->pivot.y, -0.7F);
}

void NewsPanel::OnApplicationPause(bool paused)
{
    // BuildItemGrid raises without config, items and background, hence the contentReady test.
    if (!paused && contentReady)
        BuildItemGrid();
}

// 2 means the scheme opens with its variant, 1 that only the second query succeeds, 0 neither. The
// grid shows the older image and overlay for 1, and counts 0 and 1 as pending.
int32_t NewsPanel::GetInstallState(System::String* scheme, System::String* variant)
{
    if (ZozezEngine::Application::get_isEditor())
        return 0;
    if (CanOpenAppScheme(scheme, variant))
        return 2;
    if (CanOpenAppScheme(scheme, Managed::NewString("")))
        return 1;
    return 0;
}

bool NewsPanel::CanOpenAppScheme(System::String* scheme, System::String* variant)
{
    const std::string address = NewsRules::AppAddress(Utf8(scheme), Utf8(variant));
    if (address.empty())
        return false;
    // iOS answers no for a scheme the app does not declare under LSApplicationQueriesSchemes, so
    // such an item would count as not installed.
    return UIKit::GetURLOpener()->CanOpenURL(address);
}
