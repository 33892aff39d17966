/*
 * Gives the ground tests the assets they draw with and reads stored vertex data back out of a
 * mesh. Assets go in once per process: two shaders assembled from Properties blocks in the data
 * sources, then two plain textures, registered under the names and paths held in SurfaceDefaults.
 * The mesh readers step from the scripts' mesh to its native object and copy one channel for the
 * whole mesh.
 */
#include "tests/game/meshes/ground/GroundTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "managed/engine/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// A file that cannot be opened yields an empty string, not an error; InstallShader then stops at
// its search for the Properties block.
std::string ReadSource(const std::string& relative)
{
    std::ifstream file(std::string(ZZ_SOURCE_ROOT) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The headless player has no GLSL device, so the shader stands in with the data shader's
// own Properties block over a fixed-function pass: materials keep the same properties.
void InstallShader(const char* file, const char* name)
{
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    const std::string text = ReadSource(std::string("data/assets/shaders/") + file);
    const size_t start = text.find("Properties {");
    ASSERT_NE(std::string::npos, start) << file;
    // The scan starts on the block's own opening brace, so depth is 1 after the first character
    // and returns to 0 only at the matching brace. For "Properties { A {} }" it runs 1, 2, 1, 0.
    size_t end = text.find('{', start);
    for (int depth = 0; end < text.size(); ++end)
    {
        depth += text[end] == '{' ? 1 : (text[end] == '}' ? -1 : 0);
        if (depth == 0)
            break;
    }
    ASSERT_LT(end, text.size()) << file;
    shader->SetScript(std::string("Shader \"") + name + "\" {\n" + text.substr(start, end + 1 - start) +
                      "\n  SubShader { Pass { Color (1,1,1,1) } }\n}\n");
    GetScriptMapper()->AddShader(name, shader->GetInstanceID());
}

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A small opaque texture of one colour.
void InstallTexture(const char* path, ZozezEngine::Color color)
{
    ZozezEngine::Texture2D* texture = ZozezEngine::Texture2D::New(4, 4);
    auto* pixels = Managed::Array<ZozezEngine::Color>::New(16);
    for (ZozezEngine::Color& pixel : *pixels)
        pixel = color;
    texture->SetPixels(pixels);
    texture->Apply();
    GetResourceManager()->AddResource(Lower(path), texture->GetInstanceID());
}
} // namespace

namespace GroundTests
{
void StartGroundPlayer()
{
    // Runs on every call; only the assets below sit behind the flag.
    StartGameTestPlayer(nullptr);
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    InstallShader("Ground-Fill.shader", SurfaceDefaults::fillShaderName);
    InstallShader("Ground-Edge.shader", SurfaceDefaults::edgeShaderName);
    InstallTexture(SurfaceDefaults::fillTexturePath, ZozezEngine::Color(0.5F, 0.3F, 0.1F, 1.0F));
    InstallTexture(SurfaceDefaults::edgeTexturePath, ZozezEngine::Color(0.2F, 0.8F, 0.2F, 1.0F));
}
std::vector<ZozezEngine::Vector3> NormalsOf(ZozezEngine::Mesh* mesh)
{
    const auto* native = ScriptingObjectToNative<::Mesh>(reinterpret_cast<ScriptingObjectPtr>(mesh));
    if (native == nullptr)
        return {};
    // Sized before the call, because the extraction writes through a bare pointer.
    std::vector<Vector3f> normals(native->GetVertexCount());
    native->ExtractNormalArray(normals.data());
    std::vector<ZozezEngine::Vector3> result;
    for (const Vector3f& n : normals)
        result.emplace_back(n.x, n.y, n.z);
    return result;
}

std::vector<ZozezEngine::Color> ColorsOf(ZozezEngine::Mesh* mesh)
{
    const auto* native = ScriptingObjectToNative<::Mesh>(reinterpret_cast<ScriptingObjectPtr>(mesh));
    if (native == nullptr)
        return {};
    std::vector<ColorRGBA32> colors(native->GetVertexCount());
    native->ExtractColorArray(colors.data());
    std::vector<ZozezEngine::Color> result;
    // Bytes become fractions of 255: 255 gives 1.0 and 51 gives 0.2.
    for (const ColorRGBA32& c : colors)
        result.emplace_back(c.r / 255.0F, c.g / 255.0F, c.b / 255.0F, c.a / 255.0F);
    return result;
}
} // namespace GroundTests
