/*
 * Keeps a stack of nested clips and, whenever the top clip or the matrix changes, derives the
 * event's local mouse values from it and, on repaint, the device projection and mask matrix too.
 * BeginOnGUI stores the absolute mouse positions all later mapping starts from, so it comes before
 * any Push or Pop, which must balance until EndOnGUI writes those positions back into the event.
 * Clip rectangles are held in the space before the GUI matrix, so a mouse point goes through the
 * inverse matrix before it is compared with them.
 */
#include "Runtime/IMGUI/GUIClipStack.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/GUIEventQueue.h"
#include "Runtime/Rendering/DeviceMatrices.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/ViewportRect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kClipOuterOrigin = -10000.0F;
constexpr float kClipOuterSize = 40000.0F;
constexpr float kProjectiveEpsilon = 0.0000001F;
constexpr int32_t kScrollWheelEvent = 6;
constexpr int32_t kRepaintEvent = 7;
constexpr int32_t kIgnoreEvent = 11;
constexpr int32_t kUsedEvent = 12;
constexpr int kGUIClipTextureMatrixParam = 13; // "_GUIClipTextureMatrix"
static_assert(kGUIClipTextureMatrixParam < kShaderMatCount, "a built-in matrix slot");

// Halves round up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
float SnapToPixel(float value)
{
    return std::floor(value + 0.5F);
}

// Width and height of the active render target, or of the screen.
void GetTargetSize(float& width, float& height)
{
    GfxDevice& device = GetGfxDevice();
    // An active render texture takes precedence over the window, because the projection must fit
    // the surface being drawn to.
    if (RenderTexture* target = device.GetActiveRenderTexture(0))
    {
        width = float(target->GetWidth());
        height = float(target->GetHeight());
        return;
    }
    const Rectf& window = GetRenderManager().GetWindowRect();
    width = window.width;
    height = window.height;
}
} // namespace

Vector2f GUIProjectPoint(const Matrix4x4f& m, float x, float y)
{
    const float w = m.Get(3, 0) * x + m.Get(3, 1) * y + m.Get(3, 3);
    // The negated comparison also catches a NaN w, which a plain "less or equal" test would let
    // through to the division.
    if (!(std::fabs(w) > kProjectiveEpsilon))
        return Vector2f(0.0F, 0.0F);
    const float px = m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3);
    const float py = m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3);
    return Vector2f(px / w, py / w);
}

Vector2f GUIClipStack::InverseMap(const Vector2f& point) const
{
    return GUIProjectPoint(inverseMatrix, point.x, point.y);
}

Vector2f GUIClipStack::AbsoluteToLocal(const Vector2f& point) const
{
    if (clips.empty())
        return Vector2f(0.0F, 0.0F);
    const GUIClip& top = clips.back();
    // With an identity matrix, a clip at x 100 and a scroll offset of 20, a mouse at 150 becomes
    // local 30.
    const Vector2f mapped = InverseMap(point);
    return Vector2f(mapped.x - top.physicalRect.x - top.scrollOffset.x,
                    mapped.y - top.physicalRect.y - top.scrollOffset.y);
}

void GUIClipStack::CalculateMouseValues(InputEvent& event)
{
    if (clips.empty())
        return;
    const Vector2f local = AbsoluteToLocal(absoluteMousePosition);
    event.mousePosition[0] = local.x;
    event.mousePosition[1] = local.y;
    // The inside test takes the point before the clip's origin and scroll come off, because
    // physicalRect is in that space.
    const Vector2f mapped = InverseMap(absoluteMousePosition);
    mouseInsideClip = clips.back().physicalRect.Contains(mapped.x, mapped.y) ? 1 : 0;
    // Scroll events keep the delta they arrived with, since it is not a difference of mouse
    // positions.
    if (event.type != kScrollWheelEvent)
    {
        const Vector2f last = AbsoluteToLocal(absoluteLastMousePosition);
        event.delta[0] = local.x - last.x;
        event.delta[1] = local.y - last.y;
    }
}

void GUIClipStack::BeginOnGUI(InputEvent& event)
{
    absoluteMousePosition = Vector2f(event.mousePosition[0], event.mousePosition[1]);
    // Position minus delta, so that EndOnGUI can get the delta back by subtracting the two stored
    // points.
    absoluteLastMousePosition =
        Vector2f(event.mousePosition[0] - event.delta[0], event.mousePosition[1] - event.delta[1]);
    // Both matrices are reset before Apply, which maps the mouse through the inverse.
    matrix = Matrix4x4f::identity;
    inverseMatrix = Matrix4x4f::identity;
    clips.clear();
    GUIClip outer;
    outer.physicalRect = Rectf(kClipOuterOrigin, kClipOuterOrigin, kClipOuterSize, kClipOuterSize);
    outer.screenRect = outer.physicalRect;
    // Cancels the outer clip's origin: a mouse at 50 becomes 50 + 10000 - 10000 = 50, so local and
    // absolute coordinates agree at this level.
    outer.scrollOffset = Vector2f(-kClipOuterOrigin, -kClipOuterOrigin);
    clips.push_back(outer);
    Apply(event, clips.back());
}

void GUIClipStack::EndOnGUI(InputEvent& event)
{
    if (clips.size() != 1 && event.type != kIgnoreEvent && event.type != kUsedEvent)
    {
        if (clips.empty())
        {
            ZZ_LOG_ERROR("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        ZZ_LOG_ERROR("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    // Pops one clip only. Clips left over from unbalanced pushes stay until BeginOnGUI or
    // EndThroughException clears the stack.
    if (!clips.empty())
        clips.pop_back();
    event.mousePosition[0] = absoluteMousePosition.x;
    event.mousePosition[1] = absoluteMousePosition.y;
    event.delta[0] = absoluteMousePosition.x - absoluteLastMousePosition.x;
    event.delta[1] = absoluteMousePosition.y - absoluteLastMousePosition.y;
}

// Takes r in the parent's local coordinates, shifts it by the parent's origin and scroll, and cuts
// it to the parent's rectangle. The clip's own scroll applies to its content and to clips pushed
// inside it, not to its rectangle.
void GUIClipStack::Push(InputEvent& event, const Rectf& r, const Vector2f& scroll, const Vector2f& renderOffset,
                        bool resetOffset)
{
    if (clips.empty())
    {
        ZZ_LOG_ERROR("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClip p = clips.back();
    float sx = scroll.x;
    float sy = scroll.y;
    float x = p.physicalRect.x + r.x + p.scrollOffset.x;
    // What is cut off at the left moves into the scroll offset, so local coordinates still count
    // from r's own corner. With the parent at 0, r.x -20, width 50 and no scroll, the clip starts
    // at 0 with width 30 and scroll -20, and a mouse at 5 is local 25.
    if (x < p.physicalRect.x)
    {
        sx -= p.physicalRect.x - x;
        x = p.physicalRect.x;
    }
    float y = p.physicalRect.y + r.y + p.scrollOffset.y;
    if (y < p.physicalRect.y)
    {
        sy -= p.physicalRect.y - y;
        y = p.physicalRect.y;
    }
    const float right = std::min(p.scrollOffset.x + p.physicalRect.x + r.x + r.width, p.physicalRect.GetXMax());
    const float bottom = std::min(p.scrollOffset.y + p.physicalRect.y + r.y + r.height, p.physicalRect.GetYMax());
    GUIClip clip;
    // A rectangle wholly outside its parent ends up with size 0, never a negative one.
    clip.physicalRect = Rectf(x, y, std::max(right, x) - x, std::max(bottom, y) - y);
    clip.screenRect = r;
    clip.scrollOffset = Vector2f(sx, sy);
    clip.globalScrollOffset = Vector2f(p.globalScrollOffset.x + sx, p.globalScrollOffset.y + sy);
    // With resetOffset the render offset starts afresh from this clip's scrolled corner; otherwise
    // it adds to the parent's. Apply subtracts it when it places the clip on the target.
    if (resetOffset)
        clip.renderOffset = Vector2f(x + sx + renderOffset.x, y + sy + renderOffset.y);
    else
        clip.renderOffset = Vector2f(p.renderOffset.x + renderOffset.x, p.renderOffset.y + renderOffset.y);
    clips.push_back(clip);
    Apply(event, clips.back());
}

void GUIClipStack::Pop(InputEvent& event)
{
    // The outermost clip cannot be popped here, as EndOnGUI removes it.
    if (clips.size() < 2)
    {
        ZZ_LOG_ERROR("Invalid GUIClip stack popping");
        return;
    }
    clips.pop_back();
    // Brings the mouse values, and on repaint the device state, back to the parent clip.
    Apply(event, clips.back());
}

void GUIClipStack::SetMatrix(InputEvent& event, const Matrix4x4f& m)
{
    Matrix4x4f inverse;
    // Inverts into a local first, so a failure leaves matrix and inverseMatrix as the matching
    // pair they were.
    if (!Matrix4x4f::Invert(m, inverse))
    {
        ZZ_LOG_ERROR("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                     "scale by 0 on Z-axis?");
        return;
    }
    matrix = m;
    inverseMatrix = inverse;
    if (!clips.empty())
        Apply(event, clips.back());
}

void GUIClipStack::Apply(InputEvent& event, const GUIClip& clip)
{
    CalculateMouseValues(event);
    // The visible part in local coordinates. A clip with scroll -20 and width 30 shows local x
    // from 20 to 50.
    visibleRect = Rectf(-clip.scrollOffset.x, -clip.scrollOffset.y, clip.physicalRect.width, clip.physicalRect.height);
    if (event.type != kRepaintEvent || !IsGfxDevice())
        return;

    const float x0 = SnapToPixel(clip.physicalRect.x - clip.renderOffset.x);
    const float y0 = SnapToPixel(clip.physicalRect.y - clip.renderOffset.y);
    const float clipWidth = clip.physicalRect.width < 0.0F ? 0.0F : SnapToPixel(clip.physicalRect.width);
    const float clipHeight = clip.physicalRect.height < 0.0F ? 0.0F : SnapToPixel(clip.physicalRect.height);
    float targetWidth = 0.0F;
    float targetHeight = 0.0F;
    GetTargetSize(targetWidth, targetHeight);
    // The scales below divide by the target size.
    if (!(targetWidth > 0.0F) || !(targetHeight > 0.0F))
        return;
    // The projection spans only the clip's size but fills the whole target, so drawing is shrunk
    // by the same ratio to keep one unit at one pixel. A clip 200 wide on a target 800 wide
    // stretches by 4, and sx is 0.25.
    const float sx = clipWidth / targetWidth;
    const float sy = clipHeight / targetHeight;
    const Vector2f origin = GUIProjectPoint(matrix, x0, y0);
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(origin.x * sx, origin.y * sy, 0.0F));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(sx, sy, 1.0F));
    Matrix4x4f transform = translate;
    transform *= scale;
    SetViewportFromRect(Rectf(0.0F, 0.0F, targetWidth, targetHeight));
    // Where the matrix puts the clip's visible corner. Starting the projection there makes that
    // corner land on origin.
    const Vector2f q = GUIProjectPoint(matrix, -clip.scrollOffset.x, -clip.scrollOffset.y);
    transform *= matrix;
    // Clips narrower than a pixel get a degenerate projection; the mask then hides them.
    SetClipProjection(q.x * sx, q.x * sx + std::max(clipWidth, 1.0F), q.y * sy + std::max(clipHeight, 1.0F),
                      q.y * sy, transform);
    SetGUIClipRect(visibleRect);
}

void SetClipProjection(float left, float right, float bottom, float top, const Matrix4x4f& matrix)
{
    Matrix4x4f projection;
    // The height is top minus bottom, which is negative for the values Apply passes, so y grows
    // downwards as GUI coordinates do.
    MakeOrthoMatrix(Rectf(left, bottom, right - left, top - bottom), projection);
    projection *= matrix;
    ApplyHalfTexelOffset(0, projection);
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection.GetPtr());
    // The matrix is already multiplied into the projection, so the view must add nothing.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

bool CalculateGUIClipMatrix(const Rectf& rect, Matrix4x4f& out)
{
    out.SetIdentity();
    out.Get(2, 2) = 0.0F;
    if (!(rect.width > 0.0F) || !(rect.height > 0.0F))
    {
        // Every point lands on texel (0, 0), which is transparent.
        out.Get(0, 0) = 0.0F;
        out.Get(1, 1) = 0.0F;
        out.Get(2, 3) = 1.0F;
        return false;
    }
    // Maps the rectangle onto 0.0625 to 0.9375 of the mask, leaving a border of one sixteenth on
    // each side. For x 100 and width 200 the scale is 0.004375 and the offset -0.375, so 100 gives
    // 0.0625 and 300 gives 0.9375.
    const float scaleX = 0.875F / rect.width;
    const float scaleY = 0.875F / rect.height;
    out.Get(0, 0) = scaleX;
    out.Get(1, 1) = scaleY;
    out.Get(0, 3) = 0.0625F - rect.x * scaleX;
    out.Get(1, 3) = 0.0625F - rect.y * scaleY;
    out.Get(2, 3) = 1.0F;
    return true;
}

void SetGUIClipRect(const Rectf& rect)
{
    if (!IsGfxDevice())
        return;
    Matrix4x4f clipMatrix;
    // The result can be ignored, because the matrix for an empty rectangle already hides
    // everything.
    CalculateGUIClipMatrix(rect, clipMatrix);
    std::memcpy(GetGfxDevice().GetBuiltinParamValues().Mat(kGUIClipTextureMatrixParam), clipMatrix.GetPtr(),
                sizeof(float) * 16);
}
