#pragma once
// IntroButtonGroup: a group of named children with their resting local transforms, put
// into an entrance pose (turned half round about the back axis, scaled to a tenth).
// VariantLift: a level object opened and closed by playing two animations forwards or
// backwards, lifting its objects 5 units and back; it shows one of three variants, chosen
// by the codes 40, 41 and 42 of the static code event and stored per level under the level's
// contraption-slot key, so the chosen variant is the slot the level starts with.
// LiftToggleButton asks its lift to open or close; SlotCodeButton chooses a contraption slot
// (game event 40 to 42 for the level manager, the same code to the lift). Main thread.

#include "game/hud/InputReceiver.h"
#include "game/savedata/Localization.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

#include <utility>
#include <vector>

class LevelManager;

// A child's resting local transform.
class RestTransform : public System::Object
{
    ZZ_CLASS(RestTransform, System::Object);

public:
    ZZ_FIELD(ZozezEngine::Vector3, localPosition);
    ZZ_FIELD(ZozezEngine::Quaternion, localRotation);
    ZZ_FIELD(ZozezEngine::Vector3, localScale);
};

class IntroButtonGroup : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(IntroButtonGroup, ZozezEngine::MonoBehaviour);

public:
    using NameList = System::Collections::Generic::List<System::String*>;
    using RestTable = System::Collections::Generic::Dictionary<System::String*, RestTransform*>;
    static constexpr float kEntranceScale = 0.1F;
    // The title scene's object that holds the MainMenu the groups' buttons call.
    static constexpr const char* kMenuObject = "Menu";

    ZZ_FIELD(NameList*, childNames);
    ZZ_FIELD(RestTable*, restTransforms);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void PrepareIntro();
    ZZ_METHOD(PrepareIntro);
};

// A row of link buttons: the regional set (two buttons) for one language or flag E, else the
// standard set (three), rebuilt when the language crosses that line; hidden with flag I or
// the settings' third text option.
class LinkButtonGroup : public IntroButtonGroup
{
    ZZ_CLASS(LinkButtonGroup, IntroButtonGroup);

public:
    static constexpr const char* kResourceFolder = "LinkButtons/";
    static constexpr const char* kButtonPrefix = "Link";
    static constexpr const char* kRegionalLanguage = "zh";

    ZZ_FIELD(bool, regional);

    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnLanguageChanged(System::String* code);
    ZZ_METHOD(OnLanguageChanged);
    // The buttons of a set: (name, MainMenu method) pairs.
    static std::vector<std::pair<const char*, const char*>> ButtonsOf(bool regionalSet);
    ZozezEngine::GameObject* AddButton(const char* name, const char* method);

private:
    void AddSet(bool regionalSet);
};

// A panel opened and folded by playing its own and a partner's animation forwards or
// backwards; the first opening in a level (the level manager's foldEventSent) sends game
// event 26 and folds it back.
class FoldingPanel : public IntroButtonGroup
{
    ZZ_CLASS(FoldingPanel, IntroButtonGroup);
    // Folds by playing the animation on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&FoldingPanel::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    using ObjectList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    static constexpr const char* kOwnState = "PanelOpen";
    static constexpr const char* kPartnerState = "PartnerOpen";
    static constexpr const char* kPartnerChild = "Hinge";
    static constexpr const char* kSkipKey = "FoldingPanelSeen";

    ZZ_FIELD(ObjectList*, closedOnlyObjects);
    ZZ_FIELD(ZozezEngine::GameObject*, partner);
    ZZ_FIELD(bool, isOpen);
    ZZ_FIELD(bool, wasPlaying);
    ZZ_FIELD(bool, skipFirstOpenEvent);
    ZZ_FIELD(bool, refoldPending);
    ZZ_FIELD(ZozezEngine::GameObject*, anchorObject);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void Toggle();
    ZZ_METHOD(Toggle);
    void Update();
    ZZ_METHOD(Update);
    // Keeps the partner's parent level with the anchor while this panel's parent is below it.
    void LateUpdate();
    ZZ_METHOD(LateUpdate);
    // For an animation event.
    void ShowClosedOnlyObjects();
    ZZ_METHOD(ShowClosedOnlyObjects);
    bool get_IsOpen() { return isOpen; }
    ZZ_METHOD(get_IsOpen);

private:
    void SetDirection(bool open);
    bool Playing();
};

class VariantLift : public IntroButtonGroup
{
    ZZ_CLASS(VariantLift, IntroButtonGroup);
    // Opens and closes by playing the animation on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&VariantLift::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    using ObjectList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using PositionList = System::Collections::Generic::List<ZozezEngine::Vector3>;
    using RendererList = System::Collections::Generic::List<ZozezEngine::Renderer*>;

    static constexpr const char* kVariantChildPrefix = "Variant";
    static constexpr const char* kVariantLook = "Look";
    static constexpr const char* kPartnerChild = "Hinge";
    static constexpr const char* kOwnState = "LiftOpen";
    static constexpr const char* kPartnerState = "PartnerOpen";
    static constexpr int32_t kFirstCode = 40;
    static constexpr float kLift = 5.0F;

    ZZ_FIELD(float, moveSpeed);
    ZZ_FIELD(ObjectList*, liftedObjects);
    ZZ_FIELD(ZozezEngine::GameObject*, partnerObject);
    ZZ_FIELD(bool, isOpen);
    ZZ_FIELD(bool, wasPlaying);
    ZZ_FIELD(bool, isMoving);
    ZZ_FIELD(PositionList*, homePositions);
    ZZ_FIELD(PositionList*, raisedPositions);
    // The variants' renderers, by variant.
    ZZ_FIELD(RendererList*, variantObjects);
    // Found by type on first need and kept.
    ZZ_FIELD(LevelManager*, levelManager);
    ZZ_FIELD(int32_t, variantCount);
    ZZ_FIELD(bool, toggleRequested);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    // Run by the enable message: hidden, lifted objects home, listening to the codes.
    void Prepare();
    ZZ_METHOD(Prepare);
    void OnEnable() { Prepare(); }
    ZZ_METHOD(OnEnable);
    // Run by the disable message: children collapsed, no longer listening.
    void Dismantle();
    ZZ_METHOD(Dismantle);
    void OnDisable() { Dismantle(); }
    ZZ_METHOD(OnDisable);
    // The awake message, passed to the base, which keeps no awake work of its own.
    void BaseRelay() {}
    ZZ_METHOD_NAMED("Awake", BaseRelay);
    ZZ_METHOD(BaseRelay);
    void OnVariantCode(int32_t code);
    ZZ_METHOD(OnVariantCode);
    void Toggle();
    ZZ_METHOD(Toggle);
    void Update();
    ZZ_METHOD(Update);
    void ShowLifted();
    ZZ_METHOD(ShowLifted);
    static System::String* GetVariantKey();
    ZZ_METHOD(GetVariantKey);
    static void SetVisible(ZozezEngine::GameObject* object, bool visible);
    ZZ_METHOD(SetVisible);
    Managed::Enumerator MoveTo(ZozezEngine::Transform* moved, ZozezEngine::Vector3 target);
    ZZ_METHOD(MoveTo);

private:
    void ShowVariant(int32_t variant);
    // A level manager is there and its variant switch is off: the lift stays out of it.
    bool VariantSwitchedOff();
    bool OwnAnimationPlaying();
};

// The lift's handle: a release asks the lift for a toggle; it hides itself in a level whose
// variant switch is off (or without a lift).
class LiftToggleButton : public InputReceiver
{
    ZZ_CLASS(LiftToggleButton, InputReceiver);

public:
    ZZ_FIELD(VariantLift*, lift);

    void Start();
    ZZ_METHOD(Start);
    void OnInputEvent(int32_t kind, ZozezEngine::Vector3 position);
    ZZ_METHOD(OnInputEvent);
};

// A release sends its code as a game event (codes 40 to 42 switch the level's contraption
// slot) and raises it on the static code event (the lift stores and marks the variant).
class SlotCodeButton : public InputReceiver
{
    ZZ_CLASS(SlotCodeButton, InputReceiver);

public:
    ZZ_FIELD(int32_t, code);

    void OnInputEvent(int32_t kind, ZozezEngine::Vector3 position);
    ZZ_METHOD(OnInputEvent);
};
