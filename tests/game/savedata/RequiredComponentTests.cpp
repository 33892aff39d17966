// The component classes that declare the components they need: the engine's query names
// exactly those types, a class's own first and then its bases', and adding the class to a
// bare object brings them along, game components as well as engine ones.

#include "game/cloud/content/OnlineContent.h"
#include "game/core/parts/GrapplingHookPart.h"
#include "game/core/parts/LiftParts.h"
#include "game/core/parts/ReleaseParts.h"
#include "game/hud/SoundManager.h"
#include "game/levels/BackdropLayer.h"
#include "game/levels/Blower.h"
#include "game/levels/FloatingBalloon.h"
#include "game/levels/GeneratedMeshCollider.h"
#include "game/levels/HideableObject.h"
#include "game/levels/LevelGoal.h"
#include "game/levels/LineProps.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PartBoxes.h"
#include "game/levels/ProceduralMeshProp.h"
#include "game/levels/SecretBoxes.h"
#include "game/levels/SlingshotCreature.h"
#include "game/levels/ZoneProps.h"
#include "game/meshes/effects/AreaDiscMesh.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/meshes/ground/SurfaceGenerator.h"
#include "game/meshes/sprites/LocalizedSprite.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteText.h"
#include "game/meshes/sprites/TextPlate.h"
#include "game/meshes/sprites/TiledSpritePanel.h"
#include "game/meshes/widgets/ModalPanel.h"
#include "game/savedata/FpsDisplay.h"
#include "game/screens/AdOverlayController.h"
#include "game/screens/MenuButtons.h"
#include "game/screens/SpeechBubble.h"
#include "game/screens/VariantLift.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GUIElement.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Rigidbody.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"

#include <vector>

namespace SaveDataTest
{
namespace
{
using ZozezEngine::TypeOf;

// Both tests walk the same rows, so a class listed once is checked for the query and for the
// adding alike.
struct Declaration
{
    // Used as the trace label and, in the second test, as the name of the object made for the row.
    const char* name;
    System::Type* script;
    // Order counts here: the first test compares the whole vector with the query's result, so
    // MeshFilter before MeshRenderer is not the same as the reverse. The second test only looks up
    // each entry by itself.
    std::vector<System::Type*> required;
};

// Builds the table afresh on each call. The calls stand inside the test bodies, so TypeOf runs
// after SetUp has started the engine. A range-for keeps the returned vector alive for the whole
// loop, which makes the row references valid.
std::vector<Declaration> Declarations()
{
    using namespace ZozezEngine;
    // Some needed types are themselves game components, such as MeshEffect for EffectBonusBox and
    // EffectSwitchPart; those are the ones the second test has to prepare for.
    return {
        {"FpsDisplay", TypeOf<FpsDisplay>(), {TypeOf<ZozezEngine::GUIText>()}},
        {"TiledSpritePanel", TypeOf<TiledSpritePanel>(), {TypeOf<MeshFilter>(), TypeOf<MeshRenderer>()}},
        {"SpriteText", TypeOf<SpriteText>(), {TypeOf<MeshFilter>(), TypeOf<MeshRenderer>()}},
        {"NoiseEmitter", TypeOf<NoiseEmitter>(), {TypeOf<AudioSource>()}},
        {"HideableObject", TypeOf<HideableObject>(), {TypeOf<BoxCollider>()}},
        {"AreaDiscMesh", TypeOf<AreaDiscMesh>(), {TypeOf<MeshFilter>()}},
        {"FoldingPanel", TypeOf<FoldingPanel>(), {TypeOf<Animation>()}},
        {"VariantLift", TypeOf<VariantLift>(), {TypeOf<Animation>()}},
        {"SpeechBubble", TypeOf<SpeechBubble>(), {TypeOf<Animation>()}},
        {"Blower", TypeOf<Blower>(), {TypeOf<BoxCollider>()}},
        {"BoxPart", TypeOf<BoxPart>(), {TypeOf<BoxCollider>()}},
        {"PushZone", TypeOf<PushZone>(), {TypeOf<BoxCollider>()}},
        {"LevelGoal", TypeOf<LevelGoal>(), {TypeOf<BoxCollider>()}},
        {"OnlineContent", TypeOf<OnlineContent>(), {TypeOf<BoxCollider>()}},
        {"PartGoal", TypeOf<PartGoal>(), {TypeOf<BoxCollider>()}},
        {"CollectiblePickup", TypeOf<CollectiblePickup>(), {TypeOf<BoxCollider>()}},
        {"EffectBonusBox", TypeOf<EffectBonusBox>(), {TypeOf<MeshEffect>(), TypeOf<BoxCollider>()}},
        {"ProceduralMeshProp", TypeOf<ProceduralMeshProp>(), {TypeOf<MeshFilter>(), TypeOf<MeshRenderer>()}},
        {"BackdropLayer", TypeOf<BackdropLayer>(), {TypeOf<MeshFilter>(), TypeOf<MeshRenderer>()}},
        {"SkyGradient", TypeOf<SkyGradient>(), {TypeOf<MeshFilter>(), TypeOf<MeshRenderer>()}},
        {"FlatLook", TypeOf<FlatLook>(), {TypeOf<MeshFilter>(), TypeOf<MeshRenderer>()}},
        {"FloatingBalloon", TypeOf<FloatingBalloon>(), {TypeOf<Rigidbody>(), TypeOf<LineLink>()}},
        {"SlingshotCreature", TypeOf<SlingshotCreature>(), {TypeOf<Rigidbody>(), TypeOf<EffectStateSwitcher>()}},
        {"HookProjectile", TypeOf<HookProjectile>(), {TypeOf<Rigidbody>()}},
        {"TextPlate", TypeOf<TextPlate>(), {TypeOf<TextMesh>()}},
        {"LocalizedSprite", TypeOf<LocalizedSprite>(), {TypeOf<SpriteQuad>()}},
        {"EffectSwitchPart", TypeOf<EffectSwitchPart>(), {TypeOf<MeshEffect>()}},
        {"GeneratedMeshCollider", TypeOf<GeneratedMeshCollider>(), {TypeOf<GroundSurface>()}},
        {"SurfaceGenerator", TypeOf<SurfaceGenerator>(), {TypeOf<GroundSurface>()}},
        {"RecordButton", TypeOf<RecordButton>(), {TypeOf<SpriteAnimator>()}},
        {"AdOverlayController", TypeOf<AdOverlayController>(), {TypeOf<ModalPanel>()}},
    };
}

using RequiredComponentTest = SaveDataEngineTest;

// Compares for equality, so a type that is missing, extra, repeated or out of order fails the row.
TEST_F(RequiredComponentTest, TheEngineQueryNamesEachDeclaredType)
{
    for (const Declaration& row : Declarations())
    {
        // All rows share one test, and without the trace a failure would not say which class it
        // belongs to.
        SCOPED_TRACE(row.name);
        Managed::Array<System::Type*>* found = ZozezEngine::AttributeHelperEngine::GetRequiredComponents(row.script);
        // A null result ends the test here, before the loop below would dereference it; the rows
        // after it are then not checked.
        ASSERT_NE(nullptr, found);
        std::vector<System::Type*> named;
        // Empty slots are dropped before comparing, so an array of MeshFilter, null, null counts
        // as just MeshFilter.
        for (System::Type* type : *found)
            if (type != nullptr)
                named.push_back(type);
        // A mismatch is recorded and the loop goes on, so one run reports each class that differs.
        EXPECT_EQ(row.required, named);
    }
}

// Goes through the table twice: first to have each required type added somewhere, then to add each
// class to an object of its own.
TEST_F(RequiredComponentTest, AddingTheClassToABareObjectBringsWhatItNeeds)
{
    // The engine brings a required game component only once its script is known, as the
    // game's data makes it; adding one anywhere makes that script.
    ZozezEngine::GameObject* scripts = Make("Scripts");
    // Comes before the loop so that the components are added while the object is inactive.
    scripts->SetActive(false);
    // The lookup keeps a type from being added twice: BoxCollider is asked for by many rows but is
    // added only for the first, and a component that came along with an earlier one is left as it
    // is.
    for (const Declaration& row : Declarations())
        for (System::Type* type : row.required)
            if (scripts->GetComponent(type) == nullptr)
                scripts->AddComponent(type);
    for (const Declaration& row : Declarations())
    {
        SCOPED_TRACE(row.name);
        // A new object for each row, so that what one class brought cannot satisfy the next. Make
        // records it, and it lives until TearDown.
        ZozezEngine::GameObject* object = Make(row.name);
        object->SetActive(false);
        // Shows that the object starts without the required types; otherwise the lookup at the end
        // could pass on a component that was there before.
        for (System::Type* type : row.required)
            ASSERT_EQ(nullptr, object->GetComponent(type));
        // The only component the test adds to this object, so whatever is found below came with
        // this call.
        ASSERT_NE(nullptr, object->AddComponent(row.script));
        // Checks presence only, not order or extras. For EffectBonusBox that is two lookups,
        // MeshEffect and BoxCollider, each reported separately if it fails.
        for (System::Type* type : row.required)
            EXPECT_NE(nullptr, object->GetComponent(type));
    }
}
} // namespace
} // namespace SaveDataTest
