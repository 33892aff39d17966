#pragma once
// The command stream between the device client and the render-thread worker: the
// command ids and the records that travel by pointer. Every value sits at a 4-byte
// aligned position; the payload of each command is written by GfxDeviceClient (or a
// threaded proxy) and read back in the same order by GfxDeviceWorker. Plain data.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

enum GfxCommand : int32_t
{
    kGfxCmd_First = 10001,
    kGfxCmd_InvalidateState = 10001,
    kGfxCmd_SetDeviceIntSetting = 10003,
    kGfxCmd_Clear = 10004,
    kGfxCmd_SetUserBackfaceMode = 10005,
    kGfxCmd_SetInvertProjectionMatrix = 10006,
    kGfxCmd_CreateBlendState = 10008,
    kGfxCmd_CreateDepthState = 10009,
    kGfxCmd_CreateStencilState = 10010,
    kGfxCmd_CreateRasterState = 10011,
    kGfxCmd_SetBlendState = 10012,
    kGfxCmd_SetDepthState = 10013,
    kGfxCmd_SetStencilState = 10014,
    kGfxCmd_SetRasterState = 10015,
    kGfxCmd_SetSRGBWrite = 10016,
    kGfxCmd_SetWorldMatrix = 10017,
    kGfxCmd_SetViewMatrix = 10018,
    kGfxCmd_SetProjectionMatrix = 10019,
    kGfxCmd_SetInverseScale = 10020,
    kGfxCmd_SetNormalizationBackface = 10021,
    kGfxCmd_SetFFLighting = 10022,
    kGfxCmd_SetMaterial = 10023,
    kGfxCmd_SetColor = 10024,
    kGfxCmd_SetViewport = 10025,
    kGfxCmd_SetScissorRect = 10026,
    kGfxCmd_DisableScissor = 10027,
    kGfxCmd_CreateTextureCombiners = 10028,
    kGfxCmd_DeleteTextureCombiners = 10029,
    kGfxCmd_SetTextureCombiners = 10030,
    kGfxCmd_SetTexture = 10031,
    kGfxCmd_SetTextureParams = 10032,
    kGfxCmd_SetTextureTransform = 10033,
    kGfxCmd_SetTextureName = 10034,
    kGfxCmd_SetMaterialProperties = 10035,
    kGfxCmd_CreateGpuProgram = 10036,
    kGfxCmd_SetShaders = 10037,
    kGfxCmd_CreateShaderParameters = 10038,
    kGfxCmd_DestroyGpuProgramParameters = 10039,
    kGfxCmd_SetConstantBufferInfo = 10040,
    kGfxCmd_DisableLights = 10041,
    kGfxCmd_SetLight = 10042,
    kGfxCmd_SetAmbient = 10043,
    kGfxCmd_EnableFog = 10044,
    kGfxCmd_DisableFog = 10045,
    kGfxCmd_BeginSkinning = 10046,
    kGfxCmd_SkinMesh = 10047,
    kGfxCmd_EndSkinning = 10048,
    kGfxCmd_BeginStaticBatching = 10049,
    kGfxCmd_StaticBatchMesh = 10050,
    kGfxCmd_EndStaticBatching = 10051,
    kGfxCmd_BeginDynamicBatching = 10052,
    kGfxCmd_DynamicBatchMesh = 10053,
    kGfxCmd_DynamicBatchSprite = 10054,
    kGfxCmd_EndDynamicBatching = 10055,
    kGfxCmd_AddBatchingStats = 10056,
    kGfxCmd_CreateRenderColorSurface = 10057,
    kGfxCmd_CreateRenderDepthSurface = 10058,
    kGfxCmd_DestroyRenderSurface = 10059,
    kGfxCmd_DiscardContents = 10060,
    kGfxCmd_SetRenderTargets = 10061,
    kGfxCmd_SetRenderTargetsWithFlags = 10062,
    kGfxCmd_ResolveColorSurface = 10063,
    kGfxCmd_ResolveDepthIntoTexture = 10064,
    kGfxCmd_SetSurfaceFlags = 10065,
    kGfxCmd_UploadTexture2D = 10066,
    kGfxCmd_UploadTextureSubData2D = 10067,
    kGfxCmd_UploadTextureCube = 10068,
    kGfxCmd_UploadTexture3D = 10069,
    kGfxCmd_DeleteTexture = 10070,
    kGfxCmd_QueryDeviceValuePair = 10071,
    kGfxCmd_UploadRawData = 10072,
    kGfxCmd_BeginFrame = 10073,
    kGfxCmd_EndFrame = 10074,
    kGfxCmd_PresentFrame = 10075,
    kGfxCmd_IsValidState = 10076,
    kGfxCmd_FinishRendering = 10077,
    kGfxCmd_InsertCPUFence = 10078,
    kGfxCmd_ImmediateVertex = 10079,
    kGfxCmd_ImmediateNormal = 10080,
    kGfxCmd_ImmediateColor = 10081,
    kGfxCmd_ImmediateTexCoordAll = 10082,
    kGfxCmd_ImmediateTexCoord = 10083,
    kGfxCmd_ImmediateBegin = 10084,
    kGfxCmd_ImmediateEnd = 10085,
    kGfxCmd_CaptureScreenshot = 10086,
    kGfxCmd_ReadbackImage = 10087,
    kGfxCmd_GrabIntoRenderTexture = 10088,
    kGfxCmd_SetDeviceOptionSync = 10089,
    kGfxCmd_ResetFrameStats = 10090,
    kGfxCmd_BeginFrameStats = 10091,
    kGfxCmd_EndFrameStats = 10092,
    kGfxCmd_SaveStats = 10093,
    kGfxCmd_RestoreStats = 10094,
    kGfxCmd_SynchronizeStats = 10095,
    kGfxCmd_SetWireframe = 10097,
    kGfxCmd_Quit = 10099,
    kGfxCmd_VBO_UpdateVertexData = 10100,
    kGfxCmd_VBO_UpdateIndexData = 10101,
    kGfxCmd_VBO_Draw = 10102,
    kGfxCmd_VBO_DrawCustomIndexed = 10103,
    kGfxCmd_VBO_Recreate = 10104,
    kGfxCmd_VBO_UnmapVertexStream = 10105,
    kGfxCmd_VBO_SetVertexStreamMode = 10107,
    kGfxCmd_VBO_SetIndicesDynamic = 10108,
    kGfxCmd_VBO_Create = 10113,
    kGfxCmd_VBO_Destroy = 10114,
    kGfxCmd_VBO_Notify = 10115,
    kGfxCmd_DynamicVBO_Chunk = 10116,
    kGfxCmd_DynamicVBO_DrawChunk = 10117,
    kGfxCmd_DisplayList_Call = 10118,
    kGfxCmd_DisplayList_End = 10119,
    kGfxCmd_ReleaseThreadOwnership = 10126,
    kGfxCmd_AcquireThreadOwnership = 10127,
    kGfxCmd_InvokeRenderEventCallbacks = 10137,
    kGfxCmd_SetBufferData = 10138,
    kGfxCmd_GetBufferData = 10139,
    kGfxCmd_ReservedCallA = 10140,
    kGfxCmd_ReservedCallB = 10141,
    kGfxCmd_ReservedCallC = 10142,
    kGfxCmd_ReservedCallD = 10143,
    kGfxCmd_CreateCodeProgram = 10144,
    kGfxCmd_DestroyCodeProgram = 10145,
    kGfxCmd_CreateConstantBuffers = 10146,
    kGfxCmd_DestroyConstantBuffers = 10147,
    kGfxCmd_CreateDataBuffer = 10148,
    kGfxCmd_DestroyDataBuffer = 10149,
    kGfxCmd_UpdateConstantBuffers = 10150,
    kGfxCmd_UpdateProgramResources = 10151,
    kGfxCmd_DispatchCodeProgram = 10152,
    kGfxCmd_ReservedCallE = 10153,
    kGfxCmd_ReservedCallF = 10154,
    kGfxCmd_ReadbackCaps = 10155,
    kGfxCmd_DeleteGPUSkinningInfo = 10157,
    kGfxCmd_SkinOnGPU = 10158,
    kGfxCmd_UpdateSkinSourceData = 10159,
    kGfxCmd_UpdateSkinBonePoses = 10160,
    kGfxCmd_ReservedCallG = 10162,
    kGfxCmd_ReservedCallI = 10163,
    kGfxCmd_Last = 10163,
};

// Marker written after each chunk of streamed data.
constexpr uint32_t kGfxStreamedChunkMarker = 1234;
constexpr uint32_t kGfxStreamedChunkSize = 4096;
// Default size of the main command stream.
constexpr int32_t kGfxDefaultCommandStreamSize = 8388608;
// Largest reply a capability read-back slot carries.
constexpr int32_t kGfxMaxReplySize = 16384;
// Display lists may call display lists this deep.
constexpr int kGfxDisplayListCapacity = 4;

// Client-side state records: what engine code reads of a state object (its descriptor)
// and the real device's object, filled directly or by the worker (10008 to 10011).
struct ClientBlendStateRecord : DeviceBlendState
{
    DeviceBlendState* deviceState = nullptr;
};
struct ClientDepthStateRecord : DeviceDepthState
{
    DeviceDepthState* deviceState = nullptr;
};
struct ClientStencilStateRecord : DeviceStencilState
{
    DeviceStencilState* deviceState = nullptr;
};
struct ClientRasterStateRecord : DeviceRasterState
{
    DeviceRasterState* deviceState = nullptr;
};

// The client's render-surface proxy: what engine code reads of a surface, and the real
// device's surface (filled directly or by the worker).
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceHandle deviceSurface = nullptr;
    int32_t depthFormat = 0;
};

// The handles the client gives out for code programmes (10144) and constant buffers
// (10146): the real device's object, filled directly or by the worker.
struct ClientCodeProgramCell
{
    void* handle = nullptr;
};
struct ClientConstantBufferCell
{
    void* handle = nullptr;
    uint32_t size = 0;
};

// The client's texture-combiner record.
struct ClientTextureCombiners
{
    TextureCombinersHandle deviceCombiners;
    std::vector<TextureCombinerStage> stages;
    int32_t count = 0;
};

// The 32-byte-on-device render-target record of 10061/10062 (native pointers here).
struct GfxRenderTargetRecord
{
    ClientRenderSurface* colors[4] = {};
    ClientRenderSurface* depth = nullptr;
    int32_t count = 0;
    int32_t mipLevel = 0;
    int32_t face = 0;
};
