#pragma once
// SurfaceNode: one node of a ground surface's curve. Nodes compare by position within the
// vector tolerance, while the hash mixes in the texture index and extra value, so a node is
// never a key of a hashed container. Main thread.

#include "managed/engine/Vector2.h"

#include "platform/runtime/CoreLibrary.h"

class SurfaceNode : public System::Object
{
    ZZ_CLASS_EX(SurfaceNode, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Vector2, position);
    // Index into the surface's edge textures: the texture and strip width at this node.
    ZZ_FIELD(int32_t, textureIndex);
    // Carried with the node; not read by the surface.
    ZZ_FIELD(float, extra);
    ZZ_PRIVATE_FIELD(bool, flag);

    static SurfaceNode* New(ZozezEngine::Vector2 position);
    static SurfaceNode* NewCopy(SurfaceNode* source);
    void CtorPosition(ZozezEngine::Vector2 value);
    ZZ_METHOD_NAMED(".ctor", CtorPosition);
    // A null source raises NullReferenceException.
    void CtorCopy(SurfaceNode* source);
    ZZ_METHOD_NAMED(".ctor", CtorCopy);

    // Position, texture index and extra; not the flag.
    void CopyFrom(SurfaceNode* source);
    ZZ_METHOD(CopyFrom);
    bool get_flag() const { return flag; }
    ZZ_METHOD(get_flag);
    void set_flag(bool value) { flag = value; }
    ZZ_METHOD(set_flag);

    // Positions within the vector tolerance; two nulls are equal, one null is not.
    static bool op_Equality(SurfaceNode* lhs, SurfaceNode* rhs);
    ZZ_METHOD(op_Equality);
    static bool op_Inequality(SurfaceNode* lhs, SurfaceNode* rhs) { return !op_Equality(lhs, rhs); }
    ZZ_METHOD(op_Inequality);
    bool Equals(System::Object* other);
    ZZ_METHOD(Equals);
    // round(x * 1000 + y * 1000 + textureIndex + extra * 1000), halves to even.
    int32_t GetHashCode();
    ZZ_METHOD(GetHashCode);
};
