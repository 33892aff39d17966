#include "game/screens/BootLoader.h"

#include "game/flow/FlowNames.h"
#include "game/flow/GameFlow.h"
#include "game/flow/LoadingScreen.h"
#include "managed/engine/Application.h"
#include "platform/runtime/Strings.h"

void BootLoader::Start()
{
    if (booted)
        return;
    booted = true;
    if (!ZozezEngine::IsAlive(LoadingScreen::get_Instance()) || !ZozezEngine::IsAlive(GameFlow::get_Instance()))
    {
        // Completed by the next frame, so a run shows the title at the same frame every time.
        ZozezEngine::Application::LoadLevelAsync(Managed::NewString(FlowNames::kStartScene), -1, false, true);
        return;
    }
    GameFlow::LoadSceneOfState1(1);
}
