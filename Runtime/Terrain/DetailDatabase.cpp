#include "Runtime/Terrain/DetailDatabase.h"

void DetailRandom::Seed(uint32_t seed)
{
    x = seed;
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
}

uint32_t DetailRandom::Next()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float DetailRandom::NextFloat()
{
    return float(Next() & 0x7FFFFFu) / 8388607.0F;
}

DetailDatabase::DetailDatabase(TerrainData* owner, TreeStore* treeStore) : m_TerrainData(owner), m_TreeStore(treeStore)
{
    m_Random.Seed(0);
}

void DetailDatabase::SetResolution(int count, int samples)
{
    m_PatchCount = count < 0 ? 0 : count;
    m_PatchSamples = samples < 0 ? 0 : samples;
    m_Patches.assign(size_t(m_PatchCount) * size_t(m_PatchCount), DetailPatch());
}

bool DetailDatabase::IsPatchEmpty(int x, int z) const
{
    return m_Patches[size_t(x + z * m_PatchCount)].numberOfObjects.empty();
}

bool DetailDatabase::IsPatchDirty(int x, int z) const
{
    return m_Patches[size_t(x + z * m_PatchCount)].dirty;
}
