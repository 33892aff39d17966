// User-authorization requests: replies, the pending operation and the dialog object.
#include "Runtime/Platform/AsyncOperationHooks.h"
#include "Runtime/Platform/UserAuthorizationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> gEvents;
int gNextInstanceID = 0;
int gBehaviourMarker = 0;

class UserAuthorizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gEvents.clear();
        gNextInstanceID = -2;
        UserAuthorizationObjectHooks objects;
        objects.createGameObject = [](const char* name, const char* const* components) {
            std::string text = "create '" + std::string(name) + "'";
            for (; *components != nullptr; ++components)
                text += std::string(" ") + *components;
            gEvents.push_back(text);
            const int id = gNextInstanceID;
            gNextInstanceID -= 2;
            return id;
        };
        objects.destroyObject = [](int id) { gEvents.push_back("destroy " + std::to_string(id)); };
        objects.queryComponentExact = [](int id, int classID) -> void* {
            gEvents.push_back("query " + std::to_string(id) + " " + std::to_string(classID));
            return &gBehaviourMarker;
        };
        RegisterUserAuthorizationObjectHooks(objects);

        AsyncOperationHooks operations;
        operations.invokeCompletion = [](AsyncOperation*) { gEvents.push_back("complete"); };
        operations.release = [](AsyncOperation*) { gEvents.push_back("release"); };
        RegisterAsyncOperationHooks(operations);

        GetUserAuthorizationManager() = UserAuthorizationManager();
    }
    void TearDown() override
    {
        GetUserAuthorizationManager() = UserAuthorizationManager();
        RegisterUserAuthorizationObjectHooks(UserAuthorizationObjectHooks());
        RegisterAsyncOperationHooks(AsyncOperationHooks());
    }

    static void Request(uint32_t modes)
    {
        static int operation;
        GetUserAuthorizationManager().requestedModes = modes;
        GetUserAuthorizationManager().pendingOperation = reinterpret_cast<AsyncOperation*>(&operation);
    }
};

TEST_F(UserAuthorizationTest, BothModesStartGranted)
{
    EXPECT_EQ(GetUserAuthorizationManager().authorizedModes, 3u);
    EXPECT_EQ(GetUserAuthorizationRequestMode(), 0u);
    EXPECT_EQ(UpdateUserAuthorizationDialog(), nullptr);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(UserAuthorizationTest, RepliesUpdateModesAndCompleteTheOperation)
{
    GetUserAuthorizationManager().authorizedModes = 0;
    Request(kUserAuthorizationMicrophone);
    EXPECT_EQ(GetUserAuthorizationRequestMode(), 2u);

    ReplyToUserAuthorizationRequest(false, true);
    EXPECT_EQ(GetUserAuthorizationManager().authorizedModes, 0u);
    EXPECT_EQ(GetUserAuthorizationRequestMode(), 0u);
    EXPECT_EQ(GetUserAuthorizationManager().pendingOperation, nullptr);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"complete", "release"}));

    gEvents.clear();
    Request(kUserAuthorizationWebCam);
    ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(GetUserAuthorizationManager().authorizedModes, 1u);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"complete", "release"}));

    // Without a pending operation only the modes change.
    gEvents.clear();
    GetUserAuthorizationManager().requestedModes = kUserAuthorizationMicrophone;
    ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(GetUserAuthorizationManager().authorizedModes, 3u);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(UserAuthorizationTest, DialogLivesExactlyWhileARequestIsOpen)
{
    Request(kUserAuthorizationWebCam | kUserAuthorizationMicrophone);
    EXPECT_EQ(UpdateUserAuthorizationDialog(), &gBehaviourMarker);
    EXPECT_EQ(UpdateUserAuthorizationDialog(), &gBehaviourMarker);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"create '' Transform UserAuthorizationDialog", "query -2 114",
                                                 "query -2 114"}));

    gEvents.clear();
    ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(UpdateUserAuthorizationDialog(), nullptr);
    EXPECT_EQ(UpdateUserAuthorizationDialog(), nullptr);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"complete", "release", "destroy -2"}));
    EXPECT_EQ(GetUserAuthorizationManager().dialogObject, 0);
}
} // namespace
