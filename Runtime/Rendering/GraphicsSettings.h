#pragma once
// GraphicsSettings (class 30): the project-wide list of shaders always included in a
// build. Its class start-up also owns the render manager's lifetime. Global manager in
// context slot 6. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <vector>

class Shader;

class GraphicsSettings : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(GraphicsSettings, GlobalGameManager)
public:
    explicit GraphicsSettings(MemoryLabel label) : GlobalGameManager(label) {}
    ~GraphicsSettings() override = default;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
    std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    bool IsAlwaysIncludedShader(int32_t shaderInstanceID) const;

    // The render manager's creation and destruction, which the class start-up and
    // clean-up run; the render manager's code fills the slots.
    struct RenderManagerLifetime
    {
        void (*create)() = nullptr;
        void (*destroy)() = nullptr;
    };
    static RenderManagerLifetime& GetRenderManagerLifetime();
    static void InitializeClass();
    static void CleanupClass();

private:
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
};

// The manager in context slot 6, or null.
GraphicsSettings* GetGraphicsSettingsPtr();
GraphicsSettings& GetGraphicsSettings();
