/*
 * Keeps the gate's state as one local progress flag, stored before the scene reload is requested
 * so that objects of the reloaded scene find get_IsOpen true.
 */
#include "game/screens/GatedContent.h"

#include "game/flow/GameProgress.h"
#include "managed/engine/Application.h"
#include "platform/runtime/Strings.h"

bool GatedContent::get_IsOpen()
{
    return GameProgress::GetBool(Managed::NewString(kGateFlagKey), false, ProgressTarget::Local, nullptr);
}

void GatedContent::OpenAndReload()
{
    GameProgress::SetBool(Managed::NewString(kGateFlagKey), true, ProgressTarget::Local);
    ZozezEngine::Application::LoadLevel(ZozezEngine::Application::get_loadedLevel());
    HudEvents::RaisePlain(Reloaded);
}
