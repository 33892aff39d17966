#pragma once
// A broadphase tree written out bit for bit: each node's bounds as the bits of its six floats,
// a leaf's proxy id, an empty child as '-'. Two trees are the same when their texts are.

#include <cstdint>
#include <cstring>
#include <sstream>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

namespace KitTest
{
inline void DumpDbvt(const btDbvtNode* node, std::ostringstream& out)
{
    if (!node)
    {
        out << '-';
        return;
    }
    float bounds[6];
    std::memcpy(bounds, &node->volume.Mins(), sizeof(float) * 3);
    std::memcpy(bounds + 3, &node->volume.Maxs(), sizeof(float) * 3);
    out << '[';
    for (float value : bounds)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        out << bits << ',';
    }
    if (node->isleaf())
        out << 'u' << static_cast<const btBroadphaseProxy*>(node->data)->m_uniqueId;
    else
    {
        DumpDbvt(node->childs[0], out);
        DumpDbvt(node->childs[1], out);
    }
    out << ']';
}
} // namespace KitTest
