/*
 * Starts the object model once for the whole test program and builds small curves from lists of
 * keys. A global googletest environment brings the classes up before the first test and takes them
 * down after the last, so tests can create objects without any set-up of their own. The curve
 * builders keep no state and return their results by value.
 */
#include "tests/Runtime/Animation/AnimationTestSupport.h"

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/ClassStartup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class AnimationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The base classes come first, then the animation classes are registered, and only then
        // are the registered classes started, so that the start covers them too.
        StartBaseClasses();
        RegisterAnimationClasses();
        StartRegisteredClasses();
    }

    void TearDown() override
    {
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};

// Registration happens during static initialisation, before the tests run. Googletest owns the
// environment and deletes it.
testing::Environment* const s_AnimationEnvironment = testing::AddGlobalTestEnvironment(new AnimationEnvironment);
} // namespace

QuaternionCurve MakeRotationCurve(const char* path, std::initializer_list<std::pair<float, float>> keys)
{
    QuaternionCurve curve;
    curve.path = path;
    // A turn by an angle about y is (0, sin(angle/2), 0, cos(angle/2)); an angle of 1 gives y =
    // 0.479 and w = 0.878.
    for (const auto& [time, angle] : keys)
        curve.curve.AddKey(KeyframeTpl<Quaternionf>(time, Quaternionf(0, std::sin(angle * 0.5F), 0,
                                                                        std::cos(angle * 0.5F))));
    return curve;
}

Vector3Curve MakeVector3Curve(const char* path, std::initializer_list<std::pair<float, Vector3f>> keys)
{
    Vector3Curve curve;
    curve.path = path;
    for (const auto& [time, value] : keys)
        curve.curve.AddKey(KeyframeTpl<Vector3f>(time, value));
    return curve;
}

FloatCurve MakeFloatCurve(const char* path, const char* attribute, int classID,
                          std::initializer_list<std::pair<float, float>> keys)
{
    FloatCurve curve;
    curve.path = path;
    curve.attribute = attribute;
    curve.classID = classID;
    for (const auto& [time, value] : keys)
        curve.curve.AddKey(Keyframe(time, value));
    return curve;
}
