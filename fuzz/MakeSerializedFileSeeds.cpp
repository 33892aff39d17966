// Writes the seed corpus of the serialized-file fuzz target: small files made by the
// writer from the shared test objects, in several format versions and layouts.
// Usage: make_serialized_file_seeds <output folder>

#include "Runtime/Files/FileUtilities.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"

#include <cstdio>
#include <string>
#include <utility>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    if (!CreateDirectoryRecursive(folder))
        return 1;
    StartSerializeTestEngine();
    struct Seed
    {
        const char* name;
        uint32_t version;
        bool wide;
        int objects;
        bool external;
    };
    const Seed seeds[] = {
        {"v9-mixed", 9, false, 6, true},
        {"v9-wide", 9, true, 3, false},
        {"v8-mixed", 8, false, 4, true},
        {"v7-small", 7, false, 2, false},
        {"v9-empty", 9, false, 0, false},
    };
    for (const Seed& seed : seeds)
    {
        std::vector<Object*> objects = MakeMixedObjects(seed.objects, seed.version);
        SerializedFileWriteOptions options;
        options.formatVersion = seed.version;
        options.wideLocalIdentifiers = seed.wide;
        SerializedFileWriter writer("fuzz.assets", options);
        for (size_t i = 0; i < objects.size(); ++i)
            writer.AddObject(*objects[i], static_cast<int32_t>(i) * 2 + 1);
        if (seed.external && objects.size() > 1)
        {
            // The last object is placed in another file, so the seed carries an external.
            writer.AddExternalObject(objects.back()->GetInstanceID(), "sharedassets0.assets", 5);
        }
        std::vector<uint8_t> file;
        if (!writer.WriteToBytes(file) || !WriteBytesToFile(file.data(), file.size(), folder + "/" + seed.name))
            return 1;
        DestroyTestObjects(objects);
    }
    // Hierarchies that close a cycle: the fault fuzzing found first, kept as seeds.
    const std::pair<const char*, TransformCycle> cycles[] = {
        {"transform-own-parent", TransformCycle::OwnParent},
        {"transform-own-child", TransformCycle::OwnChild},
        {"transforms-parents-of-each-other", TransformCycle::ParentsOfEachOther},
    };
    for (const auto& cycle : cycles)
    {
        std::vector<Object*> objects = MakeCyclicTransforms(cycle.second);
        if (objects.empty())
            return 1;
        SerializedFileWriter writer("fuzz.assets");
        for (size_t i = 0; i < objects.size(); ++i)
            writer.AddObject(*objects[i], static_cast<int32_t>(i) + 1);
        std::vector<uint8_t> file;
        if (!writer.WriteToBytes(file) || !WriteBytesToFile(file.data(), file.size(), folder + "/" + cycle.first))
            return 1;
        DestroyTestObjects(objects);
    }
    return 0;
}
