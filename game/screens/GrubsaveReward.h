#pragma once
// The companion app's reward. The companion app leaves the reward index (its kind) in a file
// both apps share under the user's configuration folder ($XDG_CONFIG_HOME/zozez-companion/
// reward); Query answers "<index>,1" (one of that kind) to a receiver's method, which hands it
// to HandleAnswer; the file is removed once the reward is stored and the progress saved (or
// when the answer is no reward), so each reward is granted once. A stored reward is pending
// with an amount of 0 or more; a claim grants only an amount above 0.
// RewardDisplay shows a pending reward and grants it on claim.
// Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Enumerator.h"

class GrubsaveReward : public System::Object
{
    ZZ_CLASS_EX(GrubsaveReward, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr const char* kKindKey = "CompanionRewardKind";
    static constexpr const char* kAmountKey = "CompanionRewardAmount";
    static constexpr const char* kGroupFolder = "zozez-companion";
    static constexpr const char* kFileName = "reward";
    static constexpr int32_t kKinds = 5;

    // The amount answered with the shared index.
    static constexpr const char* kSharedAmount = "1";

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
