#pragma once
// The data builder's engine (with the managed runtime and the game's scripts) started
// once for the test process and stopped after the last test.

void StartDataBuilderTestEngine();
