// The component classes that declare the engine components they need: the engine's query
// names exactly those types, and adding the class to a bare object brings them along.

#include "game/hud/SoundManager.h"
#include "game/levels/HideableObject.h"
#include "game/levels/LevelManager.h"
#include "game/meshes/effects/AreaDiscMesh.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteText.h"
#include "game/meshes/sprites/TiledSpritePanel.h"
#include "game/savedata/FpsDisplay.h"
#include "game/screens/SpeechBubble.h"
#include "game/screens/VariantLift.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GUIElement.h"
#include "managed/engine/Renderer.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"

#include <vector>

namespace SaveDataTest
{
namespace
{
using ZozezEngine::TypeOf;

struct Declaration
{
    const char* name;
    System::Type* script;
    std::vector<System::Type*> required;
};

std::vector<Declaration> Declarations()
{
    using namespace ZozezEngine;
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
    };
}

using RequiredComponentTest = SaveDataEngineTest;

TEST_F(RequiredComponentTest, TheEngineQueryNamesEachDeclaredType)
{
    for (const Declaration& row : Declarations())
    {
        SCOPED_TRACE(row.name);
        Managed::Array<System::Type*>* found = ZozezEngine::AttributeHelperEngine::GetRequiredComponents(row.script);
        ASSERT_NE(nullptr, found);
        std::vector<System::Type*> named;
        for (System::Type* type : *found)
            if (type != nullptr)
                named.push_back(type);
        EXPECT_EQ(row.required, named);
    }
}

TEST_F(RequiredComponentTest, AddingTheClassToABareObjectBringsWhatItNeeds)
{
    for (const Declaration& row : Declarations())
    {
        SCOPED_TRACE(row.name);
        ZozezEngine::GameObject* object = Make(row.name);
        object->SetActive(false);
        for (System::Type* type : row.required)
            ASSERT_EQ(nullptr, object->GetComponent(type));
        ASSERT_NE(nullptr, object->AddComponent(row.script));
        for (System::Type* type : row.required)
            EXPECT_NE(nullptr, object->GetComponent(type));
    }
}
} // namespace
} // namespace SaveDataTest
