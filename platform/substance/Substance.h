#pragma once
// The procedural texture kit: a linker that takes a package's assembly, keeps the outputs
// asked for (each re-arranged into the channel layout of its texture) and writes a linked
// binary; and a runtime that makes a handle from that binary, takes input values and
// renders each output as 8-bit pixels of any size. Every operation returns 0 on success
// or an `Error`. Handles are not shared between threads without the caller's lock; the
// linked binary stays valid until its linker handle is released.

#include "platform/substance/SubstanceTypes.h"

namespace substance
{
struct LinkerContext;
struct LinkerHandle;
struct RuntimeContext;
struct RuntimeHandle;

// kind 0: an output identifier collided, 1: an input identifier; newIdentifier replaces it.
using CollisionCallback = void (*)(void* userData, uint32_t kind, uint32_t colliding, uint32_t newIdentifier);

int substanceLinkerContextInit(LinkerContext** out, uint32_t version, uint32_t target);
int substanceLinkerContextSetCallback(LinkerContext* context, uint32_t kind, CollisionCallback callback);
int substanceLinkerContextRelease(LinkerContext* context);
int substanceLinkerHandleInit(LinkerHandle** out, LinkerContext* context);
// Adds the graphs of the assembly; a second push of the same bytes adds a second copy
// whose identifiers that collide are renamed and reported through the callback.
int substanceLinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* bytes, size_t size);
// A new output whose channels come from existing outputs, in kFormatRaw8 or kFormatPvrtc4.
int substanceLinkerHandleCreateOutput(LinkerHandle* handle, uint32_t* outIdentifier, uint32_t format, uint32_t mipCount,
                                      uint32_t mode, const ChannelDescription* channels);
// kSelectClear (identifier ignored) or kSelectAdd for an output made by CreateOutput.
int substanceLinkerHandleSelectOutputs(LinkerHandle* handle, uint32_t mode, uint32_t identifier);
// Fixes an input to integer values; it is no input of the runtime handle.
int substanceLinkerHandleSetConstantInput(LinkerHandle* handle, uint32_t inputIdentifier, const int32_t values[4]);
int substanceLinkerHandleLink(LinkerHandle* handle, const uint8_t** outBinary, size_t* outSize);
int substanceLinkerHandleRelease(LinkerHandle* handle);

int substanceContextInit(RuntimeContext** out);
int substanceContextRelease(RuntimeContext* context);

// The first word is the identifier, as the engine relies on.
struct InputDesc
{
    uint32_t identifier = 0;
    uint32_t type = 0;
    const char* name = nullptr; // valid while the handle lives
};

struct OutputDesc
{
    uint32_t identifier = 0;
    uint32_t format = 0;
    uint32_t mipCount = 0;
};

// byteCount 0 takes the size recorded in the binary (a binary the caller keeps).
int substanceHandleInit(RuntimeHandle** out, RuntimeContext* context, const void* binary, size_t byteCount,
                        void* reserved);
int substanceHandleGetInputDesc(RuntimeHandle* handle, uint32_t index, InputDesc* out);
// Non-finite values are refused (kErrorInvalidArgument).
int substanceHandleSetInputValue(RuntimeHandle* handle, uint32_t index, const float values[4]);

// An image handed to an image input (value type 5): 8-bit R, G, B, A pixels in rows top
// first, rowBytes apart. The kit reads the pixels whenever it renders and never copies
// them: they must stay valid until the input is given another image or the handle is
// released.
struct InputImage
{
    const uint8_t* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t format = kFormatRaw8;
    uint32_t rowBytes = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(InputImage) == 24);

// Sets (or, with null, clears) the image of input `index`. kErrorIndexOutOfRange past the
// last input; kErrorInvalidArgument for an input that takes no image or an image without
// pixels, of another format, of a side 0 or above 8192, or with rows shorter than its width.
int substanceHandleSetInputImage(RuntimeHandle* handle, uint32_t index, const InputImage* image);
uint32_t substanceHandleOutputCount(const RuntimeHandle* handle);
int substanceHandleGetOutputDesc(RuntimeHandle* handle, uint32_t index, OutputDesc* out);
// Renders output `identifier` into width*height*4 bytes (one mip level, rows top first).
int substanceHandleRender(RuntimeHandle* handle, uint32_t identifier, int width, int height, uint8_t* pixels);
// Bytes of one level of an output of the format at the size (0 for an unknown format).
size_t substanceOutputByteCount(uint32_t format, int width, int height);
// Renders output `identifier` in its own format into `out`, which holds `capacity` bytes
// (at least substanceOutputByteCount); the byte count goes to `written`.
int substanceHandleRenderOutput(RuntimeHandle* handle, uint32_t identifier, int width, int height, uint8_t* out,
                                size_t capacity, size_t* written);
int substanceHandleRelease(RuntimeHandle* handle);
} // namespace substance
