#pragma once
// The companion app's reward. The companion app leaves a "rewardDict" dictionary with its
// "rewardIndex" (the reward's kind) in the shared defaults of the app group both apps belong
// to: on Linux a JSON object in $XDG_CONFIG_HOME/<app group>/defaults.json. GrubsaveQuery
// stands in for the game's native plugin: checkReward answers "<index>,1" (one of that kind)
// to a receiver's method, which hands it to GrubsaveReward.HandleAnswer; "rewardDict" is then
// removed from the shared defaults (the other defaults stay), once the reward is stored and
// the progress saved, or when the answer is no reward, so each reward is granted once. A
// stored reward is pending with an amount of 0 or more; a claim grants only an amount above 0.
// RewardDisplay shows a pending reward and grants it on claim.
// Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Enumerator.h"

#include <string>

// The game's native reward check over the app group's shared defaults.
class GrubsaveQuery : public System::Object
{
    ZZ_CLASS_EX(GrubsaveQuery, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // The app group shared with the companion app (its folder under the configuration folder)
    // and the file of its defaults.
    static constexpr const char* kAppGroup = "zozez-companion";
    static constexpr const char* kDefaultsFile = "defaults.json";
    static constexpr const char* kRewardDict = "rewardDict";
    static constexpr const char* kRewardIndex = "rewardIndex";
    // The amount answered with the shared index.
    static constexpr const char* kSharedAmount = "1";

    // Answers "<rewardIndex>,1" to the receiver's method when the shared defaults hold a
    // "rewardDict" with a "rewardIndex"; nothing otherwise.
    static void checkReward(ZozezEngine::GameObject* receiver, System::String* method);
    ZZ_METHOD(checkReward);

    // The shared defaults' file; empty without a configuration folder.
    static std::string DefaultsPath();
    // "rewardIndex" of "rewardDict" as it stands (a number in its shortest text); false when
    // the defaults, the dictionary or the index are missing or unreadable.
    static bool ReadRewardIndex(std::string& index);
    // Takes "rewardDict" out of the shared defaults and writes the rest back.
    static void RemoveRewardDict();
};

class GrubsaveReward : public System::Object
{
    ZZ_CLASS_EX(GrubsaveReward, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr const char* kKindKey = "CompanionRewardKind";
    static constexpr const char* kAmountKey = "CompanionRewardAmount";
    static constexpr int32_t kKinds = 5;

    // When the receiver exists: the native reward check with its method.
    static void Query(ZozezEngine::GameObject* receiver, System::String* method);
    ZZ_METHOD(Query);
    // Stores a valid answer (two integers split by one comma, the kind 0..4); anything else
    // stores nothing.
    static void HandleAnswer(System::String* answer);
    ZZ_METHOD(HandleAnswer);
    static int32_t GetKind();
    ZZ_METHOD(GetKind);
    static int32_t GetAmount();
    ZZ_METHOD(GetAmount);
    static bool IsPending();
    ZZ_METHOD(IsPending);
    static void Store(int32_t kind, int32_t amount);
    ZZ_METHOD(Store);
};

class RewardDisplay : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(RewardDisplay, ZozezEngine::MonoBehaviour);

public:
    using IconArray = Managed::Array<ZozezEngine::Renderer*>;
    static constexpr const char* kAmountPattern = "x{0}";
    static constexpr const char* kClaimChild = "Claim";
    static constexpr const char* kClaimLabel = "Label";
    static constexpr const char* kPlaceholder = "Claim";
    static constexpr const char* kClaimedText = "Got it!";
    static constexpr const char* kClaimAnimation = "Claimed";

    ZZ_FIELD(IconArray*, kindIcons);
    ZZ_FIELD(ZozezEngine::TextMesh*, amountLabel);
    ZZ_FIELD(bool, claimed);

    void Start();
    ZZ_METHOD(Start);
    // Deletes the stored reward; an amount above 0 goes to the kind's counter (a kind without
    // one adds nothing) and the claim animation plays.
    void Claim();
    ZZ_METHOD(Claim);
    void Close();
    ZZ_METHOD(Close);
    // Run by the disable message: a display switched off mid-claim (its animation stopped
    // with it) goes.
    void DropIfClaimed();
    ZZ_METHOD(DropIfClaimed);
    void OnDisable() { DropIfClaimed(); }
    ZZ_METHOD(OnDisable);
    Managed::Enumerator PlayClaim();
    ZZ_METHOD(PlayClaim);
};
