#pragma once
// What the interface sprite tests share: the headless game player, the atlas tables and
// prefab installed as resources, edit mode and screen sizes forced through the engine's
// internal calls, textured objects, and the count of live meshes.

#include "managed/engine/Bounds.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "tests/support/EngineModes.h"
#include "managed/engine/MonoBehaviour.h"
#include "tests/game/GameTestPlayer.h"

#include <string>
#include <vector>

class SpriteAtlas;
namespace ZozezEngine
{
class Material;
class Texture2D;
} // namespace ZozezEngine

namespace SpriteTests
{
// Starts the player with the tests' scripts.
void StartSpritePlayer();

// What SpriteTestListener objects heard, "<listener name>: <text>", in order.
std::vector<std::string>& Heard();

// The two atlas tables as text assets under the atlas's resource paths; earlier ones are
// destroyed. An empty text leaves that table out.
void InstallTables(const std::string& spriteTable, const std::string& uvTable);
// The fixture atlas's tables.
void InstallFixtureTables();

// The atlas prefab among the resources: an inactive object (its awake never runs, like an
// asset's) with a SpriteAtlas; the earlier prefab is destroyed.
SpriteAtlas* InstallPrefab();
// A material with a new texture of that size (a main texture when both are above 0).
ZozezEngine::Material* TexturedMaterial(int width, int height);

// Meshes alive in the engine.
int LiveMeshCount();
// The unused-asset collection a scene load runs: meshes nothing shows any more go.
void CollectUnusedAssets();

// Screen.width and Screen.height answer this size while it lives.
class ScreenSize
{
public:
    ScreenSize(int width, int height);
    ~ScreenSize();

private:
    void* m_SavedWidth;
    void* m_SavedHeight;
};

// Fixture: the player started, the fixture atlas's tables and prefab installed, and a live
// atlas as the singleton.
class SpriteTest : public GameTest
{
protected:
    void SetUp() override;
    // Runs the scene load's collection after the made objects went: meshes a case leaves
    // for it do not count in the next case's mesh totals.
    void TearDown() override;
    // An object with a mesh filter and a renderer showing a textured material.
    ZozezEngine::GameObject* MakeDrawable(const char* name, int textureWidth = 64, int textureHeight = 64);

    SpriteAtlas* m_Atlas = nullptr;
};
} // namespace SpriteTests

// Records the texts its handler methods receive into SpriteTests::Heard().
class SpriteTestListener : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SpriteTestListener, ZozezEngine::MonoBehaviour);

public:
    void OnText(System::String* text);
    ZZ_METHOD(OnText);
};
