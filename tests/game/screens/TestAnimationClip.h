#pragma once
// A clip made in code for the screens' tests: two seconds moving its object ten units along
// x, named as asked; its instance id goes to the made list so the fixture destroys it.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "managed/engine/AnimationClip.h"
#include "platform/runtime/Strings.h"

#include <cstdint>
#include <vector>

namespace ScreenTests
{
inline ZozezEngine::AnimationClip* MakeMoveClip(const char* name, std::vector<int32_t>& made)
{
    auto* native = static_cast<::AnimationClip*>(Produce(74, 0, kMemBaseObject, kCreateObjectDefault));
    native->Reset();
    native->AwakeFromLoad(kAwakeCreatedFromCode);
    made.push_back(native->GetInstanceID());
    Vector3Curve move;
    move.curve.AddKey(KeyframeTpl<Vector3f>(0.0F, Vector3f(0, 0, 0)));
    move.curve.AddKey(KeyframeTpl<Vector3f>(2.0F, Vector3f(10, 0, 0)));
    native->GetPositionCurves().push_back(move);
    native->ClipWasModified();
    auto* clip = static_cast<ZozezEngine::AnimationClip*>(ScriptingWrapperFor(native));
    clip->set_name(Managed::NewString(name));
    return clip;
}
} // namespace ScreenTests
