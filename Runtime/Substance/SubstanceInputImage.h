#pragma once
// The pixels of one image input (graph inputs of internal type 5) as the procedural kit
// reads them. A material keeps one record per image input, in input order: created empty
// when its references are resolved, filled by the generation worker before each
// generation, freed with the material. The kit never copies the pixels, so the buffers
// live as long as the record.

#include <cstdint>

class ImageReference;
class Texture2D;
namespace substance
{
struct InputImage;
}

struct SubstanceInputImage
{
    // The input's texture.
    Texture2D* texture = nullptr;
    // The texture's level 0 read as RGBA32; buffer under the "Substance" label.
    ImageReference* image = nullptr;
    // What the kit is handed: the size, the format and `buffer`.
    substance::InputImage* description = nullptr;
    // The copy the kit reads while it renders, in the texture's row order (the order the
    // results come back in); "Substance" label.
    uint8_t* buffer = nullptr;
};

// Resolves the texture again from its identifier (without loading it) and copies its
// pixels into the record; any thread, holding the object registry lock. False, with the record's buffers kept, when
// there is no such texture or its pixels cannot be read.
bool FillSubstanceInputImage(SubstanceInputImage& record, int32_t textureInstanceID);
// Frees the buffers and the description; the record is zero again.
void FreeSubstanceInputImage(SubstanceInputImage& record);
