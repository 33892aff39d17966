// The procedural texture kit: assembly reading, linking outputs into channel layouts and
// rendering them with the generators from input values.

#include "platform/substance/Substance.h"
#include "platform/substance/SubstanceAssembly.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

using namespace substance;

namespace
{
// One graph that most tests here share. An output's params name inputs by identifier: the
// checker's {1, 2, 3, 0} takes its colours from tint and second and its cell count from cells.
Assembly SampleAssembly()
{
    Graph graph;
    // The lengths of this name and of the first input's name fix the byte offsets used in
    // RoundTripsAndRefusesDamagedBytes: with five letters the input count lands at 12 + 4 + 5 =
    // 21.
    graph.name = "tiles";
    // Tests reach the seed as inputs[3], so the order matters as well as the identifiers.
    graph.inputs = {
        {.identifier = 1, .type = 3, .name = "tint", .defaults = {1, 0, 0, 1}},
        {.identifier = 2, .type = 3, .name = "second", .defaults = {0, 0, 1, 1}},
        {.identifier = 3, .type = 4, .name = "cells", .defaults = {2, 0, 0, 0}},
        {.identifier = 4, .type = 4, .name = "$randomseed", .defaults = {0, 0, 0, 0}},
    };
    graph.outputs = {
        {.identifier = 10, .generator = Generator::Flat, .params = {1, 0, 0, 0}},
        {.identifier = 11, .generator = Generator::Gradient, .params = {1, 2, 0, 0}},
        {.identifier = 12, .generator = Generator::Noise, .params = {3, 4, 0, 0}},
        {.identifier = 13, .generator = Generator::Checker, .params = {1, 2, 3, 0}},
    };
    return {{graph}};
}

// Entry c takes channel c of the source with levels 0 to 1, so the linked output shows the
// source's pixels unchanged.
ChannelDescription Straight(uint32_t source)
{
    ChannelDescription description;
    for (uint32_t c = 0; c < 4; ++c)
        description.entries[c] = {source, c, 0.0f, 1.0f};
    return description;
}

// Reports from the collision callback, flattened to three numbers each. The callback is a lambda
// without captures, so it writes to this shared vector; every new Linked clears it.
std::vector<uint32_t> s_Collisions;

// Links the given outputs of the sample assembly and opens a runtime handle on them.
struct Linked
{
    LinkerContext* linkerContext = nullptr;
    LinkerHandle* linker = nullptr;
    RuntimeContext* context = nullptr;
    RuntimeHandle* handle = nullptr;
    // Ids handed out by the linker, in the order of the layouts. They differ from the graph's own
    // output identifiers, and Render takes an index into this list.
    std::vector<uint32_t> outputs;
    // A copy of the first link's result, which tests can cut and patch and which stays as it is
    // when the linker links again.
    std::vector<uint8_t> binary;

    // Runs the whole chain: push the assembly, create and select outputs, fix constants, link,
    // then open the binary. The checks are EXPECT because the fatal ASSERT macros cannot be used
    // in a constructor. Pushing twice makes every identifier collide.
    explicit Linked(const std::vector<ChannelDescription>& layouts, int pushes = 1,
                    const std::vector<uint32_t>& constants = {}, uint32_t format = kFormatRaw8,
                    const Assembly& graphs = SampleAssembly())
    {
        s_Collisions.clear();
        EXPECT_EQ(kOk, substanceLinkerContextInit(&linkerContext, kLinkerVersion, kLinkerTarget));
        // Set before the first push, because collisions are reported while a further assembly is
        // pushed.
        EXPECT_EQ(kOk,
                  substanceLinkerContextSetCallback(linkerContext, kCallbackCollision,
                                                    [](void*, uint32_t kind, uint32_t old, uint32_t fresh) {
                                                        s_Collisions.insert(s_Collisions.end(), {kind, old, fresh});
                                                    }));
        EXPECT_EQ(kOk, substanceLinkerHandleInit(&linker, linkerContext));
        // The same bytes serve every push, so a second push repeats each identifier of the first.
        const std::vector<uint8_t> assembly = WriteAssembly(graphs);
        for (int i = 0; i < pushes; ++i)
            EXPECT_EQ(kOk, substanceLinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size()));
        for (const ChannelDescription& layout : layouts)
        {
            uint32_t id = 0;
            EXPECT_EQ(kOk, substanceLinkerHandleCreateOutput(linker, &id, format, 1, 2, &layout));
            // Creating an output does not put it into the binary; linking takes the selected ones
            // and fails when none is selected.
            EXPECT_EQ(kOk, substanceLinkerHandleSelectOutputs(linker, kSelectAdd, id));
            outputs.push_back(id);
        }
        // Every input listed in constants gets this value, 7 in its first component.
        const int32_t fixed[4] = {7, 0, 0, 0};
        // Constants have to be set before the link, which leaves them out of the runtime inputs.
        for (uint32_t input : constants)
            EXPECT_EQ(kOk, substanceLinkerHandleSetConstantInput(linker, input, fixed));
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        EXPECT_EQ(kOk, substanceLinkerHandleLink(linker, &bytes, &size));
        binary.assign(bytes, bytes + size);
        EXPECT_EQ(kOk, substanceContextInit(&context));
        EXPECT_EQ(kOk, substanceHandleInit(&handle, context, binary.data(), binary.size(), nullptr));
    }
    // Releases in reverse order of creation, each handle before the context it was made with.
    ~Linked()
    {
        substanceHandleRelease(handle);
        substanceContextRelease(context);
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(linkerContext);
    }
    // Renders one linked output as 4 bytes per pixel. The output argument is a position in
    // outputs, and a wrong one throws from at().
    std::vector<uint8_t> Render(size_t output, int width, int height)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
        EXPECT_EQ(kOk, substanceHandleRender(handle, outputs.at(output), width, height, pixels.data()));
        return pixels;
    }
    // The runtime addresses inputs by index while graphs use identifiers, so this walks the
    // descriptions until the index runs past the last one. It returns ~0u when the input is not
    // there, as for one fixed at link time.
    uint32_t InputIndex(uint32_t identifier)
    {
        InputDesc desc;
        for (uint32_t i = 0; substanceHandleGetInputDesc(handle, i, &desc) == kOk; ++i)
            if (desc.identifier == identifier)
                return i;
        return ~0u;
    }
};

// Cuts one pixel out of rows stored top first without gaps. In an image 8 wide, pixel (4, 1)
// starts at (1 * 8 + 4) * 4 = 48.
std::vector<uint8_t> Pixel(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const auto at = static_cast<size_t>((y * width + x) * 4);
    return {pixels.begin() + static_cast<long>(at), pixels.begin() + static_cast<long>(at) + 4};
}
} // namespace

// Writes the sample, reads it back, then checks that shortened, overwritten and extended bytes are
// refused.
TEST(SubstanceAssembly, RoundTripsAndRefusesDamagedBytes)
{
    const std::vector<uint8_t> bytes = WriteAssembly(SampleAssembly());
    AssemblyReadResult read = ReadAssembly(bytes.data(), bytes.size());
    ASSERT_EQ(kOk, read.error) << read.message;
    ASSERT_EQ(1u, read.assembly.graphs.size());
    EXPECT_EQ("tiles", read.assembly.graphs[0].name);
    EXPECT_EQ("$randomseed", read.assembly.graphs[0].inputs[3].name);
    EXPECT_EQ(Generator::Checker, read.assembly.graphs[0].outputs[3].generator);

    // Every proper prefix, the empty one included, must fail, so no field may be read without
    // checking what is left.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_NE(kOk, ReadAssembly(bytes.data(), cut).error) << "cut at " << cut;

    // Each case overwrites four bytes with a little-endian value. The large ones also catch checks
    // done in 32 bits: a name starting at 16 with length 0xfffffff0 would end at 0, and 0x10000000
    // inputs of 32 bytes would need 0 bytes.
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Offsets into the sample: graph count at 8, name 12..20, input count 21, inputs of 32
    // bytes from 25 (identifier, then type).
    const Case cases[] = {
        {"graph count beyond the bytes", 8, 0x40000000u},
        {"input count beyond the bytes", 21, 0x10000000u},
        {"name length beyond the bytes", 12, 0xfffffff0u},
        {"second input repeats the first identifier", 25 + 32, 1},
        {"input type above 10", 29, 11},
    };
    for (const Case& c : cases)
    {
        // A fresh copy per case, so just one field is wrong at a time.
        std::vector<uint8_t> damaged = bytes;
        for (int i = 0; i < 4; ++i)
            damaged[c.offset + static_cast<size_t>(i)] = static_cast<uint8_t>(c.value >> (8 * i));
        EXPECT_NE(kOk, ReadAssembly(damaged.data(), damaged.size()).error) << c.what;
    }

    Assembly unknownParam = SampleAssembly();
    // The writer stores the reference as given; it is the reader that finds no input 99.
    unknownParam.graphs[0].outputs[0].params[0] = 99;
    const std::vector<uint8_t> unknownBytes = WriteAssembly(unknownParam);
    EXPECT_EQ(kErrorUnknownIdentifier, ReadAssembly(unknownBytes.data(), unknownBytes.size()).error);
    std::vector<uint8_t> trailing = bytes;
    // The reader must account for every byte, so a single one left over is an error.
    trailing.push_back(0);
    EXPECT_NE(kOk, ReadAssembly(trailing.data(), trailing.size()).error);
}

// Checks each generator with its default inputs, then changes a colour and the seed on the open
// handle and expects the next render to follow.
TEST(SubstanceRuntime, GeneratorsFollowTheirInputs)
{
    // Positions for Render: 0 is flat, 1 gradient, 2 checker and 3 noise, as 13 comes before 12.
    Linked linked({Straight(10), Straight(11), Straight(13), Straight(12)});
    const int w = 8;
    const int h = 4;

    const std::vector<uint8_t> flat = linked.Render(0, w, h);
    for (int i = 0; i < w * h; ++i)
        EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), Pixel(flat, w, i % w, i / w));

    const std::vector<uint8_t> gradient = linked.Render(1, w, h);
    // The outermost columns must hit the two colours exactly, not values half a pixel inside the
    // ramp.
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), Pixel(gradient, w, 0, 2));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), Pixel(gradient, w, w - 1, 2));
    // Red is the first colour, so it fades from left to right.
    EXPECT_GT(Pixel(gradient, w, 2, 0)[0], Pixel(gradient, w, 5, 0)[0]);

    // Two cells across an 8x4 image: cells of 4x2 pixels.
    const std::vector<uint8_t> checker = linked.Render(2, w, h);
    // Pixel (3, 1) is in cell (0, 0) and (7, 3) in cell (1, 1), whose even sums give the first
    // colour. (4, 1) in cell (1, 0) and (0, 2) in cell (0, 1) have odd sums and give the second.
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), Pixel(checker, w, 3, 1));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), Pixel(checker, w, 4, 1));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), Pixel(checker, w, 0, 2));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), Pixel(checker, w, 7, 3));

    const std::vector<uint8_t> noise = linked.Render(3, 32, 32);
    EXPECT_EQ(noise, linked.Render(3, 32, 32)) << "same seed, same image";
    bool varies = false;
    // Stops one pixel early because each step also looks at the red of the next pixel.
    for (size_t i = 0; i + 4 < noise.size(); i += 4)
    {
        EXPECT_EQ(noise[i], noise[i + 1]);
        EXPECT_EQ(255, noise[i + 3]);
        varies = varies || noise[i] != noise[i + 4];
    }
    EXPECT_TRUE(varies);

    const float green[4] = {0, 1, 0, 1};
    const float seed[4] = {5, 0, 0, 0};
    // No new link is needed: both this colour and the seed below are runtime inputs.
    ASSERT_EQ(kOk, substanceHandleSetInputValue(linked.handle, linked.InputIndex(1), green));
    ASSERT_EQ(kOk, substanceHandleSetInputValue(linked.handle, linked.InputIndex(4), seed));
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), Pixel(linked.Render(0, w, h), w, 3, 3));
    EXPECT_NE(noise, linked.Render(3, 32, 32));
}

// Builds a pixel from two sources with reordered channels, first with levels and then without.
TEST(SubstanceRuntime, ChannelLayoutPicksSourcesChannelsAndLevels)
{
    // A, R, G, B order with alpha taken from the checker's red, and levels (1, 0) on G.
    ChannelDescription layout;
    // Entry i fills byte i of the output pixel, taking the given channel of the given source and
    // mapping 0 to the first level and 1 to the second.
    layout.entries[0] = {13, 0, 0.0f, 1.0f};
    layout.entries[1] = {10, 0, 0.0f, 1.0f};
    // The flat colour has green 0, which the levels (1, 0) turn into 1 + 0 * (0 - 1) = 1, so byte
    // 2 becomes 255.
    layout.entries[2] = {10, 1, 1.0f, 0.0f};
    layout.entries[3] = {10, 2, 0.0f, 1.0f};
    layout.levelsApply = 1;
    Linked linked({layout});
    const std::vector<uint8_t> pixels = linked.Render(0, 8, 4);
    // At (0, 0) the checker shows its first colour with red 255; at (4, 0) it shows the second
    // with red 0, and just the first byte changes.
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 0}), Pixel(pixels, 8, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 255, 0}), Pixel(pixels, 8, 4, 0));

    layout.levelsApply = 0; // levels ignored: G straight from the flat colour
    // The layout is handed over when the output is created, so changing the flag needs a new link.
    Linked plain({layout});
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 0, 0}), Pixel(plain.Render(0, 8, 4), 8, 0, 0));
}

// Pushes the same assembly twice. The second copy gets new identifiers, and its outputs must keep
// reading its own renamed inputs and not those of the first copy.
TEST(SubstanceLinker, SecondPushRenamesCollidingIdentifiersAndKeepsItsOwnInputs)
{
    Linked linked({Straight(10)}, 2);
    // Four inputs then four outputs collided; each report is kind, old, new.
    ASSERT_EQ(8u * 3u, s_Collisions.size());
    // Kind 1 marks an input and 0 an output. The first output report follows four input reports of
    // three numbers, so it starts at index 12.
    EXPECT_EQ(1u, s_Collisions[0]);
    EXPECT_EQ(1u, s_Collisions[1]);
    EXPECT_EQ(0u, s_Collisions[12]);
    EXPECT_EQ(10u, s_Collisions[13]);
    // The third number of a report is the new identifier, the one way to address the second copy
    // from here on.
    const uint32_t secondTint = s_Collisions[2];
    const uint32_t secondFlat = s_Collisions[14];

    uint32_t id = 0;
    const ChannelDescription layout = Straight(secondFlat);
    // The linker handle stays usable after a link: this adds an output to the earlier selection,
    // and the next link holds both.
    ASSERT_EQ(kOk, substanceLinkerHandleCreateOutput(linked.linker, &id, kFormatRaw8, 1, 2, &layout));
    ASSERT_EQ(kOk, substanceLinkerHandleSelectOutputs(linked.linker, kSelectAdd, id));
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    ASSERT_EQ(kOk, substanceLinkerHandleLink(linked.linker, &bytes, &size));
    RuntimeHandle* handle = nullptr;
    ASSERT_EQ(kOk, substanceHandleInit(&handle, linked.context, bytes, 0, nullptr)); // size from the header
    // Releases the handle even when an ASSERT below returns early. Being declared after linked, it
    // goes first, while the context still exists.
    std::unique_ptr<RuntimeHandle, int (*)(RuntimeHandle*)> owner(handle, substanceHandleRelease);
    InputDesc desc;
    uint32_t secondIndex = ~0u;
    // InputIndex asks the handle inside linked, which was opened on the first binary, so the new
    // handle needs its own search.
    for (uint32_t i = 0; substanceHandleGetInputDesc(handle, i, &desc) == kOk; ++i)
        if (desc.identifier == secondTint)
            secondIndex = i;
    ASSERT_NE(~0u, secondIndex);
    const float white[4] = {1, 1, 1, 1};
    ASSERT_EQ(kOk, substanceHandleSetInputValue(handle, secondIndex, white));
    std::vector<uint8_t> first(4);
    std::vector<uint8_t> second(4);
    // Only the second tint was set to white, so the first flat output must stay at its default
    // red.
    ASSERT_EQ(kOk, substanceHandleRender(handle, linked.outputs[0], 1, 1, first.data()));
    ASSERT_EQ(kOk, substanceHandleRender(handle, id, 1, 1, second.data()));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), first);
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 255}), second);
}

// Fixes the seed as a constant, then walks through the errors of linker and runtime, each call
// wrong in one respect.
TEST(SubstanceLinker, ConstantsLeaveTheRuntimeInputsAndErrorsAreReported)
{
    Linked linked({Straight(12)}, 1, {4});
    EXPECT_EQ(~0u, linked.InputIndex(4));
    EXPECT_NE(~0u, linked.InputIndex(3));
    InputDesc desc;
    // One of the graph's four inputs is now constant, so index 3 is past the end for reading and
    // for setting.
    EXPECT_EQ(kErrorIndexOutOfRange, substanceHandleGetInputDesc(linked.handle, 3, &desc));
    const float one[4] = {1, 1, 1, 1};
    EXPECT_EQ(kErrorIndexOutOfRange, substanceHandleSetInputValue(linked.handle, 3, one));

    uint32_t id = 0;
    ChannelDescription layout = Straight(10);
    EXPECT_EQ(kErrorUnsupportedFormat, substanceLinkerHandleCreateOutput(linked.linker, &id, 1, 1, 2, &layout));
    // One unknown source among the four entries is enough to refuse the output.
    layout.entries[2].sourceOutput = 999;
    EXPECT_EQ(kErrorUnknownIdentifier,
              substanceLinkerHandleCreateOutput(linked.linker, &id, kFormatRaw8, 1, 2, &layout));
    // 10 identifies an output of the graph, while selecting expects the id that creating an output
    // returned. Rendering below follows the same rule.
    EXPECT_EQ(kErrorUnknownIdentifier, substanceLinkerHandleSelectOutputs(linked.linker, kSelectAdd, 10));
    const int32_t values[4] = {};
    EXPECT_EQ(kErrorUnknownIdentifier, substanceLinkerHandleSetConstantInput(linked.linker, 77, values));
    EXPECT_EQ(kErrorUnknownIdentifier, substanceHandleRender(linked.handle, 10, 4, 4, std::vector<uint8_t>(64).data()));
    EXPECT_EQ(kErrorInvalidArgument,
              substanceHandleRender(linked.handle, linked.outputs[0], 0, 4, std::vector<uint8_t>(64).data()));

    // Emptying the selection makes the link fail although the outputs still exist. The copy in
    // linked.binary is not touched and is used further down.
    ASSERT_EQ(kOk, substanceLinkerHandleSelectOutputs(linked.linker, kSelectClear, 0));
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    EXPECT_EQ(kErrorNothingSelected, substanceLinkerHandleLink(linked.linker, &bytes, &size));

    LinkerContext* wrongVersion = nullptr;
    EXPECT_EQ(kErrorVersion, substanceLinkerContextInit(&wrongVersion, 0x10000, kLinkerTarget));

    // A damaged linked binary is refused whole.
    RuntimeHandle* handle = nullptr;
    // A size of 0 asks for the size from the header, which would accept the whole binary, so the
    // first round passes 1 instead.
    for (size_t cut = 0; cut < linked.binary.size(); ++cut)
        EXPECT_NE(kOk, substanceHandleInit(&handle, linked.context, linked.binary.data(), cut == 0 ? 1 : cut, nullptr));
    // A refused binary leaves the caller's pointer as it was.
    EXPECT_EQ(nullptr, handle);
}

// Outputs render in the format they were linked with: 8-bit channels as Render gives them,
// PVRTC as 4 bits per pixel with at least 8 x 8 pixels; too little room and sides that are
// not powers of two are refused.
TEST(SubstanceRuntime, OutputsRenderInTheirLinkedFormat)
{
    Linked raw({Straight(11)});
    std::vector<uint8_t> out(16 * 8 * 4);
    size_t written = 0;
    // With the plain format this must give the same bytes as Render and report 16 * 8 * 4 = 512 of
    // them.
    ASSERT_EQ(kOk, substanceHandleRenderOutput(raw.handle, raw.outputs[0], 16, 8, out.data(), out.size(), &written));
    EXPECT_EQ(out.size(), written);
    EXPECT_EQ(raw.Render(0, 16, 8), out);

    Linked compressed({Straight(11)}, 1, {}, kFormatPvrtc4);
    struct Case
    {
        int width, height;
        size_t bytes;
    };
    // Half a byte per pixel: 16 x 8 gives 64 bytes and 32 x 64 gives 1024. 4 x 4 is counted as 8 x
    // 8, hence 32 bytes instead of 8.
    for (const Case& c : {Case{16, 8, 64}, Case{4, 4, 32}, Case{32, 64, 1024}})
    {
        EXPECT_EQ(c.bytes, substanceOutputByteCount(kFormatPvrtc4, c.width, c.height));
        // Eight spare bytes with a known value follow the image, so a write past its end shows up.
        std::vector<uint8_t> blocks(c.bytes + 8, 0xAB);
        ASSERT_EQ(kOk, substanceHandleRenderOutput(compressed.handle, compressed.outputs[0], c.width, c.height,
                                                   blocks.data(), blocks.size(), &written));
        EXPECT_EQ(c.bytes, written);
        EXPECT_EQ(0xAB, blocks[c.bytes]) << "nothing past the image";
    }
    // One byte less than the 32 that an 8 x 8 image takes.
    std::vector<uint8_t> small(31);
    EXPECT_EQ(kErrorInvalidArgument, substanceHandleRenderOutput(compressed.handle, compressed.outputs[0], 8, 8,
                                                                 small.data(), small.size(), &written));
    // Ample room, so the refusal can come only from the width of 12, which is no power of two.
    std::vector<uint8_t> room(4096);
    EXPECT_EQ(kErrorInvalidArgument, substanceHandleRenderOutput(compressed.handle, compressed.outputs[0], 12, 8,
                                                                 room.data(), room.size(), &written));
    EXPECT_EQ(0u, substanceOutputByteCount(1, 8, 8));
}

// Non-finite numbers are tried on each way in: assembly defaults, values set at run time and a
// linked binary. Then finite seeds of any size must render by the wrapping rule.
TEST(SubstanceRuntime, NonFiniteValuesAreRefusedAndAnyFiniteSeedRenders)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf})
    {
        Assembly assembly = SampleAssembly();
        // The writer stores the value as it is, and the reader must refuse it.
        assembly.graphs[0].inputs[3].defaults[0] = bad;
        const std::vector<uint8_t> bytes = WriteAssembly(assembly);
        EXPECT_EQ(kErrorBadData, ReadAssembly(bytes.data(), bytes.size()).error) << bad;
    }

    Linked linked({Straight(10), Straight(12)});
    const std::vector<uint8_t> flat = linked.Render(0, 4, 4);
    for (float bad : {nan, inf})
    {
        // The bad number sits in the second component, so checking the first alone would miss it.
        const float values[4] = {0, bad, 0, 1};
        EXPECT_EQ(kErrorInvalidArgument, substanceHandleSetInputValue(linked.handle, linked.InputIndex(1), values));
    }
    EXPECT_EQ(flat, linked.Render(0, 4, 4)) << "a refused value changes nothing";

    // The seed is the value's integer part wrapped to 32 bits, however large the value.
    const auto noiseWithSeed = [&](float value)
    {
        const float seed[4] = {value, 0, 0, 0};
        EXPECT_EQ(kOk, substanceHandleSetInputValue(linked.handle, linked.InputIndex(4), seed));
        return linked.Render(1, 16, 16);
    };
    // 2^40 is a multiple of 2^32 and wraps to 0, while 5.75 below loses its fraction and becomes
    // 5.
    EXPECT_EQ(noiseWithSeed(0.0f), noiseWithSeed(0x1p40f));
    EXPECT_EQ(noiseWithSeed(5.0f), noiseWithSeed(5.75f));
    // Shows that the seed matters at all; without it the equalities around it would prove nothing.
    EXPECT_NE(noiseWithSeed(0.0f), noiseWithSeed(5.0f));
    // Floats this large are whole multiples of 2^32, so they wrap to the seed 0.
    for (float huge : {1e30f, -1e30f, std::numeric_limits<float>::max()})
        EXPECT_EQ(noiseWithSeed(0.0f), noiseWithSeed(huge)) << huge;
    // Floats just above 2^32 are 512 apart, so this sum is exact and leaves 512 after wrapping.
    // Clamping large values would give another seed.
    EXPECT_EQ(noiseWithSeed(512.0f), noiseWithSeed(0x1p32f + 512.0f));

    // A linked binary that carries a non-finite value is refused whole.
    std::vector<uint8_t> binary = linked.binary;
    RuntimeContext* context = nullptr;
    ASSERT_EQ(kOk, substanceContextInit(&context));
    bool patched = false;
    for (size_t at = 0; at + 4 <= binary.size() && !patched; ++at)
    {
        // The first default of the input named "cells" follows its name.
        static const char kName[] = "cells";
        if (std::memcmp(binary.data() + at, kName, sizeof kName - 1) == 0)
        {
            // sizeof counts the closing zero of the literal, so 6 - 1 = 5 bytes lead past the name
            // to its first default.
            std::memcpy(binary.data() + at + sizeof kName - 1, &nan, 4);
            patched = true;
        }
    }
    // Without a match the binary would still be valid, and the refusal below would have nothing to
    // react to.
    ASSERT_TRUE(patched);
    RuntimeHandle* refused = nullptr;
    EXPECT_EQ(kErrorBadData, substanceHandleInit(&refused, context, binary.data(), binary.size(), nullptr));
    substanceContextRelease(context);
}

// An image input shows the caller's pixels (rows top first, rowBytes apart), read at every
// render and never copied; without an image the output is opaque black.
TEST(SubstanceRuntime, ImageInputsShowTheCallersPixelsUntilReplaced)
{
    Assembly assembly = SampleAssembly();
    // Added to a local copy, so the shared sample keeps its four inputs and the byte offsets based
    // on it.
    assembly.graphs[0].inputs.push_back({.identifier = 5, .type = kInputTypeImage, .name = "picture"});
    assembly.graphs[0].outputs.push_back({.identifier = 14, .generator = Generator::Image, .params = {5, 0, 0, 0}});
    Linked linked({Straight(14)}, 1, {}, kFormatRaw8, assembly);
    const uint32_t picture = linked.InputIndex(5);
    ASSERT_NE(~0u, picture);
    const std::vector<uint8_t> black = {0, 0, 0, 255};
    // No image has been set yet.
    EXPECT_EQ(black, Pixel(linked.Render(0, 2, 2), 2, 1, 1));

    // Two pixels wide, two rows, with 4 spare bytes after each row.
    uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 9, 9, 9, 9, 10, 20, 30, 40, 50, 60, 70, 80, 9, 9, 9, 9};
    // Each row is 2 * 4 = 8 bytes of pixels plus the 4 spare ones, so the second row starts at
    // byte 12. A reader that ignored rowBytes would show the nines.
    const InputImage image{.pixels = pixels, .width = 2, .height = 2, .format = kFormatRaw8, .rowBytes = 12};
    ASSERT_EQ(kOk, substanceHandleSetInputImage(linked.handle, picture, &image));
    // Doubling the size makes each source pixel cover 2 x 2 output pixels: (2, 1) falls on source
    // (1, 0) and (0, 3) on (0, 1). The exact values show that neighbours are not blended.
    std::vector<uint8_t> shown = linked.Render(0, 4, 4);
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), Pixel(shown, 4, 1, 0));
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), Pixel(shown, 4, 2, 1));
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 40}), Pixel(shown, 4, 0, 3));
    EXPECT_EQ((std::vector<uint8_t>{50, 60, 70, 80}), Pixel(shown, 4, 3, 2));

    // Turns the first pixel from red to blue in the caller's memory without setting the image
    // again. The array therefore has to stay alive as long as the handle may render it.
    pixels[0] = 0;
    pixels[2] = 255;
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), Pixel(linked.Render(0, 4, 4), 4, 0, 0))
        << "the pixels are read at render time";

    struct Case
    {
        const char* what;
        uint32_t index;
        InputImage image;
        int error;
    };
    // A colour input, which takes four numbers and must refuse an image.
    const uint32_t tint = linked.InputIndex(1);
    // Each case breaks one condition; the short rows offer 7 bytes where two pixels need 8.
    for (const Case& c : {
             Case{"an input that takes values", tint, image, kErrorInvalidArgument},
             Case{"past the last input", 99, image, kErrorIndexOutOfRange},
             Case{"no pixels",
                  picture,
                  {.pixels = nullptr, .width = 2, .height = 2, .rowBytes = 8},
                  kErrorInvalidArgument},
             Case{"no width",
                  picture,
                  {.pixels = pixels, .width = 0, .height = 2, .rowBytes = 8},
                  kErrorInvalidArgument},
             Case{"short rows",
                  picture,
                  {.pixels = pixels, .width = 2, .height = 2, .rowBytes = 7},
                  kErrorInvalidArgument},
             Case{"compressed",
                  picture,
                  {.pixels = pixels, .width = 2, .height = 2, .format = kFormatPvrtc4, .rowBytes = 8},
                  kErrorInvalidArgument},
         })
        EXPECT_EQ(c.error, substanceHandleSetInputImage(linked.handle, c.index, &c.image)) << c.what;
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), Pixel(linked.Render(0, 4, 4), 4, 0, 0))
        << "a refused image keeps the one before";

    // A null image takes the picture away, and the output returns to the opaque black it had
    // before one was set.
    ASSERT_EQ(kOk, substanceHandleSetInputImage(linked.handle, picture, nullptr));
    EXPECT_EQ(black, Pixel(linked.Render(0, 4, 4), 4, 0, 0));
}
