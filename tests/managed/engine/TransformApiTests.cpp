// Transforms as scripts use them: copies of structure values, parenting that keeps the world
// pose, Euler angles and relative moves, child enumeration and the rectangle warning.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/engine/RectTransform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Image.h"

#include "tests/support/LogCapture.h"

#include <cmath>

namespace TransformApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
ZZ_MANAGED_NAMESPACE("ApiTestHelpers");

namespace
{
// Compares with a small tolerance, because rotations and changes of space leave rounding errors
// that an exact comparison would trip over.
void ExpectNear(Vector3 expected, Vector3 actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5F);
    EXPECT_NEAR(expected.y, actual.y, 1e-5F);
    EXPECT_NEAR(expected.z, actual.z, 1e-5F);
}
} // namespace

TEST_F(ManagedApiTest, StructureGettersReturnCopiesAndParentingKeepsTheWorldPose)
{
    Transform* parent = Make("Parent")->get_transform();
    Transform* child = Make("Child")->get_transform();
    parent->set_position(Vector3(10.0F, 0.0F, 0.0F));
    Vector3 copy = parent->get_position();
    // Changes the local copy only. If the getter handed out the transform's own storage, the check
    // of the parent's position below would read 99.
    copy.x = 99.0F;
    ASSERT_EQ(99.0F, copy.x);
    ExpectNear(Vector3(10.0F, 0.0F, 0.0F), parent->get_position());

    child->set_position(Vector3(1.0F, 2.0F, 3.0F));
    // The child stays where it is in the world, so its local position becomes the difference to
    // the parent: (1, 2, 3) minus (10, 0, 0) is (-9, 2, 3).
    child->set_parent(parent);
    EXPECT_TRUE(Object::op_Equality(child->get_parent(), parent));
    ExpectNear(Vector3(1.0F, 2.0F, 3.0F), child->get_position());
    ExpectNear(Vector3(-9.0F, 2.0F, 3.0F), child->get_localPosition());
    // Moving the parent carries the child along: its world y goes from 2 to 3 while its local
    // position stays the same.
    parent->Translate(Vector3(0.0F, 1.0F, 0.0F), Space::World);
    ExpectNear(Vector3(1.0F, 3.0F, 3.0F), child->get_position());

    // With false the local values win over the world pose, so the child jumps from (1, 3, 3) to
    // (-9, 2, 3) in the world.
    child->SetParent(nullptr, false);
    EXPECT_EQ(nullptr, child->get_parent());
    // Local values kept.
    ExpectNear(Vector3(-9.0F, 2.0F, 3.0F), child->get_position());
    // Parenting to a descendant does nothing.
    child->SetParent(parent);
    // The child hangs under the parent again, so this call would close a loop in the hierarchy. It
    // is ignored, and the parent remains a root.
    parent->SetParent(child);
    EXPECT_EQ(nullptr, parent->get_parent());
}

TEST_F(ManagedApiTest, EulerAnglesAndRelativeMoves)
{
    Transform* transform = Make("Mover")->get_transform();
    ExpectNear(Vector3(0.0F, 0.0F, 0.0F), transform->get_eulerAngles());
    transform->set_eulerAngles(Vector3(0.0F, 90.0F, 0.0F));
    ExpectNear(Vector3(0.0F, 90.0F, 0.0F), transform->get_eulerAngles());
    // Its own x axis points along world -z.
    ExpectNear(Vector3(0.0F, 0.0F, -1.0F), transform->get_right());
    // Without a space argument the move follows the transform's own axes: one step along its x
    // axis ends at world (0, 0, -1). The next move names the world space and adds (1, 0, 0)
    // unrotated.
    transform->Translate(Vector3(1.0F, 0.0F, 0.0F));
    ExpectNear(Vector3(0.0F, 0.0F, -1.0F), transform->get_position());
    transform->Translate(Vector3(1.0F, 0.0F, 0.0F), Space::World);
    ExpectNear(Vector3(1.0F, 0.0F, -1.0F), transform->get_position());

    // Back to no rotation, so that the axis and angle form starts from a known state. The position
    // (1, 0, -1) is kept and is used again at the end.
    transform->set_rotation(Quaternion(0.0F, 0.0F, 0.0F, 1.0F));
    transform->Rotate(Vector3(0.0F, 1.0F, 0.0F), 90.0F);
    ExpectNear(Vector3(0.0F, 0.0F, -1.0F), transform->get_right());
    transform->Rotate(Vector3(0.0F, 0.0F, 0.0F), 45.0F);
    // A zero axis changes nothing.
    ExpectNear(Vector3(0.0F, 0.0F, -1.0F), transform->get_right());
    // This form takes Euler angles. Minus 90 degrees about y cancels the 90 from above, and the x
    // axis points along world x again.
    transform->Rotate(Vector3(0.0F, -90.0F, 0.0F), Space::World);
    ExpectNear(Vector3(1.0F, 0.0F, 0.0F), transform->get_right());
    // A transform's own origin maps to its world position, and the inverse call takes that
    // position back to zero.
    ExpectNear(Vector3(1.0F, 0.0F, -1.0F), transform->TransformPoint(Vector3(0.0F, 0.0F, 0.0F)));
    ExpectNear(Vector3(0.0F, 0.0F, 0.0F), transform->InverseTransformPoint(1.0F, 0.0F, -1.0F));
}

TEST_F(ManagedApiTest, ChildrenEnumerateInIndexOrderAndOutOfRangeRaises)
{
    Transform* parent = Make("Parent")->get_transform();
    // An enumerator stands before the first child, so MoveNext must come before get_Current.
    // Without children the first call already answers false.
    EXPECT_FALSE(parent->GetEnumerator()->MoveNext());
    const char* names[] = {"A", "B", "C"};
    for (const char* name : names)
        Make(name)->get_transform()->SetParent(parent);
    std::string order;
    Transform::Enumerator* children = parent->GetEnumerator();
    while (children->MoveNext())
        order += Managed::ToUtf8(Managed::Cast<Transform>(children->get_Current())->get_name());
    EXPECT_EQ("ABC", order);
    // The enumerator is the transform's nested class, found under the outer class's name.
    Managed::Class* enumeratorClass = Managed::FindClassInAnyImage("ZozezEngine", "Transform/Enumerator");
    EXPECT_EQ(enumeratorClass, Managed::ClassOf<Transform::Enumerator>());
    EXPECT_EQ(Managed::GetClassFullName(enumeratorClass), "ZozezEngine.Transform/Enumerator");
    EXPECT_EQ(Managed::FindClassInAnyImage("ZozezEngine", "Enumerator"), nullptr);
    // C moves to index 0 and the others shift up, giving C, A, B. That is why B is expected at
    // index 2 below.
    parent->GetChild(2)->SetAsFirstSibling();
    EXPECT_EQ("C", Managed::ToUtf8(parent->GetChild(0)->get_name()));
    EXPECT_TRUE(Object::op_Equality(parent->Find(Text("B")), parent->GetChild(2)));
    // An empty path names the transform itself. The path ".." asks for the parent, which a root
    // does not have, so the answer is null.
    EXPECT_TRUE(Object::op_Equality(parent->Find(Text("")), parent));
    EXPECT_EQ(nullptr, parent->Find(Text("..")));
    // With three children the valid indices are 0 to 2; 3 is the first one past the end and -1 the
    // first one below.
    for (int32_t index : {3, -1})
        EXPECT_EQ("ZozezEngine.ZozezException: Transform child out of bounds",
                  RaisedBy([&] { parent->GetChild(index); }));
}

TEST_F(ManagedApiTest, SettingTheParentOfARectTransformWarnsButStillReparents)
{
    GameObject* host = Make("Panel");
    Transform* parent = Make("Canvas")->get_transform();
    auto* rect = Managed::New<RectTransform>();
    // A rectangle transform as the UI system's wrapper presents one: the host's transform.
    rect->m_InstanceID = host->get_transform()->m_InstanceID;
    rect->m_CachedPtr = host->get_transform()->m_CachedPtr;
    LogCapture log;
    rect->set_parent(parent);
    EXPECT_EQ(1, log.Count("Parent of RectTransform is being set with parent property"));
    EXPECT_TRUE(Object::op_Equality(host->get_transform()->get_parent(), parent));
    log.Clear();
    // Neither call warns: the first uses the method instead of the property, the second uses the
    // property through the plain transform wrapper. The log was cleared, so the earlier warning is
    // not counted.
    rect->SetParent(nullptr);
    host->get_transform()->set_parent(parent);
    EXPECT_EQ(0, log.Count("Parent of RectTransform"));
}
} // namespace TransformApiTests
