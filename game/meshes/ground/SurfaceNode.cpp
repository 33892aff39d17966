/*
 * Creates, copies and compares curve nodes; both factories allocate the node first and then run
 * the matching constructor on it.
 */
#include "game/meshes/ground/SurfaceNode.h"

#include <cmath>
#include <cstdint>

using ZozezEngine::Vector2;

SurfaceNode* SurfaceNode::New(Vector2 value)
{
    auto* node = Managed::New<SurfaceNode>();
    node->CtorPosition(value);
    return node;
}

SurfaceNode* SurfaceNode::NewCopy(SurfaceNode* source)
{
    auto* node = Managed::New<SurfaceNode>();
    node->CtorCopy(source);
    return node;
}

void SurfaceNode::CtorPosition(Vector2 value)
{
    position = value;
    textureIndex = 0;
    extra = 0.0F;
    flag = false;
}

void SurfaceNode::CtorCopy(SurfaceNode* source)
{
    if (source == nullptr)
        Managed::RaiseNullReference();
    position = source->position;
    textureIndex = source->textureIndex;
    extra = source->extra;
    flag = source->flag;
}

void SurfaceNode::CopyFrom(SurfaceNode* source)
{
    if (source == nullptr)
        Managed::RaiseNullReference();
    // flag is left as it is, unlike in CtorCopy, so an existing node keeps its own.
    position = source->position;
    textureIndex = source->textureIndex;
    extra = source->extra;
}

bool SurfaceNode::op_Equality(SurfaceNode* lhs, SurfaceNode* rhs)
{
    // Two nulls compare equal here; past this test both pointers can be read.
    if (lhs == nullptr || rhs == nullptr)
        return lhs == rhs;
    return lhs->position == rhs->position;
}

bool SurfaceNode::Equals(System::Object* other)
{
    auto* node = Managed::As<SurfaceNode>(other);
    return node != nullptr && op_Equality(this, node);
}

int32_t SurfaceNode::GetHashCode()
{
    // Position (1.5, 2), texture 3 and extra 0.25 give 1500 + 2000 + 3 + 250 = 3753.
    const float sum = position.x * 1000.0F + position.y * 1000.0F + static_cast<float>(textureIndex) + extra * 1000.0F;
    const float rounded = std::nearbyint(sum); // the default rounding: halves to even
    // Negating the range test catches NaN too; converting NaN or an out-of-range float to int32_t
    // is undefined in C++.
    if (!(rounded >= -2147483648.0F && rounded < 2147483648.0F))
        return INT32_MIN; // what the unchecked conversion gives
    return static_cast<int32_t>(rounded);
}
