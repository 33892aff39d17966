// The serialized layouts of the joints and of the other component classes here: field names,
// order and types as the type tree describes them, and a write/read round trip.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/PhysicsTransfer.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"
#include "tests/support/ObjectBytes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using JointSerializationTest = PhysicsTest;

// One field of a type tree, held as copied strings so that it outlives the tree it was read from.
struct TreeField
{
    std::string name;
    std::string type;
};

// Lets the object describe itself into a fresh tree and keeps only the root's direct children, in
// tree order. Fields inside a nested value, such as the min and max of a hinge's m_Limits, are not
// in the result.
std::vector<TreeField> TopLevelFields(Object& object)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree, &object, 0);
    object.TransferTypeTree(generator);
    std::vector<TreeField> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back({child.m_Name, child.m_Type});
    return fields;
}

// Drops the types so that a whole layout can be compared as one list of names, which checks order
// and count together.
std::vector<std::string> Names(const std::vector<TreeField>& fields)
{
    std::vector<std::string> names;
    for (const TreeField& field : fields)
        names.push_back(field.name);
    return names;
}

TEST_F(JointSerializationTest, TypeTreesListTheFieldsInStreamOrder)
{
    // The cases share this one crate: each adds its component and leaves it there, and no physics
    // step runs in between.
    Zozez::GameObject* holder = MakeCrate(Vector3f(0.0F, 3.0F, 0.0F));
    // The joints other than the fixed one share these six leading fields and the three in tail.
    // The fixed joint has no anchor or axis fields, so its case is written out in full.
    const std::vector<std::string> head = {
        "m_GameObject", "m_ConnectedBody", "m_Anchor", "m_Axis", "m_AutoConfigureConnectedAnchor", "m_ConnectedAnchor"};
    const std::vector<std::string> tail = {"m_BreakForce", "m_BreakTorque", "m_EnableCollision"};
    // Puts a joint's own fields between the shared ones: the spring joint's four give 6 + 4 + 3 =
    // 13 names.
    auto joined = [&](std::vector<std::string> own)
    {
        std::vector<std::string> all = head;
        all.insert(all.end(), own.begin(), own.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    struct Case
    {
        int32_t classID;
        std::vector<std::string> names;
    };
    // The last three classes are not joints and list all their fields. The place of m_Enabled
    // differs between them: second in ConstantForce, last in WheelCollider, and absent from
    // CharacterController.
    const Case cases[] = {
        {kClassIDFixedJoint, {"m_GameObject", "m_ConnectedBody", "m_BreakForce", "m_BreakTorque", "m_EnableCollision"}},
        {kClassIDSpringJoint, joined({"m_Spring", "m_Damper", "m_MinDistance", "m_MaxDistance"})},
        {kClassIDHingeJoint, joined({"m_UseSpring", "m_Spring", "m_UseMotor", "m_Motor", "m_UseLimits", "m_Limits"})},
        {kClassIDCharacterJoint,
         joined({"m_SwingAxis", "m_LowTwistLimit", "m_HighTwistLimit", "m_Swing1Limit", "m_Swing2Limit"})},
        {kClassIDConfigurableJoint, joined({"m_SecondaryAxis",
                                            "m_XMotion",
                                            "m_YMotion",
                                            "m_ZMotion",
                                            "m_AngularXMotion",
                                            "m_AngularYMotion",
                                            "m_AngularZMotion",
                                            "m_LinearLimit",
                                            "m_LowAngularXLimit",
                                            "m_HighAngularXLimit",
                                            "m_AngularYLimit",
                                            "m_AngularZLimit",
                                            "m_TargetPosition",
                                            "m_TargetVelocity",
                                            "m_XDrive",
                                            "m_YDrive",
                                            "m_ZDrive",
                                            "m_TargetRotation",
                                            "m_TargetAngularVelocity",
                                            "m_RotationDriveMode",
                                            "m_AngularXDrive",
                                            "m_AngularYZDrive",
                                            "m_SlerpDrive",
                                            "m_ProjectionMode",
                                            "m_ProjectionDistance",
                                            "m_ProjectionAngle",
                                            "m_ConfiguredInWorldSpace",
                                            "m_SwapBodies"})},
        {kClassIDConstantForce,
         {"m_GameObject", "m_Enabled", "m_Force", "m_RelativeForce", "m_Torque", "m_RelativeTorque"}},
        {kClassIDCharacterController,
         {"m_GameObject", "m_Height", "m_Radius", "m_SlopeLimit", "m_StepOffset", "m_SkinWidth", "m_MinMoveDistance",
          "m_Center"}},
        {kClassIDWheelCollider,
         {"m_GameObject", "m_Center", "m_Radius", "m_SuspensionDistance", "m_SuspensionSpring", "m_Mass",
          "m_ForwardFriction", "m_SidewaysFriction", "m_Enabled"}},
    };
    for (const Case& c : cases)
    {
        Zozez::Component* component = AddComponentOfClass(*holder, c.classID);
        ASSERT_NE(component, nullptr);
        // The class name goes into the failure message because all the cases run through this one
        // check.
        EXPECT_EQ(Names(TopLevelFields(*component)), c.names) << component->GetClassName();
    }
}

TEST_F(JointSerializationTest, RigidbodyFlagsAreBoolBytesAndOlderBytesStillLoad)
{
    Zozez::GameObject* holder = MakeCrate(Vector3f(0.0F, 3.0F, 0.0F));
    Rigidbody* body = holder->QueryComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    TypeTree tree;
    TypeTreeGenerator generator(0, tree, body, 0);
    // Transfer is called directly here, so the test opens and closes the root node itself; the
    // fields described in between become the children searched below.
    generator.BeginTransfer("Base", "Rigidbody", body, 0);
    body->Transfer(generator);
    generator.EndTransfer();
    struct Expected
    {
        const char* name;
        const char* type;
        uint32_t metaFlags;
    };
    for (const Expected& e : {Expected{"m_UseGravity", "bool", 2048}, Expected{"m_IsKinematic", "bool", 0},
                              Expected{"m_Interpolate", "UInt8", 0}})
    {
        const TypeTree* node = FindTypeTreeChild(tree, e.name);
        ASSERT_NE(node, nullptr) << e.name;
        EXPECT_EQ(node->m_Type, e.type) << e.name;
        EXPECT_EQ(node->m_ByteSize, 1) << e.name;
        // The align-after bit is masked out, so the comparison covers the other flags only. Where
        // the padding falls is checked on the written bytes further down.
        EXPECT_EQ(node->m_MetaFlag & ~kMetaFlagAlignAfter, e.metaFlags) << e.name;
    }

    // The stored bytes keep their places: gravity, kinematic, interpolate, one pad byte, then
    // the two ints. Older data may hold other values than 0 and 1 in the flag bytes.
    auto write = [body] { return WriteTransferBytes([body](StreamedBinaryWrite& t) { body->Transfer(t); }); };
    // The lambda holds the body's pointer, so each call writes its current state: here the values
    // of a new crate, later those left by the read.
    std::vector<uint8_t> bytes = write();
    // Guards the unsigned subtraction below, which would wrap round on a shorter buffer.
    ASSERT_GE(bytes.size(), 12U);
    // Counted from the end, so the fields before the flags do not matter: three flag bytes, one
    // pad byte and two ints of 4 bytes make 3 + 1 + 8 = 12.
    const size_t gravity = bytes.size() - 12;
    EXPECT_EQ(bytes[gravity], 1);
    EXPECT_EQ(bytes[gravity + 1], 0);
    // Neither 2 nor 5 is a byte that a bool is written as, so these stand for the older data. The
    // interpolate byte is an integer field and gets an ordinary value.
    bytes[gravity] = 2;
    bytes[gravity + 1] = 5;
    bytes[gravity + 2] = 1;
    // The count returned must equal the buffer's size: the odd flag values may not change how many
    // bytes are read.
    EXPECT_EQ(ReadTransferBytes(bytes, [body](StreamedBinaryRead& t) { body->Transfer(t); }), bytes.size());
    EXPECT_TRUE(body->GetUseGravity());
    const std::vector<uint8_t> rewritten = write();
    ASSERT_EQ(rewritten.size(), bytes.size());
    // Any nonzero flag byte loads as true and is written back as 1, so 2 and 5 both become 1. The
    // interpolate byte keeps the 1 it was given.
    EXPECT_EQ(rewritten[gravity], 1);
    EXPECT_EQ(rewritten[gravity + 1], 1);
    EXPECT_EQ(rewritten[gravity + 2], 1);
}

TEST_F(JointSerializationTest, NestedValueTypesKeepTheirStreamOrder)
{
    Zozez::GameObject* holder = MakeCrate(Vector3f(0.0F, 3.0F, 0.0F));
    Zozez::HingeJoint* hinge = Add<Zozez::HingeJoint>(*holder);
    TypeTree tree;
    TypeTreeGenerator generator(0, tree, hinge, 0);
    // Here the object's own entry point makes the root as well, and the root's type is the class
    // name.
    hinge->TransferTypeTree(generator);
    EXPECT_EQ(tree.m_Type, "HingeJoint");
    for (const TypeTree& child : tree.m_Children)
    {
        // Collected for each child before its name is looked at; a field without nested values
        // gives an empty list.
        std::vector<std::string> names;
        for (const TypeTree& grandChild : child.m_Children)
            names.push_back(grandChild.m_Name);
        // The branches check the inner layout of the fields they find. That a hinge has m_Limits
        // and m_Motor at all is checked in TypeTreesListTheFieldsInStreamOrder.
        if (child.m_Name == "m_Limits")
        {
            EXPECT_EQ(child.m_Type, "JointLimits");
            EXPECT_EQ(names, (std::vector<std::string>{"min", "max", "minBounce", "maxBounce"}));
        }
        if (child.m_Name == "m_Motor")
        {
            EXPECT_EQ(child.m_Type, "JointMotor");
            EXPECT_EQ(names, (std::vector<std::string>{"targetVelocity", "force", "freeSpin"}));
        }
        if (child.m_Name == "m_ConnectedBody")
        {
            EXPECT_EQ(child.m_Type, "PPtr<Rigidbody>");
        }
        if (child.m_Name == "m_Anchor")
        {
            EXPECT_EQ(child.m_Type, "Vector3f");
        }
    }
}
// Bodies, colliders and materials reach scenes and the data builder through the object's own
// entry points: their type trees list the fields and their bytes carry the values.
TEST_F(JointSerializationTest, BodiesCollidersAndMaterialsSerializeThroughTheObjectEntryPoints)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f(0.0F, 3.0F, 0.0F), Vector3f(2.0F, 1.0F, 1.0F));
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    BoxCollider* box = crate->QueryComponent<BoxCollider>();
    Zozez::GameObject* ball = MakeBall(Vector3f(3.0F, 3.0F, 0.0F), 0.75F);
    SphereCollider* sphere = ball->QueryComponent<SphereCollider>();
    PhysicMaterial* material = MakeMaterial(0.3F, 0.6F);
    ASSERT_TRUE(body && box && sphere && material);

    // A node is described as name, colon, type, and the whole line must match, so a field with the
    // right name but another type is not found.
    auto has = [](Object& object, const std::string& line)
    {
        const std::vector<std::string> nodes = DescribeTypeTreeNodes(object);
        return std::find(nodes.begin(), nodes.end(), line) != nodes.end();
    };
    EXPECT_TRUE(has(*body, "m_Mass:float"));
    EXPECT_TRUE(has(*box, "m_Size:Vector3f"));
    EXPECT_TRUE(has(*sphere, "m_Radius:float"));
    EXPECT_TRUE(has(*material, "dynamicFriction:float"));

    // The mass is set before the bytes are taken, so that they carry a value chosen by the test.
    // The ball's 0.75 and the material's 0.3 come from their creation above.
    body->SetMass(7.5F);
    const std::vector<uint8_t> bodyBytes = WriteObjectBytes(*body);
    const std::vector<uint8_t> sphereBytes = WriteObjectBytes(*sphere);
    const std::vector<uint8_t> materialBytes = WriteObjectBytes(*material);
    // Each value is overwritten once the bytes are held, so the checks at the end can pass only if
    // the read brings the old ones back: 7.5 over 1, 0.75 over 0.25 and 0.3 over 0.9.
    body->SetMass(1.0F);
    sphere->SetRadius(0.25F);
    material->SetDynamicFriction(0.9F);
    // Reading must use up exactly what was written; a different count would mean that the two
    // directions disagree about the layout.
    EXPECT_EQ(ReadObjectBytes(*body, bodyBytes), bodyBytes.size());
    EXPECT_EQ(ReadObjectBytes(*sphere, sphereBytes), sphereBytes.size());
    EXPECT_EQ(ReadObjectBytes(*material, materialBytes), materialBytes.size());
    // The body is woken after the read and before its mass is checked, as a loaded component would
    // be. The sphere and the material are checked straight after their read.
    body->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_FLOAT_EQ(body->GetMass(), 7.5F);
    EXPECT_FLOAT_EQ(sphere->GetRadius(), 0.75F);
    EXPECT_FLOAT_EQ(material->GetDynamicFriction(), 0.3F);
}
} // namespace
