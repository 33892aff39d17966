#pragma once
// What the last usable "ZozezEngine.Material::SetPass" activated: the material's shader
// reference and the channel assignment of the pass. The immediate mesh drawing of the
// graphics calls draws with it. Process-wide, main thread; both empty at start.

#include <cstdint>

struct ChannelAssigns;

struct MaterialPassRecord
{
    int32_t shaderInstanceID = 0;
    const ChannelAssigns* channels = nullptr;
};

MaterialPassRecord& GetMaterialPassRecord();
