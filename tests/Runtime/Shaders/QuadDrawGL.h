#pragma once
// A quad of four float3 clip-space corners drawn as two triangles through a vertex buffer
// made and deleted for the draw, for the shader tests on the OpenGL ES devices.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>

// The whole viewport at clip depth 0.
inline constexpr float kFullQuad[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};

inline void DrawQuad(GfxDevice& device, const ChannelAssigns& channels, const float (&corners)[12])
{
    static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<float*>(corners));
    data.bufferSize = sizeof(corners);
    data.vertexCount = 4;
    VBO* vbo = device.CreateVBO();
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(IndexBufferData{kIndices, 6});
    vbo->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);
    device.DeleteVBO(vbo);
}
