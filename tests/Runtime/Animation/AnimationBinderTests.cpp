// Legacy curve binding: identifier hashes, binding under a root and the parsing of
// material attributes.
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

TEST(AnimationBinder, CurveHashesAreElfHashesAndNeverTheMapsReservedKeys)
{
    // ELF hash of "m_LocalPosition" XOR 4 with an empty path.
    uint32_t h = 0;
    for (char ch : std::string("m_LocalPosition"))
    {
        h = (h << 4) + uint32_t(ch);
        const uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        h &= ~g;
    }
    EXPECT_EQ(AnimationBinder::CurveIDHash("", "m_LocalPosition"), h ^ 4u);
    EXPECT_NE(AnimationBinder::CurveIDHash("a", "b"), AnimationBinder::CurveIDHash("b", "b"));
    EXPECT_GE(AnimationBinder::CurveIDHash("", ""), 2u); // 0 ^ 0 ^ 4
}

TEST(AnimationBinder, MaterialAttributesNameIndexPropertyAndComponent)
{
    struct Case
    {
        const char* attribute;
        bool binds;
        intptr_t index;
        uint32_t type;
        uint32_t component;
    };
    const Case cases[] = {
        {"_Color.a", true, 0, kBindMaterialColor, 3},  {"[1]._Color.g", true, 1, kBindMaterialColor, 1},
        {"_Glossiness", true, 0, kBindMaterialFloat, 0}, {"_MainTex.offset.x", true, 0, kBindMaterialScaleOffset, 2},
        {"_MainTex.scale.y", true, 0, kBindMaterialScaleOffset, 1}, {"_Color.q", false, 0, 0, 0},
        {"[-1]._Color.a", false, 0, 0, 0}, // a negative material index is refused
        {"[2x]._Color", false, 0, 0, 0},
    };
    TestObjectScope objects;
    Object& anyTarget = *objects.Make<AnimationClip>(); // the material path reads only the attribute
    for (const Case& c : cases)
    {
        intptr_t target = -5;
        uint32_t type = 0;
        const bool bound = AnimationBinder::CalculateTargetPtr(kClassIDMaterial, anyTarget, c.attribute, target, type);
        EXPECT_EQ(bound, c.binds) << c.attribute;
        if (!bound)
            continue;
        EXPECT_EQ(target, c.index) << c.attribute;
        EXPECT_EQ(type & 0xF, c.type) << c.attribute;
        EXPECT_EQ(type >> 28, c.component) << c.attribute;
    }
}

TEST(AnimationBinder, CurvesBindUnderTheRootAndTheTopmostAnimatedTransformsAreListed)
{
    TestObjectScope objects;
    Zozez::GameObject* root = CreateGameObject("Root", "Transform", nullptr);
    Zozez::GameObject* child = CreateGameObject("Child", "Transform", nullptr);
    Zozez::GameObject* grandchild = CreateGameObject("Grandchild", "Transform", nullptr);
    for (Zozez::GameObject* go : {grandchild, child, root})
        objects.Keep(go);
    Transform& rootTransform = *root->QueryComponent<Transform>();
    child->QueryComponent<Transform>()->SetParent(&rootTransform, kLocalPositionStays);
    grandchild->QueryComponent<Transform>()->SetParent(child->QueryComponent<Transform>(), kLocalPositionStays);

    AnimationClip* clip = objects.Make<AnimationClip>();
    clip->GetRotationCurves().push_back(MakeRotationCurve("Child", {{0.0F, 0.0F}, {1.0F, 1.0F}}));
    clip->GetScaleCurves().push_back(MakeVector3Curve("Child/Grandchild", {{0.0F, Vector3f::one}}));
    clip->GetPositionCurves().push_back(MakeVector3Curve("Missing", {{0.0F, Vector3f::zero}}));
    clip->GetFloatCurves().push_back(MakeFloatCurve("", "m_IsActive", kClassIDGameObject, {{0.0F, 1.0F}}));
    LegacyCurveIDMap map;
    AnimationBinder::RegisterClipCurves(map, *clip);
    AnimationBinder::RegisterClipCurves(map, *clip); // the same identifiers keep their indices
    ASSERT_EQ(map.size(), 4u);

    std::vector<LegacyBoundCurve> bound;
    std::vector<Transform*> affected;
    int mask = 0;
    AnimationBinder::BindCurves(map, rootTransform, bound, affected, mask);
    ASSERT_EQ(bound.size(), 4u);
    const auto index = [&](const std::string& path, int32_t classID, const char* attribute) {
        return map.find(LegacyCurveID{path, classID, attribute, nullptr, AnimationBinder::CurveIDHash(path, attribute)})
            ->second;
    };
    EXPECT_EQ(bound[size_t(index("Child", kClassIDTransform, "m_LocalRotation"))].boundType, kBindTransformRotation);
    EXPECT_EQ(bound[size_t(index("Missing", kClassIDTransform, "m_LocalPosition"))].boundType, kUnbound);
    EXPECT_EQ(bound[size_t(index("", kClassIDGameObject, "m_IsActive"))].boundType, kBindGameObjectActive);
    // The grandchild is notified through its animated parent.
    EXPECT_EQ(affected, std::vector<Transform*>{child->QueryComponent<Transform>()});
    EXPECT_EQ(mask, 2 | 8);

    // Rebinding starts from unmarked transforms: what the last binding animated is not
    // listed again, and a newly animated grandchild is listed on its own.
    AnimationClip* other = objects.Make<AnimationClip>();
    other->GetPositionCurves().push_back(MakeVector3Curve("Child/Grandchild", {{0.0F, Vector3f::zero}}));
    LegacyCurveIDMap otherMap;
    AnimationBinder::RegisterClipCurves(otherMap, *other);
    AnimationBinder::BindCurves(otherMap, rootTransform, bound, affected, mask);
    EXPECT_EQ(affected, std::vector<Transform*>{grandchild->QueryComponent<Transform>()});
    EXPECT_EQ(mask, 1);
}
