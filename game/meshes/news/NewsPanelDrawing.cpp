/*
 * Draws the panel over the finished scene in immediate mode, once per OnRenderObject call. Each
 * call first eases the drawn offsets and rebuilds the matrices, then draws the dimming quad,
 * background, items, overlays and page dots, and last the decor and the count badge. Items and
 * overlays are clipped to the panel by moving the viewport and correcting the projection to match.
 * The matrices stay in the panel's fields, and the input code inverts them to turn touches into
 * panel and page coordinates.
 */
#include "game/meshes/news/NewsNames.h"
#include "game/meshes/news/NewsPanel.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <algorithm>

using ZozezEngine::Color;
using ZozezEngine::IsAlive;
using ZozezEngine::Matrix4x4;
using ZozezEngine::Vector3;

namespace
{
Matrix4x4 Translation(float x, float y, float z)
{
    return Matrix4x4::TRS(Vector3(x, y, z), ZozezEngine::Quaternion::get_identity(), Vector3(1.0F, 1.0F, 1.0F));
}

void Tint(ZozezEngine::Material* material, const Color& color)
{
    if (IsAlive(material))
        material->SetColor(Managed::NewString(NewsNames::kTintProperty), color);
}

bool SetFirstPass(ZozezEngine::Material* material)
{
    // A false result must suppress the draw, because DrawMeshNow uses whichever pass was set last.
    return IsAlive(material) && material->SetPass(0);
}

void Draw(ZozezEngine::Mesh* mesh, const Matrix4x4& matrix)
{
    if (IsAlive(mesh))
        ZozezEngine::Graphics::DrawMeshNow(mesh, matrix);
}

const Color kWhite(1.0F, 1.0F, 1.0F, 1.0F);
const Color kPressed(0.5F, 0.5F, 0.5F, 1.0F);
} // namespace

void NewsPanel::OnRenderObject()
{
    // After a failed reload the meshes and materials are gone: nothing is drawn until new
    // content is applied.
    if (state < kDragging || !showAllowed || !contentReady || config == nullptr)
        return;
    // This comes first because shownPanelOffset, projection and the panel and page matrices are
    // all read below.
    PlaceForFrame();
    // Every draw carries its own projection: the camera's matrices are set aside meanwhile.
    ZozezEngine::GL::PushMatrix();
    ZozezEngine::GL::LoadProjectionMatrix(Matrix4x4::get_identity());
    ZozezEngine::GL::LoadIdentity();
    const float screenW = static_cast<float>(ZozezEngine::Screen::get_width());
    const float screenH = static_cast<float>(ZozezEngine::Screen::get_height());

    // The panel body is skipped while only the decor slides in, and once a closed panel has eased
    // fully back. A closed panel whose drawn offset is still below zero keeps its body until the
    // easing catches up.
    if (!(state == kSlidingIn || (state == kClosed && shownPanelOffset >= 0.0F)))
    {
        if (SetFirstPass(dimMaterial))
            Draw(fullScreenMesh, projection);
        DrawBackground();
        // The panel's origin lies panelPivot.x units right of its left edge, so this is that edge
        // in pixels. With a width of 1000, an offset of -300, a pivot of 100 and a scale of 1 it
        // is 600.
        const float clipLeft = screenW + (shownPanelOffset - panelPivot.x) * unitScale;
        // The rect keeps the full screen width and runs past the right edge, so the content is
        // shifted but not scaled.
        const Matrix4x4 clipProjection = ClipViewport(ZozezEngine::Rect(clipLeft, 0.0F, screenW, screenH));
        const Matrix4x4 culling = panelMatrix * pageMatrix;
        DrawMeshGroupsClipped(itemGroups, clipProjection * culling, culling, clipLeft / unitScale);
        DrawMeshGroupsClipped(overlayGroups, clipProjection * culling, culling, clipLeft / unitScale);
        // PopMatrix does not restore the viewport, and panelView assumes the whole screen, so it
        // is reset before the dots, decor and badge.
        ZozezEngine::GL::Viewport(ZozezEngine::Rect(0.0F, 0.0F, screenW, screenH));
        DrawPageDots();
    }
    DrawMeshGroups(decorGroups, panelView);
    DrawCountBadge();
    ZozezEngine::GL::PopMatrix();
}

void NewsPanel::PlaceForFrame()
{
    const float screenW = static_cast<float>(ZozezEngine::Screen::get_width());
    const float screenH = static_cast<float>(ZozezEngine::Screen::get_height());
    // The cap stops the easing from overshooting. A frame of 0.005 s covers half the remaining
    // distance; from 0.01 s upwards the drawn offset lands on the logical one.
    const float factor = std::min(1.0F, ZozezEngine::Time::get_deltaTime() * 100.0F);
    shownPanelOffset += (panelOffset - shownPanelOffset) * factor;
    shownPageOffset += (pageOffset - shownPageOffset) * factor;
    // Bottom and top are swapped, so y grows downwards from the top of the screen, in panel units.
    projection = Matrix4x4::Ortho(0.0F, screenW / unitScale, screenH / unitScale, 0.0F, 0.01F, 10.0F);
    const std::string device = Managed::ToUtf8(ZozezEngine::SystemInfo::get_graphicsDeviceVersion());
    for (const char* mark : NewsNames::kZeroToOneDepthMarks)
        if (device.find(mark) != std::string::npos)
        {
            // Ortho maps depth to -1..1; these two entries map it to 0..1 for the same planes,
            // being -1/9.99 and -0.01/9.99. A z of -0.01 gives 0 and a z of -10 gives 1. This has
            // to precede panelView, which copies the projection.
            projection.m22 = -0.1001001F;
            projection.m23 = -0.001001001F;
            break;
        }
    panelMatrix = Translation(screenW / unitScale + shownPanelOffset, topMargin / unitScale, 0.0F);
    panelView = projection * panelMatrix;
    pageMatrix = Translation(shownPageOffset, 0.0F, 0.0F);
}

void NewsPanel::DrawBackground()
{
    if (backgroundImg == nullptr)
        return;
    Tint(backgroundImg->material, kWhite);
    if (SetFirstPass(backgroundImg->material))
        Draw(backgroundImg->mesh, panelView);
}

// Sets the viewport and returns a projection that keeps content at the same screen pixels inside
// it. For a left edge of 600 on a 1000 pixel screen, rx is 0.6 and t2 shifts by -1.2, so the point
// at 0.2 in clip space, pixel 600, moves to -1, the new viewport's left edge.
Matrix4x4 NewsPanel::ClipViewport(ZozezEngine::Rect pixels)
{
    ZozezEngine::GL::Viewport(pixels);
    const float screenW = static_cast<float>(ZozezEngine::Screen::get_width());
    const float screenH = static_cast<float>(ZozezEngine::Screen::get_height());
    const float rx = pixels.x / screenW;
    const float ry = pixels.y / screenH;
    const float rw = pixels.width / screenW;
    const float rh = pixels.height / screenH;
    const Matrix4x4 t1 =
        Translation(1.0F / rw - 1.0F, 1.0F / rh - 1.0F, 0.0F) * Matrix4x4::Scale(Vector3(1.0F / rw, 1.0F / rh, 1.0F));
    const Matrix4x4 t2 = Translation(-2.0F * rx / rw, -2.0F * ry / rh, 0.0F);
    return t2 * t1 * projection;
}

void NewsPanel::DrawMeshGroupsClipped(GroupMap* group, Matrix4x4 drawing, Matrix4x4 culling, float leftEdge)
{
    const float rightEdge = static_cast<float>(ZozezEngine::Screen::get_width()) / unitScale;
    group->ForEach(
        [&](ZozezEngine::Material* material, MeshList* meshes)
        {
            for (int32_t i = 0; i < meshes->get_Count(); ++i)
            {
                ZozezEngine::Mesh* mesh = meshes->Get(i);
                if (!IsAlive(mesh))
                    continue;
                const ZozezEngine::Bounds bounds = mesh->get_bounds();
                // Only the x translation is applied to the bounds, which is enough while the panel
                // and page matrices contain no scale or rotation.
                const float minX = bounds.get_min().x + culling.m03;
                const float maxX = bounds.get_max().x + culling.m03;
                if (minX > rightEdge || maxX < leftEdge)
                    continue;
                // Hide flag 4 is the press mark set by SetPressMark. The tint must come before the
                // pass, since SetPass is what hands the colour to the draw, so both are repeated
                // for each mesh.
                Tint(material, static_cast<int32_t>(mesh->get_hideFlags()) == 4 ? kPressed : kWhite);
                if (SetFirstPass(material))
                    Draw(mesh, drawing);
            }
        });
}

void NewsPanel::DrawPageDots()
{
    if (lastPage <= 0 || dotImg == nullptr || currentDotImg == nullptr)
        return;
    // This one pass serves both dot meshes; currentDotImg's own material is not consulted.
    Tint(dotImg->material, kWhite);
    if (!SetFirstPass(dotImg->material))
        return;
    const int32_t current = CurrentPage();
    const int32_t count = lastPage + 1;
    for (int32_t c = 0; c <= lastPage; ++c)
    {
        // Centres the row across the panel. With a width of 300, a spacing of 20 and three pages,
        // the dots start 120, 140 and 160 units from the left edge; subtracting the pivot makes
        // that relative to the origin.
        const float x = dotSpacing * static_cast<float>(c) +
                        ((panelWidth - dotSpacing * static_cast<float>(count)) * 0.5F - panelPivot.x);
        Draw(c == current ? currentDotImg->mesh : dotImg->mesh, panelView * Translation(x, 0.0F, 0.0F));
    }
}

// Unlike the clipped variant, this neither culls nor sets a tint.
void NewsPanel::DrawMeshGroups(GroupMap* group, Matrix4x4 matrix)
{
    group->ForEach(
        [&](ZozezEngine::Material* material, MeshList* meshes)
        {
            for (int32_t i = 0; i < meshes->get_Count(); ++i)
                if (SetFirstPass(material))
                    Draw(meshes->Get(i), matrix);
        });
}

void NewsPanel::DrawCountBadge()
{
    if (pendingCount < 1 || badgeImg == nullptr)
        return;
    Tint(badgeImg->material, kWhite);
    if (SetFirstPass(badgeImg->material))
        Draw(badgeImg->mesh, panelView);
    // Without a font the badge image still appears, but without its number.
    if (activeFont == nullptr)
        return;
    Tint(activeFont->material, kWhite);
    if (SetFirstPass(activeFont->material))
        Draw(badgeTextMesh, panelView);
}
