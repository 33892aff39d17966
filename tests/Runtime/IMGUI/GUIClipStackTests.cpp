// The GUI clip stack: local mouse coordinates of nested clips, cutting children at their
// parent's edges, the scroll-wheel delta, matrices that cannot be inverted, unbalanced passes
// and the clip-mask matrix of empty rectangles.

#include "Runtime/IMGUI/GUIClipStack.h"

#include "Runtime/Player/GUIEventQueue.h"
#include "Runtime/Rendering/DeviceMatrices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Drives a GUIClipStack by hand and checks what its pushes, pops and matrix changes do to the
// event's mouse position, the clip rectangles and the hit flag. The stack rewrites the event in
// place, so an expectation depends on the calls made before it in the same test. BeginOnGUI puts
// the outermost clip on the stack and EndOnGUI takes the stack down again and restores the screen
// position. The last two tests use no stack: they check the clip-mask matrix and the clip
// projection as plain numbers. MouseAt also gives its events the delta (3, 4), so a changed delta
// would show.
InputEvent MouseAt(float x, float y, int32_t type = 2)
{
    InputEvent event;
    event.type = type;
    event.mousePosition[0] = x;
    event.mousePosition[1] = y;
    event.delta[0] = 3.0F;
    event.delta[1] = 4.0F;
    return event;
}

TEST(GUIClipStackTest, PushedClipsMapTheMouseIntoTheirOwnCoordinates)
{
    GUIClipStack stack;
    InputEvent event = MouseAt(50, 30);
    stack.BeginOnGUI(event);
    EXPECT_EQ(50.0F, event.mousePosition[0]) << "the outermost clip is screen space";
    EXPECT_EQ(30.0F, event.mousePosition[1]);
    EXPECT_EQ(1, stack.mouseInsideClip);

    // The mouse moves by the clip's origin: 50 - 10 = 40 and 30 - 10 = 20.
    stack.Push(event, Rectf(10, 10, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    const GUIClip& clip = stack.clips.back();
    EXPECT_EQ(Rectf(10, 10, 100, 50), clip.physicalRect);
    EXPECT_EQ(40.0F, event.mousePosition[0]);
    EXPECT_EQ(20.0F, event.mousePosition[1]);
    // A delta is a difference between two positions, so moving the origin leaves it at 3.
    EXPECT_EQ(3.0F, event.delta[0]);
    // The visible rectangle is in the clip's own coordinates, so it starts at 0, 0 although the
    // clip sits at 10, 10 on screen.
    EXPECT_EQ(Rectf(0, 0, 100, 50), stack.visibleRect);

    stack.Pop(event);
    EXPECT_EQ(50.0F, event.mousePosition[0]);
    stack.EndOnGUI(event);
    EXPECT_TRUE(stack.clips.empty());
}

TEST(GUIClipStackTest, ChildrenAreCutAtTheirParentsEdges)
{
    GUIClipStack stack;
    InputEvent event = MouseAt(0, 0);
    stack.BeginOnGUI(event);
    stack.Push(event, Rectf(100, 100, 200, 100), Vector2f(0, 0), Vector2f(0, 0), false);

    // On screen this child would span x from 80 to 130. The parent starts at 100, so 30 of its 50
    // units remain, and the 20 that were cut off go into the scroll offset. Without that offset
    // the content would slide right along with the moved edge.
    stack.Push(event, Rectf(-20, 10, 50, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(Rectf(100, 110, 30, 20), stack.clips.back().physicalRect) << "left edge moved to the parent's";
    EXPECT_EQ(-20.0F, stack.clips.back().scrollOffset.x) << "content stays in place";
    stack.Pop(event);

    // Starts at 100 + 150 = 250 and would end at 350, but the parent ends at 300, which leaves a
    // width of 50.
    stack.Push(event, Rectf(150, 0, 100, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(50.0F, stack.clips.back().physicalRect.width) << "cut at the right edge";
    stack.Pop(event);

    // Starts at 500, beyond the parent's right edge at 300. The width stops at 0 and does not turn
    // negative.
    stack.Push(event, Rectf(400, 0, 100, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(0.0F, stack.clips.back().physicalRect.width) << "entirely outside";
    EXPECT_EQ(0, stack.mouseInsideClip);
}

TEST(GUIClipStackTest, ScrollWheelDeltaKeepsTheWheelAmount)
{
    GUIClipStack stack;
    // For a wheel event the delta is an amount of scrolling and not a mouse movement, so neither
    // the push nor the pop may recompute it from positions.
    InputEvent event = MouseAt(40, 40, 6);
    stack.BeginOnGUI(event);
    stack.Push(event, Rectf(10, 10, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(3.0F, event.delta[0]);
    EXPECT_EQ(4.0F, event.delta[1]);
    stack.Pop(event);
    EXPECT_EQ(3.0F, event.delta[0]);
}

TEST(GUIClipStackTest, MisuseIsReportedAndLeavesTheStateUsable)
{
    LogCapture log;
    GUIClipStack stack;
    InputEvent event = MouseAt(25, 35);
    // Nothing has called BeginOnGUI yet, so there is no outer clip to cut against. The push is
    // logged and adds nothing.
    stack.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_TRUE(log.Contains("GUIClip pushing empty stack not allowed."));
    EXPECT_TRUE(stack.clips.empty());

    stack.BeginOnGUI(event);
    // Only the outermost clip is left here. The pop is refused and that clip stays, because the
    // rest of the pass still needs it.
    stack.Pop(event);
    EXPECT_TRUE(log.Contains("Invalid GUIClip stack popping"));
    EXPECT_EQ(1u, stack.clips.size());

    Matrix4x4f flat = Matrix4x4f::identity;
    // A zero scale on one axis makes the determinant 0. The mouse is mapped through the inverse
    // matrix, so such a matrix is rejected and the former one, identity, is kept.
    flat.Get(2, 2) = 0.0F;
    stack.SetMatrix(event, flat);
    EXPECT_TRUE(log.Contains("Ignoring invalid matrix assinged to GUI.matrix"));
    EXPECT_TRUE(stack.matrix.IsIdentity());

    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(2, 2, 1));
    stack.SetMatrix(event, scaled);
    // With a scale of 2 the inverse halves the position: 25 / 2 = 12.5.
    EXPECT_EQ(12.5F, event.mousePosition[0]) << "the mouse seen through the inverse matrix";

    // Left without its pop on purpose. EndOnGUI must report the extra clip and still undo both the
    // clip and the scale, so the event ends at 25, 35 again.
    stack.Push(event, Rectf(10, 10, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    stack.EndOnGUI(event);
    EXPECT_TRUE(log.Contains("GUI Error: You are pushing more GUIClips than you are popping."));
    EXPECT_EQ(25.0F, event.mousePosition[0]) << "screen position restored";
    EXPECT_EQ(35.0F, event.mousePosition[1]);
}

TEST(GUIClipStackTest, EmptyClipRectanglesMaskEverythingWithoutInfinities)
{
    Matrix4x4f m;
    ASSERT_TRUE(CalculateGUIClipMatrix(Rectf(10, 20, 100, 50), m));
    // The rectangle's edges land on 1/16 and 15/16 of the mask texture. For x from 10 to 110 the
    // scale is 0.875 / 100 = 0.00875 and the offset 0.0625 - 0.0875 = -0.025, so 110 gives 0.9625
    // - 0.025 = 0.9375.
    EXPECT_FLOAT_EQ(0.0625F, m.Get(0, 0) * 10 + m.Get(0, 3));
    EXPECT_FLOAT_EQ(0.9375F, m.Get(0, 0) * 110 + m.Get(0, 3));
    EXPECT_FLOAT_EQ(0.9375F, m.Get(1, 1) * 70 + m.Get(1, 3));

    // A zero width and a negative height: scaling by one over the size would give an infinity or a
    // mirrored mask.
    for (const Rectf& empty : {Rectf(5, 5, 0, 10), Rectf(5, 5, 10, -3)})
    {
        EXPECT_FALSE(CalculateGUIClipMatrix(empty, m));
        for (float value : m.m_Data)
            EXPECT_TRUE(std::isfinite(value));
        // The 7 is an arbitrary point; scale and offset together must send it to 0.
        EXPECT_EQ(0.0F, m.Get(0, 0) * 7 + m.Get(0, 3)) << "every point on the transparent border";
    }
}

TEST(GUIClipStackTest, ClipProjectionTakesTheDevicesHalfTexelOffset)
{
    ScopedRecordingGfxDevice scope;
    Matrix4x4f ortho;
    // The same bounds as the SetClipProjection call below: x from 0 to 200 and y from 100 to 0.
    // The negative height makes y grow downwards.
    MakeOrthoMatrix(Rectf(0, 100, 200, -100), ortho);
    struct Case
    {
        bool deviceOffset;
        float x, y;
    };
    // The expected translation is the plain one minus scale times offset. Without a device offset,
    // x and y are 0 and the plain matrix must come out.
    for (const Case& c : {Case{false, 0.0F, 0.0F}, Case{true, 0.5F, -0.5F}})
    {
        scope.Device().SetUsesHalfTexelOffset(c.deviceOffset);
        SetClipProjection(0, 200, 100, 0, Matrix4x4f::identity);
        // The matrix is stored column by column, so p[12] and p[13] are the x and y translation,
        // while p[0] and p[5] are the scales, which the offset must not touch.
        const float* p = scope.Device().GetProjectionMatrix();
        EXPECT_FLOAT_EQ(ortho.Get(0, 3) - ortho.Get(0, 0) * c.x, p[12]) << c.deviceOffset;
        EXPECT_FLOAT_EQ(ortho.Get(1, 3) - ortho.Get(1, 1) * c.y, p[13]) << c.deviceOffset;
        EXPECT_FLOAT_EQ(ortho.Get(0, 0), p[0]);
        EXPECT_FLOAT_EQ(ortho.Get(1, 1), p[5]);
    }
}
} // namespace
