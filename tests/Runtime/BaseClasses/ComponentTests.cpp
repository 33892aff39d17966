// Components: behaviour without an owner, the consistency repair, names and the owner reference's transfer.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

// Without a game object there is no name to read or write, so GetName falls back to the class
// name, SetName has no effect, and both sending and the consistency check do nothing.
TEST(Component, WithoutAnOwnerItIsNamedByClassAndSendsNothing)
{
    ObjectScope scope;
    RecordingComponent* component = scope.Make<RecordingComponent>();
    EXPECT_STREQ(component->GetName(), "TestHandlerBase");
    component->SetName("Ignored");
    EXPECT_STREQ(component->GetName(), "TestHandlerBase");
    ReceivedMessages().clear();
    MessageData data;
    component->SendMessageToGameObject(kOnTransformChanged, data);
    EXPECT_TRUE(ReceivedMessages().empty());
    LogCapture capture;
    component->CheckConsistency();
    EXPECT_EQ(capture.Text(), "");

    Zozez::Component plain(kMemBaseObject);
    EXPECT_EQ(plain.GetClassIDVirtual(), kClassIDComponent);
}

TEST(Component, NamesGoThroughTheOwner)
{
    ObjectScope scope;
    Zozez::GameObject* go = scope.MakeGameObject("Wheel");
    Zozez::Component* transform = go->GetTransform();
    EXPECT_STREQ(transform->GetName(), "Wheel");
    transform->SetName("Axle");
    EXPECT_STREQ(go->GetName(), "Axle");
}

TEST(Component, LoadedComponentMissingFromItsOwnersListIsAppendedOnce)
{
    ObjectScope scope;
    Zozez::GameObject* go = scope.MakeGameObject("Owner");
    RecordingComponent* listed = scope.Make<RecordingComponent>();
    go->AttachComponentEntry(*listed);
    RecordingComponent* stray = scope.Make<RecordingComponent>();
    // Eight bytes form the serialized owner reference: the instance ID in the first four, zeros in
    // the rest. Reading them gives stray an owner whose component list does not yet contain it.
    std::vector<uint8_t> owner(8, 0);
    const int32_t ownerID = go->GetInstanceID();
    std::memcpy(owner.data(), &ownerID, 4);
    ReadTransferDouble reader(owner);
    stray->Transfer(reader);

    LogCapture capture;
    listed->CheckConsistency();
    EXPECT_EQ(capture.Text(), "") << "a listed component causes no change";
    stray->CheckConsistency();
    EXPECT_EQ(capture.Count("CheckConsistency: GameObject does not reference component TestHandlerBase. Fixing."), 1);
    // The transform made with the game object and the listed component come first, so the repaired
    // one lands at index 2.
    ASSERT_EQ(go->GetComponentCount(), 3);
    EXPECT_EQ(go->GetComponentAt(2), stray);
    // The repair also awakes the component, once, with mode 8. The second check below finds it
    // listed and adds no duplicate.
    EXPECT_EQ(stray->awakeModes, std::vector<int>{8});
    stray->CheckConsistency();
    EXPECT_EQ(go->GetComponentCount(), 3);
}

TEST(Component, OwnerReferenceIsLeftOutOfCopiesWithinMemory)
{
    ObjectScope scope;
    Zozez::GameObject* go = scope.MakeGameObject("Owner");
    Zozez::Component* transform = go->GetTransform();

    WriteTransferDouble file;
    transform->Transfer(file);
    ASSERT_GE(file.fields.size(), 1u);
    EXPECT_EQ(file.fields[0].name, "m_GameObject");
    EXPECT_EQ(file.fields[0].metaFlags, 0x10041u);

    // Both directions skip the owner under this flag. Writing yields no bytes, and reading leaves
    // the field alone; had the 0xFF bytes been taken, the owner ID would have become -1 and the
    // pointer would no longer be go.
    WriteTransferDouble copy(kCopyWithinMemory);
    transform->Transfer(copy);
    EXPECT_TRUE(copy.bytes.empty());
    std::vector<uint8_t> foreignOwner(8, 0xFF);
    ReadTransferDouble reader(foreignOwner, kCopyWithinMemory);
    transform->Transfer(reader);
    EXPECT_EQ(transform->GetGameObjectPtr(), go);
}
