#pragma once
// The interface controls scene the player tests build: a canvas scaler matched to a 640 x 480
// reference; a column (vertical layout group) holding a button, a toggle, a slider and a
// best-fit text sized by layout elements; a scroll rect whose vertical scrollbar follows its
// content. The interactive form adds what touches need (an event system with the touch
// module, a graphic raycaster), a second toggle in a group with the first, a whole-number
// input field of at most four characters below the text, and a driver script object.

#include <string>

namespace InterfaceControlsScene
{
struct SceneOptions
{
    bool interactive = false;
    // The driver's script asset (its class in the test player's assembly).
    std::string driverClass;
    std::string driverAssembly;
};

std::string Scene(const SceneOptions& options);
std::string ScriptAssets(const SceneOptions& options);

// Sources with the scene, built by the program (the data builder, or a test player given
// "--build-data"); the Data folder, or "" after a failure the test reports.
std::string BuildControlsData(const char* tag, const SceneOptions& options, const char* program,
                              const char* programArguments = "");
} // namespace InterfaceControlsScene
