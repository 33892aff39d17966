#pragma once
// Starts the headless player with the scene flow's test scripts; idempotent.

void StartFlowTestPlayer();

namespace Managed
{
struct Image;
}
// The progress tests' scripts, registered by StartFlowTestPlayer.
void RegisterProgressTestScripts(Managed::Image* image);
