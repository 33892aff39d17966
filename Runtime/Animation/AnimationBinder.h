#pragma once
// Binding of legacy curves: each distinct curve identifier (path, class, attribute,
// script) becomes a bound curve under the component's transform (the target object, the
// value's address or index, and a bound type), and one blended value is written through
// it. Main thread.

#include "platform/sparsehash/DenseHash.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimationClip;
class MonoScript;
class Object;
class Transform;
struct TypeTree;

// Bound types (low 4 bits of LegacyBoundCurve::boundType).
enum LegacyBoundType : uint32_t
{
    kUnbound = 0,
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindFloat = 5,
    kBindBool = 6,
    kBindBlendShape = 7,
    kBindGameObjectActive = 8,
    kBindMaterialPPtr = 9,
    kBindSpritePPtr = 10,
    kBindMaterialFloat = 11,
    kBindMaterialColor = 12,
    kBindMaterialScaleOffset = 13,
};

struct LegacyCurveID
{
    std::string path;
    int32_t classID = 0;
    std::string attribute;
    MonoScript* script = nullptr;
    uint32_t hash = 0;

    bool operator==(const LegacyCurveID& other) const
    {
        return hash == other.hash && classID == other.classID && script == other.script && path == other.path &&
               attribute == other.attribute;
    }
};

struct LegacyCurveIDHasher
{
    size_t operator()(const LegacyCurveID& id) const { return id.hash; }
};

// Identifier to bound index, each new identifier taking the next index: open addressing
// from 32 buckets, the identifier with hash 0 marking empty buckets and hash 1 erased ones
// (real hashes are never below 2). Lives for one rebinding.
class LegacyCurveIDMap : public DenseHashMap<LegacyCurveID, int, kMemTempAlloc, LegacyCurveIDHasher>
{
public:
    LegacyCurveIDMap();
};

struct LegacyBoundCurve
{
    int32_t targetInstanceID = 0;
    intptr_t target = 0; // the value's address, or the material index for material types
    uint32_t boundType = kUnbound;
    Object* targetObject = nullptr;
};

class AnimationBinder
{
public:
    // The process-wide cache of type trees by class (null outside runtime start-up and
    // shutdown); scripts' trees are made per object and never kept.
    static AnimationBinder* GetBinder();
    static void CreateBinder();
    static void DestroyBinder();

    // ELF hash of path XOR ELF hash of attribute XOR 4; never below 2.
    static uint32_t CurveIDHash(const std::string& path, const std::string& attribute);
    // Inserts the identifiers of the clip's rotation, position, scale and float curves,
    // caching each hash in its curve record.
    static void RegisterClipCurves(LegacyCurveIDMap& map, AnimationClip& clip);
    // Binds every identifier under root; an identifier that does not bind keeps type 0.
    // affected gets the topmost animated transforms, mask what their curves change.
    static void BindCurves(const LegacyCurveIDMap& map, Transform& root, std::vector<LegacyBoundCurve>& out,
                           std::vector<Transform*>& affected, int& transformChangedMask);
    static bool CalculateTargetPtr(int32_t classID, Object& target, const std::string& attribute, intptr_t& outTarget,
                                   uint32_t& outType);
    // Writes one value through a bound curve of type 5 and above; false when nothing was written.
    static bool SetFloatValue(const LegacyBoundCurve& bound, float value);

    // The type tree of the first object of the class that was bound.
    const TypeTree& GetClassTypeTree(Object& target);

private:
    std::map<int32_t, std::unique_ptr<TypeTree>> m_TypeTrees;
};
