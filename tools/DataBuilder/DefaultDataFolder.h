#pragma once
// The engine brought up without a data folder (classes, messages, persistent manager,
// every global manager created from code), and a data folder written from it with the
// serialized-file writer: "mainData" holding the global managers and an empty first
// scene, plus optional empty level files. Used by the default-data tool and the tests.

#include <string>
#include <vector>

// Idempotent; main thread.
void StartDataBuilderEngine();
// The same, with the managed runtime started first and the engine's and the game's
// assemblies registered, so script assets bind and script components have their fields.
// Idempotent; call before anything else starts the engine.
void StartDataBuilderEngineWithScripting();
// Cleans up what the engine start made (objects, class slots, worker threads); call once,
// before the process exits.
void StopDataBuilderEngine();

// Writes folder/mainData with the live global managers; the build settings list the
// given scene paths and the script assemblies the engine assembly while writing. Each
// name in levelFiles gets an empty file written beside it (for example "level0").
// False when a file could not be written.
bool WriteDefaultDataFolder(const std::string& folder, const std::vector<std::string>& levels,
                            const std::vector<std::string>& levelFiles = {});
