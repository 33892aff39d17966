// Rect transforms: the layout of the rectangle inside the parent's, the tolerance of the
// setters, direct moves, the order of the dimension messages, re-parenting and the size
// taken from a sprite when the transform is added.
#include "tests/Runtime/UI/UITestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

using Zozez::GameObject;

namespace
{
// Floats are compared within four units in the last place, so derived values need not match bit
// for bit. A failure is reported at the lines in here, not at the caller's.
void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// Reduces the shared log to the receivers of the dimension message, in the order they got it:
// "Deep:OnRectTransformDimensionsChange" becomes "Deep". Duplicates are kept, so a message sent
// twice fails a comparison.
std::vector<std::string> DimensionMessages()
{
    std::vector<std::string> out;
    for (const std::string& entry : UIMessageRecorder::Log())
        if (entry.find("OnRectTransformDimensionsChange") != std::string::npos)
            out.push_back(entry.substr(0, entry.find(':')));
    return out;
}
} // namespace

TEST(RectTransformLayout, FreshUnderPlainParentIsCentredSquare)
{
    UIScene scene;
    GameObject* root = scene.Make("Root", nullptr, false);
    GameObject* child = scene.Make("Child", root);
    UI::RectTransform* rect = RectOf(child);
    // The default size is 100 by 100 with the pivot in the middle, so the lower-left corner lies
    // at 0 - 0.5 * 100 = -50 in the rectangle's own space.
    ExpectRect(rect->GetRect(), -50, -50, 100, 100);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(0, 0, 0));
}

TEST(RectTransformLayout, StretchedChildFillsParentAndPivotPlacesPosition)
{
    UIScene scene;
    GameObject* parent = scene.Make("Parent");
    RectOf(parent)->SetSizeDelta(Vector2f(200, 100));
    ExpectRect(RectOf(parent)->GetRect(), -100, -50, 200, 100);

    GameObject* child = scene.Make("Child", parent);
    UI::RectTransform* rect = RectOf(child);
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(1, 1));
    // Size is the anchor span plus the size delta: 200 + 0 by 100 + 0 here. Left at its default of
    // 100, the delta would give 300 by 200.
    rect->SetSizeDelta(Vector2f(0, 0));
    ExpectRect(rect->GetRect(), -100, -50, 200, 100);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(0, 0, 0));

    // Pivot at the lower-left corner: the position moves there, the rectangle starts at 0.
    rect->SetPivot(Vector2f(0, 0));
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(-100, -50, 0));
    ExpectRect(rect->GetRect(), 0, 0, 200, 100);

    // Anchored position offsets the pivot from its anchor reference.
    rect->SetAnchoredPosition(Vector2f(10, 20));
    // The pivot's reference stays at the parent's corner: -100 + 10 = -90 and -50 + 20 = -30.
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(-90, -30, 0));
}

TEST(RectTransformLayout, SettersIgnoreChangesWithinTolerance)
{
    struct Case
    {
        Vector2f from, to;
        bool changes;
    };
    // The threshold is the larger of 8e-5 and a millionth of the magnitude. At 1e6 a step of 0.5
    // is dropped and one of 2 is taken; at 5 the floor still rules, and a step of about 1e-4
    // exceeds it.
    const Case cases[] = {
        {{0, 0}, {7e-5F, 0}, false},                                               // below the absolute floor 8e-5
        {{0, 0}, {9e-5F, 0}, true},          {{1e6F, 0}, {1e6F + 0.5F, 0}, false}, // relative part 1e-6 * 1e6 = 1
        {{1e6F, 0}, {1e6F + 2.0F, 0}, true}, {{0, 5}, {0, 5.0001F}, true},         // both components must pass
    };
    UIScene scene;
    GameObject* go = scene.Make("Go");
    UI::RectTransform* rect = RectOf(go);
    for (const Case& c : cases)
    {
        // One transform serves all the cases, so a starting value must equal what the previous
        // case left behind or differ by more than the tolerance. Otherwise this call would itself
        // be ignored and the case would start from the wrong place.
        rect->SetAnchoredPosition(c.from);
        UIMessageRecorder::Log().clear();
        const Vector3f before = rect->GetLocalPosition();
        rect->SetAnchoredPosition(c.to);
        // Comparing the outcome with the flag checks both directions: a dropped value must leave
        // the old one in place, and an accepted one must arrive unrounded.
        EXPECT_EQ(rect->GetAnchoredPosition() == c.to, c.changes) << c.to.x << "," << c.to.y;
        EXPECT_EQ(rect->GetLocalPosition() != before, c.changes);
        EXPECT_TRUE(UIMessageRecorder::Log().empty()); // a move does not change the dimensions
    }
}

TEST(RectTransformLayout, DirectMoveIsTakenIntoTheAnchoredPosition)
{
    UIScene scene;
    GameObject* parent = scene.Make("Parent");
    GameObject* child = scene.Make("Child", parent);
    UI::RectTransform* rect = RectOf(child);
    // Both anchors sit on the parent's lower-left corner while the pivot is the child's upper-left
    // one, so mixing up the two reference points would show in the numbers.
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0, 0));
    rect->SetPivot(Vector2f(0, 1));

    rect->SetLocalPosition(Vector3f(12, -7, 3));
    // Reference point: parent corner (-50, -50); the pivot sits at the set position.
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().x, 62);
    // The anchored position is the local position less the reference point: 12 + 50 = 62 and -7 +
    // 50 = 43. The z value has no part in it.
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().y, 43);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(12, -7, 3));

    // Laying out again reproduces the same position.
    rect->SetSizeDelta(Vector2f(30, 30));
    // The resize derives x and y again from the anchored position, -50 + 62 = 12 and -50 + 43 =
    // -7, and leaves z at 3. Had the direct move not been taken in, the child would jump back
    // here.
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(12, -7, 3));
}

TEST(RectTransformLayout, DimensionMessagesGoDeepestFirstAndSkipUnchangedSubtrees)
{
    UIScene scene;
    GameObject* root = scene.Make("Root");
    GameObject* stretched = scene.Make("Stretched", root);
    GameObject* deep = scene.Make("Deep", stretched);
    GameObject* fixed = scene.Make("Fixed", root);
    GameObject* underFixed = scene.Make("UnderFixed", fixed);
    // Only these two follow their parent's size. Fixed keeps anchors that meet in a point, so it
    // stays 100 by 100 and nothing below it changes either.
    for (GameObject* go : {stretched, deep})
    {
        RectOf(go)->SetAnchorMin(Vector2f(0, 0));
        RectOf(go)->SetAnchorMax(Vector2f(1, 1));
    }
    (void)underFixed;
    // Changing the anchors resized the two objects and logged messages of its own; they must go
    // before the step under test.
    UIMessageRecorder::Log().clear();

    RectOf(root)->SetSizeDelta(Vector2f(300, 300));
    EXPECT_EQ(DimensionMessages(), (std::vector<std::string>{"Deep", "Stretched", "Root"}));
    // Each stretched level adds its default delta of 100: root 300, Stretched 400, Deep 500, and
    // half of 500 puts the corner at -250.
    ExpectRect(RectOf(deep)->GetRect(), -250, -250, 500, 500);
}

TEST(RectTransformLayout, AllZeroRectangleIsRecomputedOnEveryRead)
{
    UIScene scene;
    GameObject* go = scene.Make("Go");
    UI::RectTransform* rect = RectOf(go);
    rect->SetSizeDelta(Vector2f(0, 0));
    rect->SetPivot(Vector2f(0, 0));
    ExpectRect(rect->GetRect(), 0, 0, 0, 0);
    // Drops what the setters logged, so anything found below comes from the read.
    UIMessageRecorder::Log().clear();
    // Reading keeps answering zeros without messages and without moving the transform.
    ExpectRect(rect->GetRect(), 0, 0, 0, 0);
    EXPECT_TRUE(UIMessageRecorder::Log().empty());
}

TEST(RectTransformLayout, TheContextResetSizesToTheSpriteAndPivotsOnItsOrigin)
{
    UIScene scene;
    TestObjectScope objects;
    GameObject* plain = scene.Make("Plain");
    RectOf(plain)->ResetFromContext();
    EXPECT_EQ(RectOf(plain)->GetSizeDelta(), Vector2f(1, 1)) << "no sprite renderer";

    // 64 x 32 pixels at 32 per unit, offset (16, 8): 2 x 1 units from (-1.5, -0.75).
    auto* sprite = static_cast<Sprite*>(objects.Make(Sprite::kClassID));
    sprite->SetRect(Rectf(0, 0, 64, 32));
    sprite->SetPixelsToUnits(32);
    sprite->SetOffset(Vector2f(16, 8));
    GameObject* go = scene.Make("Sprite");
    // The renderer has to be on the game object, with its sprite set, before the reset, which
    // takes the size from it.
    scene.Add<SpriteRenderer>(go)->SetSprite(PPtr<Sprite>(sprite));
    UI::RectTransform* rect = RectOf(go);
    rect->ResetFromContext();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(2, 1));
    // The sprite's origin lies 1.5 units into a width of 2 and 0.75 into a height of 1, which is
    // 0.75 of the way on both axes.
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.75F, 0.75F));
}

TEST(RectTransformLayout, ReparentingKeepsWorldPositionAndSize)
{
    UIScene scene;
    GameObject* a = scene.Make("A");
    RectOf(a)->SetSizeDelta(Vector2f(400, 400));
    GameObject* b = scene.Make("B");
    RectOf(b)->SetAnchoredPosition(Vector2f(100, 30));
    RectOf(b)->SetSizeDelta(Vector2f(50, 50));
    GameObject* child = scene.Make("Child", a);
    UI::RectTransform* rect = RectOf(child);
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(1, 1));
    // The anchors span A's 400 units, so a delta of -300 leaves a size of 100.
    rect->SetSizeDelta(Vector2f(-300, -300));
    rect->SetAnchoredPosition(Vector2f(20, 10));
    const Vector3f world = rect->GetPosition();
    ExpectRect(rect->GetRect(), -50, -50, 100, 100);

    // B sits at (100, 30), so keeping the world position (20, 10) means a new local position of
    // (-80, -20). The anchors stay stretched, which leaves the size delta to absorb the change of
    // parent.
    rect->SetParent(static_cast<Transform*>(b->GetTransform()), kWorldPositionStays);
    const Vector3f after = rect->GetPosition();
    EXPECT_NEAR(after.x, world.x, 1e-4);
    EXPECT_NEAR(after.y, world.y, 1e-4);
    EXPECT_FLOAT_EQ(rect->GetRect().width, 100);
    EXPECT_FLOAT_EQ(rect->GetRect().height, 100);
    // The stretch now works against the smaller parent: the size delta made up the difference.
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, 50);
}

TEST(RectTransformLayout, RemovalBroadcastsToTheSubtree)
{
    UIScene scene;
    GameObject* root = scene.Make("Root");
    scene.Make("Child", root);
    UIMessageRecorder::Log().clear();
    RectOf(root)->Deactivate(2);
    // The parent is told before its child here, the reverse of the dimension messages.
    EXPECT_EQ(UIMessageRecorder::Log(),
              (std::vector<std::string>{"Root:OnRectTransformRemoved", "Child:OnRectTransformRemoved"}));
}
