#pragma once
// Builds the player's Data folder from the readable sources under data/:
//   managers/*.json        global managers ("mainData")
//   assets/**/*.json       assets, written where they are first needed: with the global
//                          managers in "mainData" (prefabs they reach, with what those
//                          reach, in "resources.assets"), else in "sharedassets<i>.assets"
//                          of the first scene i that refers to them
//   levels/*.json          level sources, each compiled into a level prefab and its data,
//                          listed by the resource manager ("Levels/<name>", "LevelData/<name>")
//   scenes listed by the build settings' "levels" (paths under data/): scene 0 in
//                          "mainData", scene i in "level<i-1>"
//   builtin/*.json         "zozez default resources" (object ids are the registry's names)
//   builtin_extra/*.json   "Resources/zozez_builtin_extra"
//   remote/<name>.json     the shipped copy of a remote data file: sections of text values,
//                          protected as "Raw/RemoteData/<name>" (digest and ciphertext)
// Each source is {"objects": [ {"class", "id", "fields", "components", "children"} ]};
// "fields" names serialized fields as the class's type tree does; a text field may take
// {"file": "path under the source folder"} for that file's content, and a field of bytes
// {"file": ..., "decode": "bytes"} for a file's bytes. A Shader's text must
// parse without a problem; the shaders it names become its dependencies, and the script
// mapper lists every shader asset under its name. Objects are made through
// the class registry, changed through their type trees and read back with their own read
// transfer, then written with the serialized-file writer. The folder is written beside the
// output and renamed into place, so a failed build leaves the previous folder as it was.
// Main thread; the engine must be started (StartDataBuilderEngineWithScripting).

#include <string>

struct DataBuildReport
{
    // Set when the build failed: "source file: object 'id' (Class): what".
    std::string error;
    int objectCount = 0;
    int fileCount = 0;
};

// True when outputFolder now holds the folder built from sourceFolder.
bool BuildDataFolder(const std::string& sourceFolder, const std::string& outputFolder, DataBuildReport& report);

// The serialized fields of a new object of the class, with their default values, as the
// JSON a "fields" description takes. False with a message for an unknown class.
bool DescribeClassFields(const std::string& className, std::string& json, std::string& error);
