#pragma once
// PartCountLabel: the count text of a build-tray part button. While enabled it follows
// PartCountChanged for its part type, writes the count and swaps the part icon (the parent
// button's payload) to the look with pieces left or with none: the icon materials of the
// part type when the icon's material is one of theirs (name prefix), else the first or
// second material of the button's renderer. AnimationResumer lets its object's default
// animation go on from where it stopped when the object is switched off and on;
// DeveloperSceneButton jumps to the developer scene. Main thread.

#include "game/buildmode/BuildModeUi.h"
#include "managed/engine/Animation.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"

class PartCountLabel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PartCountLabel, ZozezEngine::MonoBehaviour);

public:
    // Icon materials whose names start with this are the icon materials' own.
    static constexpr const char* kIconMaterialPrefix = "PartIcon";
    // The label shader of large screens with these text options (one the shader map holds).
    static constexpr const char* kSharpShader = "UI/Default Font";
    static constexpr const char* kSharpOptionA = "large";
    static constexpr const char* kSharpOptionB = "xlarge";

    ZZ_FIELD(int32_t, partType);
    ZZ_PRIVATE_FIELD(ZozezEngine::TextMesh*, label);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnCountChanged(PartCountChanged e);
    ZZ_METHOD(OnCountChanged);
};

class AnimationResumer : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AnimationResumer, ZozezEngine::MonoBehaviour);

public:
    ZZ_PRIVATE_FIELD(ZozezEngine::Animation*, animation);
    ZZ_FIELD(float, savedTime);
    // The clip's time and playing state at the end of the last frame: the engine stops the
    // animation when its object goes off, which may come before this component hears it.
    ZZ_PRIVATE_FIELD(float, frameTime);
    ZZ_PRIVATE_FIELD(bool, framePlaying);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void LateUpdate();
    ZZ_METHOD(LateUpdate);
    void OnDisable();
    ZZ_METHOD(OnDisable);

private:
    ZozezEngine::AnimationState* DefaultState();
};

// DeveloperSceneButton: while the developer switch is on, an immediate-mode button that
// jumps to the developer scene.
class DeveloperSceneButton : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(DeveloperSceneButton, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kCaption = "Dev scene";

    void OnGUI();
    ZZ_METHOD(OnGUI);
};
