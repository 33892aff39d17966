#pragma once
// Starts the headless player with the scene flow's test scripts; idempotent.

void StartFlowTestPlayer();
