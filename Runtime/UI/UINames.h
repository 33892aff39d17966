#pragma once
// Names the interface library shares with scripts and shaders: the managed classes and
// static methods the engine calls, the default materials and the shader properties.

namespace UI
{
inline constexpr const char* kEngineNamespace = "ZozezEngine";
inline constexpr const char* kRectTransformScriptClass = "RectTransform";
inline constexpr const char* kCanvasScriptClass = "Canvas";
inline constexpr const char* kSendReapplyDrivenPropertiesMethod = "SendReapplyDrivenProperties";
inline constexpr const char* kSendWillRenderCanvasesMethod = "SendWillRenderCanvases";

inline constexpr const char* kDefaultUIShader = "UI/Default";
inline constexpr const char* kDefaultUIFontShader = "UI/Default Font";
inline constexpr const char* kDefaultUIMaterialName = "Default UI Material";
inline constexpr const char* kDefaultTextMaterialName = "Default Text Material";
inline constexpr const char* kBatchedMeshName = "BatchedMesh";
inline constexpr const char* kGUIZTestModeProperty = "zozez_GUIZTestMode";
inline constexpr const char* kMainTexProperty = "_MainTex";
inline constexpr const char* kTooManyVerticesFormat =
    "Canvas element contains more than %d vertices. This is not supported";
} // namespace UI
