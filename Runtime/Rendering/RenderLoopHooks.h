#pragma once
// The render loops live in the library above this one; the camera reaches them through
// these slots, which that library fills at start-up. Empty slots: a camera has no render
// loop and draws nothing after its callbacks. Main thread.

class Camera;
class ImageFilters;
class RenderLoop;
class RenderTexture;
class Shader;
struct CullResults;

struct RenderLoopHooks
{
    RenderLoop* (*createRenderLoop)(Camera& camera) = nullptr;
    void (*deleteRenderLoop)(RenderLoop* loop) = nullptr;
    // Draws the cull results through the loop of the rendering path.
    void (*doRenderLoop)(RenderLoop& loop, int renderingPath, CullResults& results, bool renderDepthOnly) = nullptr;
    void (*releaseTempRenderTextures)(RenderLoop& loop) = nullptr;
    void (*renderImageFilters)(RenderLoop& loop, RenderTexture* target, bool opaqueOnly) = nullptr;
    ImageFilters* (*getImageFilters)(RenderLoop& loop) = nullptr;
    // Draws the visible nodes with a replacement shader chosen per object by a tag.
    void (*renderNodesWithShader)(const CullResults& results, Shader& shader, const char* tag) = nullptr;
    // Draws the camera's layer of legacy GUI elements after it rendered (the GUI element
    // library fills it); empty: nothing is drawn.
    void (*renderGUILayer)(Camera& camera) = nullptr;
};

RenderLoopHooks& GetRenderLoopHooks();
