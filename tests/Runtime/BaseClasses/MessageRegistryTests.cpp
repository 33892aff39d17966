// The message registry: numbering by name, conflicts, handler inheritance, parameter checks and delivery.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"

#include "Runtime/BaseClasses/MessageRegistry.h"

#include <gtest/gtest.h>

// Checks the message registry that was built at startup: its numbering, the conflicts it logged,
// and which classes receive which message. The registry keeps one bit per class and message, which
// CanReceive reads and SendMessageToObject obeys; the handlers of the test components write into
// the shared ReceivedMessages list. A test that sends therefore clears that list first, and the
// one that switches a class off has to switch it on again, since the registry is shared by all
// tests.
TEST(MessageRegistry, EngineMessagesAreNumberedByTheirByteWiseSortedNames)
{
    struct Case
    {
        const MessageIdentifier& message;
        int32_t id;
    };
    // The numbers are positions in the sorted list of names, so a new message moves all those
    // after it. A name that is the beginning of another sorts first: OnCollisionExit is 14 and
    // OnCollisionExit2D is 15.
    const Case cases[] = {
        {kForceRecreateCollider, 0}, {kOnAnimatorIK, 1}, {kOnAnimatorMove, 2}, {kOnAnimatorMoveBuiltin, 3},
        {kOnApplicationFocus, 4}, {kOnApplicationPause, 5}, {kOnApplicationQuit, 6}, {kOnBecameInvisible, 7},
        {kOnBecameVisible, 8}, {kOnBeforeTransformParentChanged, 9}, {kOnCanvasGroupChanged, 10},
        {kOnCanvasHierarchyChanged, 11}, {kOnCollisionEnter, 12}, {kOnCollisionEnter2D, 13},
        {kOnCollisionExit, 14}, {kOnCollisionExit2D, 15}, {kOnCollisionStay, 16}, {kOnCollisionStay2D, 17},
        {kOnConnectedToServer, 18}, {kOnControllerColliderHit, 19}, {kOnDidAddComponent, 20},
        {kOnDidModifyAnimatorController, 21}, {kOnDidModifyAvatar, 22}, {kOnDidModifyMesh, 23},
        {kOnDidModifyMeshBounds, 24}, {kOnDidModifyMeshDelete, 25}, {kOnDidModifyMeshValidity, 26},
        {kOnDidModifyMotion, 27}, {kOnDidVelocityChange, 28}, {kOnDisconnectedFromMasterServer, 29},
        {kOnDisconnectedFromServer, 30}, {kOnFailedToConnect, 31}, {kOnFailedToConnectToMasterServer, 32},
        {kOnJointBreak, 33}, {kOnLayersChanged, 34}, {kOnLevelWasLoaded, 35}, {kOnMasterServerEvent, 36},
        {kOnParticleCollision, 37}, {kOnPlayerConnected, 38}, {kOnPlayerDisconnected, 39}, {kOnPostRender, 40},
        {kOnPreCull, 41}, {kOnPreRender, 42}, {kOnRectTransformDimensionsChange, 43},
        {kOnRectTransformRemoved, 44}, {kOnServerInitialized, 45}, {kOnTerrainChanged, 46},
        {kOnTransformChanged, 47}, {kOnTransformChildrenChanged, 48}, {kOnTransformParentChanged, 49},
        {kOnTriggerEnter, 50}, {kOnTriggerEnter2D, 51}, {kOnTriggerExit, 52}, {kOnTriggerExit2D, 53},
        {kOnTriggerStay, 54}, {kOnTriggerStay2D, 55}, {kOnWillRenderObject, 56},
        {kRecreateRigidBodyDependencies2D, 57}, {kSetLightmapIndex, 58}, {kShiftLightmapIndex, 59},
    };
    const MessageRegistry& registry = GetMessageRegistry();
    for (const Case& c : cases)
    {
        // Checks both directions: the number stored in the identifier object, and the name the
        // registry returns for that number.
        EXPECT_EQ(c.message.messageID, c.id) << c.message.messageName;
        EXPECT_STREQ(registry.GetMessageName(c.id), c.message.messageName);
    }
    // This message takes no part in the numbering: its identifier stays at -1, which is also what
    // a lookup by its name returns.
    EXPECT_EQ(kOnDestroyedComponent.messageID, -1);
    EXPECT_EQ(registry.FindMessageID("OnDestroyedComponent"), -1);
    // 60 engine messages and the tests' one extra name.
    EXPECT_EQ(registry.GetMessageCount(), 61);
    // For a message that carries an object, the parameter type is the class identifier of that
    // object.
    EXPECT_EQ(registry.GetMessageParameterType(kOnDidModifyMeshDelete.messageID), kClassIDMesh);
    EXPECT_STREQ(registry.GetMessage(kOnMasterServerEvent.messageID)->scriptParamName, "MasterServerEvent");
}

TEST(MessageRegistry, ConflictingDefinitionsLogBothDifferencesAndKeepTheFirst)
{
    // The registry is complete before the first test runs, so the conflicts can only be seen in
    // the log recorded at startup.
    const std::string& log = GetStartupRecord().buildLog;
    EXPECT_NE(log.find("There are conflicting definitions of the message: ZzTestConflict. The parameter of one "
                       "message has to be the same across all definitions of that message."),
              std::string::npos);
    EXPECT_NE(log.find("There are conflicting options of the message: ZzTestConflict"), std::string::npos);
    const MessageRegistry& registry = GetMessageRegistry();
    const int32_t id = registry.FindMessageID("ZzTestConflict");
    // The engine messages take 0 to 59, and "Zz" sorts after all of them.
    EXPECT_EQ(id, 60);
    // The later definition is logged and otherwise ignored: neither its parameter type nor its
    // options replace those of the first.
    EXPECT_EQ(registry.GetMessageParameterType(id), kMessageInt);
    EXPECT_EQ(registry.GetMessage(id)->options, 1);
}

TEST(MessageRegistry, HandlersAreInheritedUnlessTheClassHasItsOwn)
{
    const MessageRegistry& registry = GetMessageRegistry();
    const int32_t changed = kOnTransformChanged.messageID;
    for (int32_t classID : {kTestHandlerBase, kTestHandlerInherits, kTestHandlerOverrides})
        EXPECT_TRUE(registry.CanReceive(classID, changed)) << classID;
    EXPECT_FALSE(registry.CanReceive(kTestScriptLike, changed)) << "option 0 never reaches a general handler";
    // Handlers pass from a base class to those derived from it, not upwards: Component stays
    // without one although test classes below it have theirs.
    EXPECT_FALSE(registry.CanReceive(kClassIDComponent, changed));

    ObjectScope scope;
    Object* inherits = scope.Make<InheritingComponent>();
    Object* overrides = scope.Make<OverridingComponent>();
    ReceivedMessages().clear();
    MessageData data;
    data.SetInt(3);
    // InheritingComponent has no handler of its own, so the one from its base class runs; the
    // overriding class must get its own handler, and not both.
    SendMessageToObject(*inherits, kOnTransformChanged, data);
    SendMessageToObject(*overrides, kOnTransformChanged, data);
    ASSERT_EQ(ReceivedMessages().size(), 2u);
    EXPECT_EQ(ReceivedMessages()[0].handler, "base");
    EXPECT_EQ(ReceivedMessages()[1].handler, "override");
    EXPECT_EQ(ReceivedMessages()[1].data, 3);
}

TEST(MessageRegistry, HandlerParameterTypeMustBeZeroOrTheMessagesOwn)
{
    const MessageRegistry& registry = GetMessageRegistry();
    const int32_t meshDelete = kOnDidModifyMeshDelete.messageID;
    EXPECT_TRUE(registry.CanReceive(kTestHandlerBase, meshDelete));
    // The handler was refused when the registry was built, because its parameter type differs from
    // the message's. The log gives the handler's type first (100000), then the message's (43).
    EXPECT_FALSE(registry.CanReceive(kTestWrongParameter, meshDelete));
    EXPECT_NE(GetStartupRecord().buildLog.find(
                  "The message: OnDidModifyMeshDelete in the class with classID: 240 uses a parameter type that is "
                  "different from the message's parameter type: 100000 != 43."),
              std::string::npos);

    ObjectScope scope;
    Object* wrong = scope.Make<WrongParameterComponent>();
    ReceivedMessages().clear();
    MessageData data;
    SendMessageToObject(*wrong, kOnDidModifyMeshDelete, data);
    EXPECT_TRUE(ReceivedMessages().empty()) << "a clear bit is never handed to the object";
}

TEST(MessageRegistry, AClassSwitchedOffIsPassedOverAndSwitchingOnRestoresOnlyAcceptedHandlers)
{
    MessageRegistry& registry = GetMessageRegistry();
    const int32_t changed = kOnTransformChanged.messageID;
    const int32_t meshDelete = kOnDidModifyMeshDelete.messageID;
    ObjectScope scope;
    Object* inherits = scope.Make<InheritingComponent>();
    Object* overrides = scope.Make<OverridingComponent>();
    MessageData data;
    data.SetInt(1);

    // Changes the shared registry. It is undone further down; left off, the inheritance test would
    // fail when it runs after this one.
    registry.SetClassMessageEnabled(kTestHandlerInherits, changed, false);
    ReceivedMessages().clear();
    SendMessageToObject(*inherits, kOnTransformChanged, data);
    SendMessageToObject(*overrides, kOnTransformChanged, data);
    // The message sent to the switched class is dropped silently, so the one entry comes from the
    // second send.
    ASSERT_EQ(ReceivedMessages().size(), 1u) << "only the switched class is passed over";
    EXPECT_EQ(ReceivedMessages()[0].handler, "override");
    EXPECT_TRUE(registry.CanReceive(kTestHandlerBase, changed)) << "the base class keeps its bit";
    EXPECT_TRUE(registry.CanReceive(kTestHandlerInherits, meshDelete)) << "other messages keep theirs";

    // The inherited handler comes back, which means that switching off clears the bit and does not
    // forget the handler.
    registry.SetClassMessageEnabled(kTestHandlerInherits, changed, true);
    ReceivedMessages().clear();
    SendMessageToObject(*inherits, kOnTransformChanged, data);
    ASSERT_EQ(ReceivedMessages().size(), 1u);
    EXPECT_EQ(ReceivedMessages()[0].handler, "base");

    // A refused handler and a class without one stay off.
    registry.SetClassMessageEnabled(kTestWrongParameter, meshDelete, true);
    registry.SetClassMessageEnabled(kClassIDComponent, changed, true);
    // The first was refused at startup for its parameter type and the second never had a handler,
    // so there is nothing to restore. A bit set here would let a message through to a class that
    // cannot take it.
    EXPECT_FALSE(registry.CanReceive(kTestWrongParameter, meshDelete));
    EXPECT_FALSE(registry.CanReceive(kClassIDComponent, changed));
}

TEST(MessageRegistry, GeneralHandlerTakesScriptMessagesAndItsCheckDecidesWillHandle)
{
    const MessageRegistry& registry = GetMessageRegistry();
    EXPECT_TRUE(registry.CanReceive(kTestScriptLike, kOnWillRenderObject.messageID)); // options 5
    EXPECT_TRUE(registry.CanReceive(kTestScriptLike, kOnTriggerEnter.messageID));
    // The general handler is asked just for messages whose options mark them for scripts. This one
    // is not marked, so its bit stays clear although the class has a general handler.
    EXPECT_FALSE(registry.CanReceive(kTestScriptLike, kOnDidAddComponent.messageID));

    ObjectScope scope;
    ScriptLikeComponent* script = scope.Make<ScriptLikeComponent>();
    // CanReceive answers for the class, WillHandle also asks the object itself. Two objects of one
    // class can therefore differ, as the changed flag below shows.
    EXPECT_TRUE(registry.WillHandle(*script, kTestScriptLike, kOnWillRenderObject.messageID));
    script->implementsMethods = false;
    EXPECT_FALSE(registry.WillHandle(*script, kTestScriptLike, kOnWillRenderObject.messageID));

    ReceivedMessages().clear();
    MessageData data;
    // Sending looks at the class bit and not at the object's check, so the general handler still
    // runs with implementsMethods false. A caller that wants to spare the call has to ask
    // WillHandle first.
    SendMessageToObject(*script, kOnWillRenderObject, data);
    ASSERT_EQ(ReceivedMessages().size(), 1u);
    EXPECT_EQ(ReceivedMessages()[0].handler, "general");
    EXPECT_EQ(ReceivedMessages()[0].messageID, kOnWillRenderObject.messageID);
}

TEST(MessageRegistry, MessageDataCarriesPointersAndFloatBits)
{
    // The argument word has to hold a pointer, and the int, float and bool values share it.
    static_assert(sizeof(MessageData::data) == sizeof(void*), "pointer-sized argument word");
    MessageData data;
    int marker = 0;
    data.SetPointer(&marker, kMessageCollision);
    EXPECT_EQ(data.GetPointer<int>(), &marker);
    // Overwrites the pointer and its type together. The value has to come back bit for bit, so the
    // comparison is exact; a conversion to int on the way would lose the half.
    data.SetFloat(-2.5f);
    EXPECT_EQ(data.type, kMessageFloat);
    EXPECT_EQ(data.GetFloat(), -2.5f);
    data.SetBool(true);
    EXPECT_TRUE(data.GetBool());
}
