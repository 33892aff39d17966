// zozez-icon <icon recipe.json> <size> <out.png>: paints the application icon of a recipe at
// size pixels along its longer side into a PNG file (the build makes the installed icons).

#include "tools/SpritePainter/IconRecipe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// Parses the arguments, loads the recipe, paints and encodes in memory, and touches the disk last,
// so a bad recipe leaves an existing picture alone.
int main(int argc, char** argv)
{
    const char* const usage = "usage: zozez-icon <icon recipe.json> <size> <out.png>\n";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::printf("%s", usage);
        return 0;
    }
    char* end = nullptr;
    // The conversion runs only with three arguments; otherwise end stays null, which is why the
    // next condition tests argc before reading *end. "256px" stops at the p and is refused, and an
    // empty size gives 0, which the lower bound refuses.
    const long size = argc == 4 ? std::strtol(argv[2], &end, 10) : 0;
    if (argc != 4 || *end != '\0' || size < 1 || size > 4096)
    {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    SpritePainter::SpriteRecipe icon;
    std::string error;
    if (!SpritePainter::LoadIconRecipe(argv[1], icon, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SpritePainter::Atlas picture;
    picture.pixels = SpritePainter::PaintIcon(icon, int(size), picture.width, picture.height);
    std::vector<uint8_t> png;
    if (!SpritePainter::EncodeAtlasPNG(picture, png))
    {
        std::fprintf(stderr, "%s: the picture could not be encoded\n", argv[3]);
        return 1;
    }
    // The bytes go to a neighbouring file first, so a failed write does not cut the old picture
    // short. The inner block closes the stream before the rename.
    const std::string temporary = std::string(argv[3]) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!file)
        {
            std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[3]) != 0)
    {
        std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
