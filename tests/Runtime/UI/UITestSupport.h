#pragma once
// Shared fixtures of the interface library's tests and benchmarks: engine start-up with the
// interface classes, a scene that makes game objects with rect transforms and destroys them
// at the end, and a component that records the interface messages its game object gets.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/UI/RectTransform.h"
#include "tests/support/RecordingGfxDevice.h"

#include <functional>
#include <string>
#include <vector>

// Engine start-up for the interface classes; idempotent.
void StartUITestEngine();

// Records "OnRectTransformDimensionsChange", "OnRectTransformRemoved", "OnCanvasGroupChanged"
// and "OnCanvasHierarchyChanged" as "<game object>:<message>".
class UIMessageRecorder : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("UIMessageRecorder", 310, Zozez::Component)
public:
    explicit UIMessageRecorder(MemoryLabel label) : Zozez::Component(label) {}
    static void InitializeClass();
    static std::vector<std::string>& Log();
};

class UIScene
{
public:
    UIScene();
    ~UIScene();
    UIScene(const UIScene&) = delete;
    UIScene& operator=(const UIScene&) = delete;

    // An active game object with a rect transform (or a plain transform), optionally a
    // recorder, under the parent.
    Zozez::GameObject* Make(const char* name, Zozez::GameObject* parent = nullptr, bool rect = true,
                            bool record = true);
    // Produces, resets, lets the caller set fields, then attaches (awake as on adding).
    template <class T> T* Add(Zozez::GameObject* gameObject, const std::function<void(T&)>& setup = nullptr)
    {
        T* component = static_cast<T*>(Produce(T::kClassID));
        component->Reset();
        if (setup)
            setup(*component);
        Attach(gameObject, component);
        return component;
    }

    RecordingGfxDevice& Device() { return m_Device.Device(); }

private:
    static Object* Produce(int32_t classID);
    ScopedRecordingGfxDevice m_Device;
    static void Attach(Zozez::GameObject* gameObject, Zozez::Component* component);
    std::vector<int32_t> m_Roots;
};

UI::RectTransform* RectOf(Zozez::GameObject* gameObject);
