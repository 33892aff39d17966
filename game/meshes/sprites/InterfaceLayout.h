#pragma once
// The interface's shared layout table: the reference-pixel scale, the vertex, UV and index
// order of interface quads, the interface camera's tag and the atlas resource paths. Every
// screen and sprite component takes these values from here.

#include "game/core/GameTags.h"
#include "managed/engine/EngineEnums.h"

#include "platform/runtime/ManagedTypes.h"

#include <cstdint>

namespace InterfaceLayout
{
// The interface camera is orthographic with a visible height of 20 world units, which the
// layout calls 768 reference pixels.
constexpr float kScreenReferencePixels = 768.0F;
constexpr float kScreenWorldHeight = 20.0F;
constexpr float kWorldPerPixel = kScreenWorldHeight / kScreenReferencePixels;
// Half a pixel size in world units is size × kHalfWorldNumerator / kScreenReferencePixels.
constexpr float kHalfWorldNumerator = kScreenWorldHeight * 0.5F;

// The layout's reference screen, 1024 × 768, whose half width is 512 reference pixels.
constexpr float kReferenceScreenWidth = 1024.0F;
constexpr float kReferenceScreenHeight = 768.0F;
constexpr float kReferenceHalfPixels = kReferenceScreenWidth * 0.5F;
constexpr float kReferenceHalfWidth = 13.333333F;

// Quad vertices and their UVs run lower left, upper left, upper right, lower right (z = 0);
// the two triangles over them face the camera.
constexpr int32_t kQuadVertexCount = 4;
constexpr int32_t kQuadIndexCount = 6;
constexpr int32_t kQuadIndices[kQuadIndexCount] = {0, 1, 2, 2, 3, 0};

// The tag of the interface camera's object (CameraUtil.FindTaggedCamera uses the same).
constexpr const char* kInterfaceCameraTag = GameTags::kInterfaceCamera;

// Resource paths of the two atlas tables (text assets) and of the atlas prefab.
constexpr const char* kSpriteTablePath = "Interface/SpriteTable";
constexpr const char* kUvTablePath = "Interface/SpriteUvTable";
constexpr const char* kAtlasPrefabPath = "Interface/SpriteAtlas";

// Mesh names: prefix, width, separator, height ("SpriteQuad 90x60").
constexpr const char* kQuadMeshPrefix = "SpriteQuad ";
constexpr const char* kPanelMeshPrefix = "SpritePanel ";
constexpr const char* kMeshSizeSeparator = "x";

// Meshes built while the engine is not playing are not saved with the scene.
constexpr ZozezEngine::HideFlags kEditModeMeshFlags = ZozezEngine::HideFlags::DontSave;

// Fields of run-time state: public to the game's code, never written to or read from scenes
// (a serialisable record there would come back as an empty record, not as none).
constexpr uint32_t kRuntimeState = Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized;

// The half-texel margin of texture cells, measured against a 1024-pixel texture.
constexpr float kCellTextureReference = 1024.0F;
} // namespace InterfaceLayout
