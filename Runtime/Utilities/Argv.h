#pragma once
// The process's command line, stored once at start-up and queried by option name.
// An option is an argument equal to "-" + name (ASCII case ignored); its values are the
// arguments after it up to the next one that begins with "-".

#include <string>
#include <vector>

// Options this program reads, in one place.
constexpr const char* kArgBatchmode = "batchmode";         // start-up flag: no person drives the game
constexpr const char* kArgAutomated = "automated";         // start-up flag: built-in demonstration
constexpr const char* kArgFmodProfiler = "fmodprofiler";   // audio flag
constexpr const char* kArgFmodDebugLevel = "fmoddebuglevel"; // audio value
// Audio value: write the mix to this WAV file.
constexpr const char* kArgAudioWav = "audiowav";
// Game values: the level the game opens straight after start-up (no title, no selection),
// and the builds the automated driver plays in it.
constexpr const char* kArgLevel = "level";
constexpr const char* kArgBuild = "build";

// Keeps the vector as given (argument 0, the program path, included; the strings must
// outlive the process's use of them) and sets the batch-mode and automated flags.
// A negative count or a null vector means no arguments; null entries never match.
void SetupArgv(int argc, const char* const* argv);

bool HasArg(const char* name);
std::vector<std::string> GetValuesForArg(const char* name);
// The first value, or "" when the option is absent or has none.
std::string GetFirstValueForArg(const char* name);
// The first value after each place the option is given, in order ("" where none follows).
std::vector<std::string> GetValueOfEachOccurrence(const char* name);

// Arguments after the program path that begin with "-" and name no option any part of
// the program has asked about (HasArg, GetValuesForArg) so far, in command-line order.
std::vector<std::string> GetUnqueriedOptions();

bool IsBatchmode();
bool IsAutomated();
// No batch mode and no automated run: a person drives the game.
inline bool IsInteractiveRun() { return !IsBatchmode() && !IsAutomated(); }
// Neither batch mode nor automated.
bool IsHumanControllingUs();
