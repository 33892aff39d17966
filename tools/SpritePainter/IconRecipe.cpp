/*
 * Loads an icon recipe together with the atlas recipe it names, and paints the result at a
 * requested size. LoadIconRecipe reads the icon first, since the atlas path comes from it, then
 * adds the icon to the atlas's sprites so that ResolveSpriteLayers can replace its sprite layers
 * with the shapes they stand for. PaintIcon works on a scaled copy, so one loaded icon can be
 * painted at many sizes. Failures travel up as text, and the file's path is put in front where it
 * is known.
 */
#include "tools/SpritePainter/IconRecipe.h"

#include "tools/DataBuilder/JsonValue.h"
#include "tools/SpritePainter/detail/ShapeLayers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace SpritePainter
{
namespace
{
// The id the icon takes among the art's sprites, which no sprite of an atlas recipe can have
// (ids are names without spaces there by use, and a clash fails below).
constexpr const char* kIconId = "application icon";

// Both errors already carry the path, so callers pass them on unchanged.
bool ReadJsonFile(const std::string& path, JsonValue& json, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = path + ": cannot be read";
        return false;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!ParseJson(text, json, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Fills icon key by key, so a false result can leave it partly filled. The errors name no file;
// LoadIconRecipe adds it.
bool ReadIcon(const JsonValue& json, const std::string& folder, SpriteRecipe& icon, std::string& artPath,
              std::string& error)
{
    if (!json.IsObject())
    {
        error = detail::At(json) + "an icon recipe is an object";
        return false;
    }
    icon.id = kIconId;
    bool sized = false;
    for (const auto& [key, value] : json.GetMembers())
    {
        if (key == "art")
        {
            if (!value.IsString() || value.GetText().empty())
            {
                error = detail::At(value) + "\"art\" must name an atlas recipe";
                return false;
            }
            // With the folder "icons", "../art/a.json" becomes "art/a.json"; an absolute path
            // replaces the folder altogether.
            artPath = (std::filesystem::path(folder) / value.GetText()).lexically_normal().string();
        }
        else if (key == "size")
        {
            const bool pair = value.IsArray() && value.GetElements().size() == 2;
            // The pair test comes first because the reads index elements 0 and 1.
            if (!pair || !detail::ReadInt(value.GetElements()[0], 1, 1024, icon.width, error, "\"size\"") ||
                !detail::ReadInt(value.GetElements()[1], 1, 1024, icon.height, error, "\"size\""))
            {
                if (!pair)
                    error = detail::At(value) + "\"size\" must be [w, h]";
                return false;
            }
            sized = true;
        }
        else if (key == "layers")
        {
            if (!value.IsArray() || value.GetElements().empty())
            {
                error = detail::At(value) + "\"layers\" must be a list of layers";
                return false;
            }
            for (const JsonValue& entry : value.GetElements())
            {
                ShapeLayer layer;
                if (!ReadShapeLayer(entry, layer, error))
                    return false;
                icon.layers.push_back(layer);
            }
        }
        else
        {
            error = detail::At(value) + "unknown key \"" + key + "\" in an icon recipe";
            return false;
        }
    }
    // Checked after the loop because the keys may come in any order.
    if (artPath.empty() || !sized || icon.layers.empty())
    {
        error = detail::At(json) + "an icon recipe needs \"art\", \"size\" and \"layers\"";
        return false;
    }
    return true;
}
} // namespace

// Layers are appended to icon, so it should come in without any.
bool LoadIconRecipe(const std::string& path, SpriteRecipe& icon, std::string& error)
{
    JsonValue json;
    std::string artPath;
    if (!ReadJsonFile(path, json, error))
        return false;
    if (!ReadIcon(json, std::filesystem::path(path).parent_path().string(), icon, artPath, error))
    {
        error = path + ": " + error;
        return false;
    }
    JsonValue artJson;
    AtlasRecipe art;
    if (!ReadJsonFile(artPath, artJson, error))
        return false;
    if (!ReadAtlasRecipe(artJson, art, error))
    {
        error = artPath + ": " + error;
        return false;
    }
    std::vector<SpriteRecipe> sprites = std::move(art.sprites);
    // Sprite layers are looked up by id, so the icon must not share one with a sprite of the
    // atlas.
    if (std::any_of(sprites.begin(), sprites.end(), [](const SpriteRecipe& s) { return s.id == kIconId; }))
    {
        error = artPath + ": a sprite has the icon's id \"" + kIconId + "\"";
        return false;
    }
    // The icon goes last so that back() finds it again; resolving keeps the order and number of
    // sprites. The atlas's own sprites are resolved too, so a bad reference in any of them fails
    // the icon.
    sprites.push_back(icon);
    if (!ResolveSpriteLayers(sprites, error))
    {
        error = path + ": " + error;
        return false;
    }
    icon = std::move(sprites.back());
    return true;
}

std::vector<Rgba> PaintIcon(const SpriteRecipe& icon, int size, int& width, int& height)
{
    // A 64 by 32 recipe at size 256 gets the scale 4 and becomes 256 by 128. A very thin recipe,
    // say 1024 by 1 at size 16, would round to a height of 0, hence the minimum of 1 below.
    const double scale = double(size) / double(std::max(icon.width, icon.height));
    SpriteRecipe scaled = icon;
    scaled.width = std::max(1, int(std::lround(icon.width * scale)));
    scaled.height = std::max(1, int(std::lround(icon.height * scale)));
    // Layers are placed from the sprite's centre, so scaling their maps scales the picture
    // about it, outline and highlight widths with it.
    for (ShapeLayer& layer : scaled.layers)
    {
        Affine& t = layer.transform;
        t = Affine{t.a * scale, t.b * scale, t.c * scale, t.d * scale, t.tx * scale, t.ty * scale};
        // The repeat offset is applied outside the layer's transform, so it needs its own scaling.
        // Layers from LoadIconRecipe have their copies made already and carry no offset here.
        layer.repeatOffset = Point{layer.repeatOffset.x * scale, layer.repeatOffset.y * scale};
    }
    width = scaled.width;
    height = scaled.height;
    return PaintSprite(scaled);
}
} // namespace SpritePainter
