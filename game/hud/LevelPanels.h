#pragma once
// The level interface's panels the level manager fills: the screen component of the
// interface's root (it hides or shows the object it controls, the controls while results
// show), the goal panel (the icon of the part that must reach the goal) and the results
// panel (its background). Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"

class HudScreen : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(HudScreen, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, controlled);

    // Nothing without a controlled object.
    void SetControlledActive(bool active);
    ZZ_METHOD(SetControlledActive);
};

class GoalPanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GoalPanel, ZozezEngine::MonoBehaviour);

public:
    // Where the icon goes; the panel itself when not set.
    ZZ_FIELD(ZozezEngine::Transform*, iconHolder);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, icon);

    // Takes the icon object (its scale kept) under the holder at its centre; an earlier
    // icon is destroyed.
    void set_Icon(ZozezEngine::GameObject* value);
    ZZ_METHOD(set_Icon);
    ZozezEngine::GameObject* get_Icon() { return icon; }
    ZZ_METHOD(get_Icon);
};

class ResultsPanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ResultsPanel, ZozezEngine::MonoBehaviour);

public:
    // Shows the background; the panel's own renderer when not set.
    ZZ_FIELD(ZozezEngine::Renderer*, backgroundRenderer);
    ZZ_PRIVATE_FIELD(ZozezEngine::Material*, background);

    void set_Background(ZozezEngine::Material* value);
    ZZ_METHOD(set_Background);
    ZozezEngine::Material* get_Background() { return background; }
    ZZ_METHOD(get_Background);
};
