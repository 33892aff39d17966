/*
 * Stores the list of always included shaders, and starts and stops the render manager through two
 * function pointers. The pointers live in a file-level struct that other code fills through
 * GetRenderManagerLifetime, and InitializeClass and CleanupClass call them. The create slot must
 * be set before InitializeClass runs, because a null slot is skipped silently.
 */
#include "Runtime/Rendering/GraphicsSettings.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Shader.h"

ZZ_IMPLEMENT_OBJECT_CLASS(GraphicsSettings, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

namespace
{
// Its members are constant-initialised to null, so static initialisers elsewhere can fill the
// slots in whatever order they run.
GraphicsSettings::RenderManagerLifetime s_RenderManagerLifetime;
} // namespace

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

// Compares instance IDs, so the test does not need the shader objects themselves.
bool GraphicsSettings::IsAlwaysIncludedShader(int32_t shaderInstanceID) const
{
    for (const PPtr<Shader>& shader : m_AlwaysIncludedShaders)
        if (shader.GetInstanceID() == shaderInstanceID)
            return true;
    return false;
}

GraphicsSettings::RenderManagerLifetime& GraphicsSettings::GetRenderManagerLifetime()
{
    return s_RenderManagerLifetime;
}

void GraphicsSettings::InitializeClass()
{
    if (s_RenderManagerLifetime.create != nullptr)
        s_RenderManagerLifetime.create();
}

void GraphicsSettings::CleanupClass()
{
    if (s_RenderManagerLifetime.destroy != nullptr)
        s_RenderManagerLifetime.destroy();
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerFromContext(ManagerContext::kGraphicsSettings));
}

GraphicsSettings& GetGraphicsSettings()
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    ZZ_ASSERT(settings != nullptr);
    return *settings;
}
