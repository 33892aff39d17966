#pragma once
// What the whole-program tests share: running a program and keeping its output, writing
// source files, making small PNG textures and reading screenshots back, and comparing a
// screenshot pixel with a colour.

#include "tests/support/ProgramRun.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class Image;

struct Rgb
{
    int r, g, b;
};

// An ARGB32 pixel within 3 of the colour on each channel.
bool SameColor(const uint8_t* argb, const Rgb& color);

// A square of a reference picture: centre and half side in world units, its colour.
struct PictureBox
{
    float x, y, half;
    Rgb color;
    std::string name;
    // A region whose pixels are not compared (a text whose digits change, say).
    bool ignored = false;
};

// How world units map to a screenshot: its size, pixels per unit about the screen centre,
// the sample spacing and the colour where no box is.
struct PictureLayout
{
    int width, height;
    float pixelsPerUnit;
    int sampleStep;
    Rgb background;
};

// Compares the screenshot, sampled every sampleStep pixels, with the boxes drawn over the
// background at the same samples; samples within 1.5 pixels of an edge are left out, and
// every box must cover more than ten samples.
void ExpectBoxPicture(const std::string& file, const PictureLayout& layout, const std::vector<PictureBox>& boxes,
                      const std::string& output);

// A program run whose output (stderr with stdout) is watched line by line as it comes.
struct WatchedRun
{
    std::string output;
    int status = -1;    // exit status, -1 when a signal ended it
    bool killed = false; // ended by SIGKILL (the watcher's, or the time-out's)
};

// How a watched program starts: with SIGXFSZ ignored and, when fileSizeLimit is 0 or more,
// with files limited to that many bytes (RLIMIT_FSIZE), so that writes past it fail as on a
// full disk while the program goes on.
struct WatchOptions
{
    int timeoutSeconds = 600;
    long long fileSizeLimit = -1;
};

// Runs the program (no shell); onLine sees each whole line with the program's process id
// and returns true to kill it (SIGKILL) there. A program still running at the time-out is
// killed too.
WatchedRun RunWatchingLines(const char* program, const std::vector<std::string>& arguments,
                            const std::function<bool(int pid, const std::string& line)>& onLine,
                            const WatchOptions& options = {});

// A program run ended by SIGKILL once a line of its output (stderr with stdout) contains a
// marker: its output up to then, whether the marker was seen and whether the signal ended it.
struct KilledRun
{
    std::string output;
    bool markerSeen = false;
    bool killed = false;
};

// Runs the program (no shell) and reads its output as it comes; kills it at the first whole
// line with the marker, or when timeoutSeconds pass without one.
KilledRun KillAtLine(const char* program, const std::vector<std::string>& arguments, const std::string& marker,
                     int timeoutSeconds);

// The lines of a program's output that start with the prefix, whole.
std::vector<std::string> LinesStarting(const std::string& output, const std::string& prefix);

// The lines of a program's output that contain the prefix, each from after it.
std::vector<std::string> LinesAfter(const std::string& output, const std::string& prefix);

// A 1024 x 768 screenshot against a small reference picture (tests/integration/references,
// 32 x 24 block averages of the frame): every block within 24 of it on each colour channel
// and all within 4 on average. ZZ_WRITE_REFERENCES=1 writes the reference instead.
void ExpectSmallReference(const std::string& shot, const std::string& referenceName);

// A small picture cut from a frame (tests/integration/references) is somewhere in the shot:
// at its best place its colours differ by at most `tolerance` on average over its pixels.
void ExpectPictureInShot(const std::string& shot, const std::string& pictureName, int tolerance = 12);
// The same test as a value, for a picture that must not be there.
bool PictureInShot(const std::string& shot, const std::string& pictureName, int tolerance = 12);

// A 4 x 4 opaque PNG, rows bottom first, as textures hold them.
std::string MakePNG(const Rgb (&rows)[4]);

void WriteFile(const std::string& path, const std::string& bytes);
// A build of the pilot alone (pilot.xml and its plan pilot.json, no presses, 8 s) in the
// folder; returns the path of the list that names it, for -build.
std::string WritePilotOnlyBuild(const std::string& folder);
// The whole file as bytes; empty when it cannot be read.
std::string ReadWhole(const std::string& path);
// Replaces every occurrence of key in text with value.
void ReplaceAll(std::string& text, const std::string& key, const std::string& value);
bool LoadPNGFile(const std::string& path, Image& image);
// The repository's data sources copied into a new temporary folder; its path.
std::string CopyDataSources(const char* tag);
// Adds the object's JSON text (ending with ',') to the copied start scene, before its render
// settings; false when the scene has none.
bool AddToStartScene(const std::string& sources, const std::string& object);

// Scene text of a MonoBehaviour component running the script with these fields (JSON
// members, may be empty), with an id when one is given.
std::string ScriptComponent(const char* script, const std::string& fields, const char* id = nullptr);

// Scene text of a widget whose action calls method on the component of that class on
// target when released; with feedback it grows when pressed and plays its sound.
std::string WidgetComponent(const char* target, const char* component, const char* method, bool feedback);

// The view point (top-left, pixels) of a world point on a 1024 x 768 view centred on the
// origin at pixelsPerUnit, as touch scripts write it.
std::string ViewPoint(float x, float y, float pixelsPerUnit);

// Asset text of a MonoScript whose id, name and class are name, in that assembly.
std::string MonoScriptAsset(const char* name, const char* assembly);

// Asset text of a material of the ground fill shader with the texture "White" and that
// colour ("r, g, b, a"), named by its id.
std::string ColourMaterial(const char* id, const char* rgba);

// A data asset file naming the game's scripts: one MonoScript "<name>Script" per name, of
// class <name> in the game's assembly.
std::string GameScriptAssets(std::initializer_list<const char*> names);

// A touch script's line moving finger 1 in that phase to a world point (see ViewPoint).
std::string TouchLine(int frame, const char* phase, float x, float y, float pixelsPerUnit);
// A tap there: finger 1 down at the frame and up two frames later.
std::string TapLines(int frame, float x, float y, float pixelsPerUnit);
