#pragma once
// Views of the scene drawn with one shader for every object (the camera depth and
// depth-normals textures): per object the replacement shader's sub-shader is the one whose
// tag (always "RenderType" here) has the value the object's own shader carries; objects
// without such a match are not drawn. No lights, no batching, no queue ranges. Main thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class RenderTexture;
class Shader;
struct CullResults;
struct VisibleNode;

struct ShaderReplacementItem
{
    // View-space depth or an entry's sort distance; larger is nearer in both.
    float distance = 0.0F;
    int32_t subShader = 0;
    Material* material = nullptr;
    const VisibleNode* node = nullptr;
    Shader* shader = nullptr;
    int32_t materialIndex = 0;
    // Sorting layer value (low 16 bits) and sorting order (high 16 bits).
    uint32_t sortingWord = 0;
    uint16_t distanceSortOrder = 0;
};

// Appends an item unless the tag is given and the object's shader has no matching
// sub-shader in the replacement shader; a null material stands for the default one.
void AddShaderReplacementItem(std::vector<ShaderReplacementItem>& items, float distance, Material* material,
                              Shader& replacement, bool tagGiven, int tagID, const VisibleNode& node,
                              int materialIndex, uint32_t sortingWord, uint16_t distanceSortOrder);
// Sorts (layer, order, sub-shader, nearest first, distance sort order) and draws every
// pass of each item's sub-shader.
void DrawShaderReplacementItems(const Matrix4x4f& worldToCamera, std::vector<ShaderReplacementItem>& items);
// Draws the results' visible nodes with the shader, as seen by the current camera.
void RenderNodesWithShader(const CullResults& results, Shader& replacement, const std::string& tag);
// Draws the entries of a render-object list with the shader, as seen by the current camera.
void RenderObjectsWithShader(const RenderObjectList& objects, Shader& replacement, const std::string& tag);
// Adds the forward-drawn objects of the light pre-pass path to the depth textures the
// pre-pass made: the depth texture in the transparent stage only (where the device can sample
// render-target depth), the depth-normals texture in both; the camera is set up again after
// each. Nothing without a depth target or objects.
void RenderForwardObjectsIntoDepthTextures(Camera& camera, RenderTexture* depthTarget, RenderTexture* depthNormals,
                                           const RenderObjectList& objects, bool separateDepth, bool opaqueStage);
