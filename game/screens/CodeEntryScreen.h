#pragma once
// CodeEntryScreen: an on-screen keyboard for an 11-character code. The eleventh character
// asks the store glue to check the code (the answer arrives as the hub's check-result
// event: 1 valid, else invalid); the submit button redeems it, and the outcome arrives as
// the hub's item event (granted), redeem-result event (a refusal code) or plain event (an
// error). The screen hides itself on every submit and comes back when a message with the
// close handler is closed. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/List.h"

#include <cstdint>

// A picture shown for a redeemed item kind.
class CodeRewardPicture : public System::Object
{
    ZZ_CLASS_EX(CodeRewardPicture, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(int32_t, itemKind);
    ZZ_FIELD(ZozezEngine::GameObject*, picture);
};

class CodeEntryScreen : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CodeEntryScreen, ZozezEngine::MonoBehaviour);

public:
    using DisplayList = System::Collections::Generic::List<CodeRewardPicture*>;

    static constexpr int32_t kCodeLength = 11;
    static constexpr const char* kRows[3] = {"1234567890", "QWERTYUPASDF", "GHJKLZXCVBNM"};
    static constexpr const char* kKeyMethod = "OnKey";
    static constexpr const char* kKeyLabel = "Label";
    static constexpr const char* kPictureAnchor = "Picture";
    static constexpr const char* kBusyKey = "CODE_BUSY";
    static constexpr const char* kRefusalKeys[3] = {"CODE_USED", "CODE_EXPIRED", "CODE_INVALID"};
    static constexpr const char* kErrorKey = "CODE_ERROR";
    static constexpr const char* kSingleItemKey = "CODE_ITEM";
    // The count pattern: "{0}" replaced by the count. It has no entry in the texts, so the
    // message shows it as it stands, beside the item's picture.
    static constexpr const char* kCountPattern = "x {0}";
    static constexpr float kMessageDistance = 1.5F;

    ZZ_FIELD(ZozezEngine::GameObject*, keyPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, display);
    ZZ_FIELD(ZozezEngine::GameObject*, validMark);
    ZZ_FIELD(ZozezEngine::GameObject*, invalidMark);
    ZZ_FIELD(ZozezEngine::GameObject*, messagePrefab);
    ZZ_FIELD(float, keySpacing);
    ZZ_FIELD(float, rowStep);
    ZZ_FIELD(ZozezEngine::Vector3, firstKeyPosition);
    ZZ_FIELD(DisplayList*, rewardDisplays);
    ZZ_FIELD(int32_t, state);
    // The keyboard rows (kRows), set by the constructor.
    ZZ_FIELD_FLAGS(Managed::Array<System::String*>*, rows, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(ZozezEngine::GameObject*, messagePopup);
    // The code typed so far.
    ZZ_FIELD(System::String*, code);
    ZZ_FIELD(bool, outcomeSubscribed);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Start();
    ZZ_METHOD(Start);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnKey(System::String* character);
    ZZ_METHOD(OnKey);
    void OnBackspace();
    ZZ_METHOD(OnBackspace);
    void OnSubmit();
    ZZ_METHOD(OnSubmit);
    void OnCheckResult(int32_t result);
    ZZ_METHOD(OnCheckResult);
    void OnRedeemFailed(int32_t result);
    ZZ_METHOD(OnRedeemFailed);
    void OnRedeemed(int32_t kind);
    ZZ_METHOD(OnRedeemed);
    void OnRedeemError();
    ZZ_METHOD(OnRedeemError);
    void ShowMessage(System::String* key, ZozezEngine::GameObject* picture, bool withClose);
    ZZ_METHOD(ShowMessage);
    void HideScreen();
    ZZ_METHOD(HideScreen);
    void OnMessageClosed();
    ZZ_METHOD(OnMessageClosed);

private:
    // The message key of a refusal code: 0 and 1 their own, any other the third.
    static const char* RefusalKey(int32_t code);
    // The three outcome handlers on or off the hub (once each way).
    void SubscribeOutcome(bool subscribe);
    void ShowCode();
};
