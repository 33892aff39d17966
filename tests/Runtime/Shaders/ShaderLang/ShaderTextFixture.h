#pragma once
// Shared by the ShaderLang tests and benchmark: stand-in tag and keyword registries for the
// parser's registry slot, a parse helper, and a generator of large shader texts with many
// compiled programs.

#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangNameRegistries.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <strings.h>

namespace ShaderLangTest
{
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// Tag ids dense from 0, equal ignoring case; keyword indices dense from 0, at most 64 names.
struct TestNameRegistries
{
    static std::map<std::string, int, CaseInsensitiveLess>& Tags()
    {
        static std::map<std::string, int, CaseInsensitiveLess> tags;
        return tags;
    }
    static std::map<std::string, int>& Keywords()
    {
        static std::map<std::string, int> keywords;
        return keywords;
    }
    static int TagID(const char* text)
    {
        auto& tags = Tags();
        auto it = tags.find(text);
        if (it != tags.end())
            return it->second;
        const int id = static_cast<int>(tags.size());
        tags.emplace(text, id);
        return id;
    }
    static int KeywordIndex(const char* name)
    {
        auto& keywords = Keywords();
        auto it = keywords.find(name);
        if (it != keywords.end())
            return it->second;
        const int index = static_cast<int>(keywords.size());
        if (index >= 64)
            return 64;
        keywords.emplace(name, index);
        return index;
    }
};

// Installs the stand-in registries for the lifetime of the object.
class ScopedNameRegistries
{
public:
    ScopedNameRegistries()
    {
        static const ShaderLang::ShaderLangNameRegistries registries = {&TestNameRegistries::TagID,
                                                                        &TestNameRegistries::KeywordIndex};
        ShaderLang::SetShaderLangNameRegistries(&registries);
    }
    ~ScopedNameRegistries() { ShaderLang::SetShaderLangNameRegistries(nullptr); }
};

inline int TagID(const char* text)
{
    return TestNameRegistries::TagID(text);
}

// Renderer number of OpenGL ES 2, whose sub-programs carry the platform text "gles ".
constexpr int kApiGLES = 8;

struct ParseOutcome
{
    std::unique_ptr<ShaderLang::ParserShader> shader;
    ShaderErrors errors;
};

inline ParseOutcome Parse(const std::string& text, int api = kApiGLES)
{
    ParseOutcome outcome;
    outcome.shader = ShaderLang::ParseShaderText(text.data(), text.size(), api, outcome.errors);
    return outcome;
}

// "message@line" of each entry, errors marked "E:" and warnings "W:", in list order.
inline std::string DescribeErrors(const ShaderErrors& errors)
{
    std::string out;
    for (const ShaderError& entry : errors)
    {
        if (!out.empty())
            out += " | ";
        out += entry.isWarning ? "W:" : "E:";
        out += entry.message;
        out += "@" + std::to_string(entry.line);
    }
    return out;
}

// A shader of roughly targetBytes: properties, render state, texture stages and many passes,
// each with vertex and fragment programs holding several sub-programs (some for other
// platforms, filtered out on OpenGL ES) with parameters, keywords and long program texts.
inline std::string MakeLargeShaderText(size_t targetBytes)
{
    std::string text = "Shader \"Bench/Large\" {\n"
                       "Properties {\n"
                       "  _Color (\"Main Color\", Color) = (1, 1, 1, 1)\n"
                       "  [HideInInspector] _Cutoff (\"Alpha cutoff\", Range (0, 1)) = 0.5\n"
                       "  _MainTex (\"Base (RGB)\", 2D) = \"white\" { TexGen EyeLinear }\n"
                       "  _Offsets (\"Offsets\", Vector) = (0, 0.5, 1)\n"
                       "}\n"
                       "SubShader {\n"
                       "  Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }\n"
                       "  LOD 200\n"
                       "  Blend SrcAlpha OneMinusSrcAlpha\n"
                       "  ZWrite Off Cull Back\n";
    const std::string body(200, 'x');
    char buffer[512];
    for (int pass = 0; text.size() < targetBytes; ++pass)
    {
        std::snprintf(buffer, sizeof(buffer),
                      "  Pass {\n    Name \"Pass%d\"\n    Tags { \"LightMode\" = \"ForwardBase\" }\n"
                      "    ColorMask RGB\n    Stencil { Ref %d Comp Always Pass Replace }\n"
                      "    Fog { Mode Off }\n",
                      pass, pass % 255);
        text += buffer;
        for (const char* type : {"vp", "fp"})
        {
            std::snprintf(buffer, sizeof(buffer), "    Program \"%s\" {\n", type);
            text += buffer;
            for (int variant = 0; variant < 4; ++variant)
            {
                const char* platform = variant == 3 ? "d3d9 " : "gles ";
                std::snprintf(buffer, sizeof(buffer),
                              "      SubProgram \"%s\" {\n        Keywords { \"KEY_%d\" \"SHADOWS_OFF\" }\n"
                              "        Bind \"vertex\" Vertex\n        Bind \"texcoord\" TexCoord0\n"
                              "        Matrix 0 [glstate_matrix_mvp]\n        Vector 4 [_Color]\n"
                              "        Float 5 [_Cutoff]\n        SetTexture 0 [_MainTex] 2D 0\n"
                              "\"!!GLES\n// pass %d variant %d\n",
                              platform, variant, pass, variant);
                text += buffer;
                for (int line = 0; line < 8; ++line)
                    text += "uniform vec4 v; " + body + "\n";
                text += "\"\n      }\n";
            }
            text += "    }\n";
        }
        text += "    SetTexture [_MainTex] { Combine Texture * Primary Double, Texture }\n  }\n";
    }
    text += "}\nFallback \"Diffuse\"\n}\n";
    return text;
}
} // namespace ShaderLangTest
