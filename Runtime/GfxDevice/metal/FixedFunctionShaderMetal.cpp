/*
 * Generates Metal shading language source for a vertex and a fragment function from a
 * fixed-function state key, and describes the uniform blocks they read. The key decides which
 * inputs, lights, texture stages, fog and alpha test are written into the text. One member list
 * per function yields both the uniform struct in the source and the offsets in the parameter
 * layout, so the two stay in step. Values passed between the functions are declared from the same
 * key on both sides. The two comparison functions order keys by the state that matters to each
 * function.
 */
#include "Runtime/GfxDevice/metal/FixedFunctionShaderMetal.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <sstream>
#include <tuple>

namespace
{
// Width of a combiner expression: four components when colour and alpha share one combiner,
// otherwise three for colour and one for alpha.
enum class LineType
{
    kFloat4,
    kFloat3,
    kFloat,
};

const char* TypeName(LineType type)
{
    switch (type)
    {
    case LineType::kFloat4:
        return "float4";
    case LineType::kFloat3:
        return "float3";
    default:
        return "float";
    }
}

bool IsLighting(const FixedFunctionStateMetal& key)
{
    return (key.flags & FixedFunctionStateMetal::kLighting) != 0;
}

// Lighting on without colour material: the vertex colour is not read at all.
bool LightingWithoutColorMaterial(const FixedFunctionStateMetal& key)
{
    // Bit 0x1 must be set and bits 0x20 and 0x40 both clear: flags 0x3 pass, 0x21 do not.
    return (key.flags & 0x61) == 0x1;
}

// How many sources an operation reads. This must agree with the operands CombinerLine writes,
// because CombinerReadsTexture looks no further than this count.
int SourceCount(int operation)
{
    switch (operation)
    {
    case 0:
        return 1;
    case 5:
    case 8:
    case 9:
        return 3;
    default:
        return 2;
    }
}

// Tells whether the expression from CombinerLine will name the texture sample. A texture in a
// source the operation ignores does not count, and an unknown operation reads none, since
// CombinerLine replaces it with a constant.
bool CombinerReadsTexture(uint32_t word)
{
    const ShaderLang::DecodedCombiner c = ShaderLang::DecodeCombinerWord(word, true);
    if (c.operation < 0 || c.operation > 9)
        return false;
    const int sources[3] = {c.source0, c.source1, c.source2};
    for (int i = 0; i < SourceCount(c.operation); ++i)
        if (sources[i] == 1)
            return true;
    return false;
}

// Builds the text of one combiner input. Modifier 0 takes the colour, 1 the alpha, and 2 and 3 one
// minus those. Source 1 with modifier 3 and three components gives "(float4(1.0) - texture).aaa".
std::string Operand(int source, int modifier, int stage, LineType type)
{
    std::string text = "(";
    if (modifier == 2 || modifier == 3)
        text += "float4(1.0) - ";
    switch (source)
    {
    case 0:
        text += "prev";
        break;
    case 1:
        text += "texture";
        break;
    case 2:
        // Each stage has its own environment colour, a member listed in FragmentUniformMembers.
        text += "mtl_u.textureEnvColor" + std::to_string(stage);
        break;
    case 3:
        text += "mtl_i.v_color";
        break;
    default:
        // An unknown source is logged and replaced by a constant, which keeps the generated
        // expression well formed.
        ConsolePrintf("Error: Unsupported combiner source %d\n", source);
        text += "float4(1.0)";
        break;
    }
    text += ")";
    if (modifier > 3)
        return text;
    const bool alpha = modifier == 1 || modifier == 3;
    switch (type)
    {
    case LineType::kFloat4:
        text += alpha ? ".aaaa" : ".rgba";
        break;
    case LineType::kFloat3:
        text += alpha ? ".aaa" : ".rgb";
        break;
    case LineType::kFloat:
        // A single component is the alpha whichever modifier is given; modifiers 2 and 3 still
        // invert it.
        text += ".a";
        break;
    }
    return text;
}

// Writes one assignment to color, or to the part of it that target names. Operation 1 on texture
// and vertex colour with scale 2 and four components gives "color = (texture).rgba *
// (mtl_i.v_color).rgba * float(2.0);".
void CombinerLine(std::ostringstream& out, uint32_t word, int stage, const char* target, LineType type)
{
    const ShaderLang::DecodedCombiner c = ShaderLang::DecodeCombinerWord(word, true);
    const std::string t = TypeName(type);
    const std::string s0 = Operand(c.source0, c.operand0, stage, type);
    const std::string s1 = Operand(c.source1, c.operand1, stage, type);
    std::string expression;
    switch (c.operation)
    {
    case 0:
        expression = s0;
        break;
    case 1:
        expression = s0 + " * " + s1;
        break;
    case 2:
        // The outer parentheses make the scale appended at the end apply to the whole sum, not
        // just its last term.
        expression = "(" + s0 + " + " + s1 + ")";
        break;
    case 3:
        expression = "(" + s0 + " + " + s1 + " - " + t + "(0.5)" + ")";
        break;
    case 4:
        expression = "(" + s0 + " - " + s1 + ")";
        break;
    case 5:
        // mix returns its first argument at factor 0, hence the swapped order: a factor of 0.25
        // gives a quarter of source 0 and three quarters of source 1. The factor is one component
        // taken from source 2's alpha.
        expression = "mix(" + s1 + ", " + s0 + ", " + Operand(c.source2, c.operand2, stage, LineType::kFloat) + ")";
        break;
    case 6:
    {
        // The dot product needs three components even when the target has one. Inputs in 0..1
        // stand for -1..1, and the two doublings give the factor 4: (0.5, 0.5, 1) with itself
        // gives 4 * 0.25 = 1. With a four-component target, alpha comes from source 0 instead of
        // the dot product.
        const std::string a = Operand(c.source0, c.operand0, stage, LineType::kFloat3);
        const std::string b = Operand(c.source1, c.operand1, stage, LineType::kFloat3);
        if (type == LineType::kFloat4)
            expression = "float4(float3(4.0 * dot(" + a + " - float3(0.5), " + b + " - float3(0.5))), " +
                         Operand(c.source0, c.operand0, stage, LineType::kFloat) + ")";
        else
            expression = t + "(4.0* dot(" + a + " - float3(0.5), " + b + " - float3(0.5)))";
        break;
    }
    case 7:
        // Unlike operation 6, the dot product fills every component of the target, alpha included.
        expression = t + "(4.0 * dot(" + Operand(c.source0, c.operand0, stage, LineType::kFloat3) + " - float3(0.5), " +
                     Operand(c.source1, c.operand1, stage, LineType::kFloat3) + " - float3(0.5)))";
        break;
    case 8:
        expression = "(" + s0 + " * " + Operand(c.source2, c.operand2, stage, type) + " + " + s1 + ")";
        break;
    case 9:
        expression = "(" + s0 + " * " + Operand(c.source2, c.operand2, stage, type) + " - " + s1 + ")";
        break;
    default:
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Error: Unknown combiner operation %d\n", c.operation);
        LogToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0);
        // A constant of the right width keeps the generated source compilable after the error is
        // logged.
        expression = t + "(1.0)";
        break;
    }
    }
    out << "        color" << target << " = " << expression;
    if (c.scale != 1)
        out << " * float(" << c.scale << ".0)";
    out << ";\n";
}

// Decides whether the vertex function declares eyePosition. It has to cover each generated line
// that uses that variable: point and spot lights, and texture generation modes 1 and 4. A new user
// of eyePosition needs its condition here, or the generated source will not compile.
bool NeedsEyePosition(const FixedFunctionStateMetal& key)
{
    if (IsLighting(key) && key.lightCount > 0 && (key.flags & FixedFunctionStateMetal::kAllLightsDirectional) == 0)
        return true;
    for (int i = 0; i < key.stageCount && i < 8; ++i)
        if (key.texGenModes[i] == 1 || key.texGenModes[i] == 4)
            return true;
    return false;
}

// The texture coordinate member a stage passes from the vertex to the fragment function.
void TexCoordMember(std::ostringstream& out, const FixedFunctionStateMetal& key, int n)
{
    // Both functions declare their members through here, which keeps the types equal on the two
    // sides. Mode 2 passes four components because the fragment function divides by w per pixel; a
    // cube map needs three for its direction.
    if (key.texGenModes[n] == 2)
        out << "\tfloat4 texcoord" << n << ";\n";
    else if (key.IsCube(n))
        out << "\tfloat3 texcoord" << n << ";\n";
    else
        out << "\tfloat2 texcoord" << n << ";\n";
}

// Emits the lighting helpers. The three light kinds differ in direction and attenuation and share
// computeLighting for the diffuse and specular terms. Each light is clamped to 0..1 on its own,
// before VertexText adds it to the sum.
void AddLightingFunctions(std::ostringstream& out, const FixedFunctionStateMetal& key)
{
    out << "float3 direction(float4 from, float4 to);\n"
           "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
           "MaterialParameters mat);\n"
           "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat);\n"
           "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
           "MaterialParameters mat);\n"
           "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
           "MaterialParameters mat);\n";
    // Works on homogeneous points without dividing: with both w at 1 it is the plain difference,
    // and a target with w of 0 yields the target's xyz scaled by the source's w.
    out << "float3 direction(float4 from, float4 to)\n{\n\treturn (to.xyz * from.w - from.xyz * to.w);\n}\n\n";
    out << "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
           "MaterialParameters mat)\n"
           "{\n"
           "\tfloat NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
           "\tfloat3 color = NdotL * mat.diffuse.rgb * light.diffuse.rgb;\n";
    // The highlight uses a half vector with a fixed viewer along +z in eye space, so it needs no
    // eye position. Without the flag the pow call is left out of the source altogether.
    if (key.flags & FixedFunctionStateMetal::kSpecular)
        out << "\tif (NdotL > 0.0)\n"
               "\t{\n"
               "\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n"
               "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
               "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n"
               "    }\n";
    out << "\treturn color;\n}\n\n";
    // For a directional light the position holds the direction towards the light. It is not
    // normalised here, so its length scales the result.
    out << "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat)\n"
           "{\n"
           "    float3 dirToLight = light.position.xyz;\n"
           "    return clamp(computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n"
           "}\n\n";
    // Shared by point and spot lights. The squared distance has to be taken before dirToLight is
    // normalised. With atten.z at 0.25 and a distance of 2, the attenuation is 1 / (1 + 0.25 * 4)
    // = 0.5.
    const char* pointBody = "    float3 dirToLight = direction(eyePosition, light.position);\n"
                            "    float distSqr = dot(dirToLight, dirToLight);\n"
                            "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                            "    dirToLight *= rsqrt(distSqr);\n";
    out << "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
           "MaterialParameters mat)\n"
           "{\n"
        << pointBody
        << "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n"
           "}\n\n";
    // The cone fades linearly in the cosine: atten.x is the cosine where light begins and atten.y
    // the slope from there. With 0.5 and 2, a cosine of 0.75 gives 0.5, and 1 gives full light.
    out << "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
           "MaterialParameters mat)\n"
           "{\n"
        << pointBody
        << "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
           "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
           "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
           "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n"
           "}\n";
}

// One uniform, known by two names: the member in the generated struct and the built-in parameter
// that supplies its value.
struct UniformMember
{
    // FillLayout gives "float4x4" 64 bytes and any other type 16, so a type of another size would
    // shift the members after it.
    const char* type;
    std::string name;
    std::string builtin;
};

// Lists the vertex uniforms in memory order. The list is the same for every key, used or not, so
// one layout fits all generated vertex functions. It comes to 12 matrices, 9 vectors and 32 light
// vectors: 768 + 144 + 512 = 1424 bytes.
std::vector<UniformMember> VertexUniformMembers()
{
    std::vector<UniformMember> members = {
        {"float4x4", "mvp", "glstate_matrix_mvp"},
        {"float4x4", "mv", "glstate_matrix_modelview0"},
        {"float4x4", "mv_invt", "glstate_matrix_invtrans_modelview0"},
        {"float4x4", "normalMatrix", "_glesNormalMatrix"},
    };
    for (int i = 0; i < 8; ++i)
        members.push_back(
            {"float4x4", "matrix_texture" + std::to_string(i), "glstate_matrix_texture" + std::to_string(i)});
    const UniformMember vectors[] = {
        {"float4", "fogColor", "_glesFogColor"},
        {"float4", "fogParams", "_glesFogParams"},
        {"float4", "lightmodel_ambient", "glstate_lightmodel_ambient"},
        {"float4", "ff_color", "_glesFFColor"},
        {"float4", "mat_ambient", "_glesFrontMaterial.ambient"},
        {"float4", "mat_diffuse", "_glesFrontMaterial.diffuse"},
        {"float4", "mat_specular", "_glesFrontMaterial.specular"},
        {"float4", "mat_shininess", "_glesFrontMaterial.shininess"},
        {"float4", "mat_emission", "_glesFrontMaterial.emission"},
    };
    members.insert(members.end(), std::begin(vectors), std::end(vectors));
    const char* lightParts[4][2] = {{"Diffuse", "zozez_LightColor"},
                                    {"Position", "zozez_LightPosition"},
                                    {"SpotDirection", "zozez_SpotDirection"},
                                    {"Atten", "zozez_LightAtten"}};
    // Lights are grouped by part, not by light: all eight diffuse colours come first, then all
    // positions. The parts start at byte 912, so light2Position is at 912 + 128 + 32 = 1072.
    for (const auto& part : lightParts)
        for (int i = 0; i < 8; ++i)
            members.push_back({"float4", "light" + std::to_string(i) + part[0], part[1] + std::to_string(i)});
    return members;
}

// The eight stage colours fill bytes 0 to 127, which puts the alpha reference at 128 and the total
// at 144 bytes.
std::vector<UniformMember> FragmentUniformMembers()
{
    std::vector<UniformMember> members;
    for (int i = 0; i < 8; ++i)
        members.push_back(
            {"float4", "textureEnvColor" + std::to_string(i), "_glesTextureEnvColor" + std::to_string(i)});
    members.push_back({"float4", "alphaTestReference", "_glesAlphaTestReference"});
    return members;
}

// Writes the vertex function in the order the language needs: structs, lighting helpers, uniforms,
// then the body. The body handles position, texture coordinates, colour and fog in turn.
std::string VertexText(const FixedFunctionStateMetal& key)
{
    std::ostringstream out;
    const int stages = std::min<int>(key.stageCount, 8);
    bool uses[8] = {};
    // A stage whose combiners never read the texture gets no coordinate, neither as an input nor
    // as an output.
    for (int n = 0; n < stages; ++n)
        uses[n] = FixedFunctionStageUsesTexture(key, n);
    const bool lighting = IsLighting(key);
    // The colour attribute is left out when lighting ignores it or when a constant colour takes
    // its place.
    const bool readsColor =
        !LightingWithoutColorMaterial(key) && (key.flags & FixedFunctionStateMetal::kConstantColor) == 0;

    // Attribute numbers are dense: an absent input leaves no gap. With no colour, a normal, and
    // textures in stages 0 and 2, the order is position 0, normal 1, texcoord0 2, texcoord2 3. The
    // vertex descriptor has to number its attributes the same way.
    int attribute = 0;
    out << "struct ffpMtlVProgInput\n{\n\tfloat4\tpos [[attribute(" << attribute++ << ")]];\n";
    if (readsColor)
        out << "\tfloat4 color [[attribute(" << attribute++ << ")]];\n";
    if (key.flags & kFFMetalNormalInput)
        out << "\tfloat3 normal [[attribute(" << attribute++ << ")]];\n";
    for (int n = 0; n < stages; ++n)
        if (uses[n])
            out << "\tfloat3 texcoord" << n << " [[attribute(" << attribute++ << ")]];\n";
    out << "};\n";

    out << "struct ffpMtlVProgOutput\n{\n\tfloat4\tscreen_pos [[position]];\n\tfloat4\tv_color;\n";
    for (int n = 0; n < stages; ++n)
        if (uses[n])
            TexCoordMember(out, key, n);
    if (key.fogMode > 0)
        out << "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    out << "\tfloat\tpoint_sz [[point_size]];\n};\n\n";

    out << "struct LightSourceParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tposition;\n\tfloat4\tatten;\n"
           "\tfloat3\tspotDirection;\n};\n"
           "struct MaterialParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tspecular;\n\tfloat\tshininess;\n};\n\n";
    // Comes after the light and material structs, which the helper signatures name.
    if (lighting)
        AddLightingFunctions(out, key);

    out << "struct ffpMtlVProgUniform\n{\n";
    for (const UniformMember& m : VertexUniformMembers())
        out << "\t" << m.type << "\t" << m.name << ";\n";
    out << "};\n";

    out << "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant ffpMtlVProgUniform& "
           "mtl_u [[buffer(0)]])\n{\n\tffpMtlVProgOutput mtl_o;\n\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n"
           "\tmtl_o.point_sz = 1.0f;\n";
    if (NeedsEyePosition(key))
        out << "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n";

    for (int n = 0; n < stages; ++n)
    {
        if (!uses[n])
            continue;
        const uint32_t texGen = key.texGenModes[n];
        // The w of 0 keeps the texture matrix's translation out of a direction. In mode 4 the
        // transformed coordinate then acts as the normal about which the eye position is
        // reflected.
        if (key.IsCube(n))
        {
            out << "\tmtl_o.texcoord" << n << " = (mtl_u.matrix_texture" << n << " * float4(mtl_i.texcoord" << n
                << ", 0)).xyz;\n";
            if (texGen == 4)
                out << "\tmtl_o.texcoord" << n << " = reflect(eyePosition.xyz * eyePosition.w, mtl_o.texcoord" << n
                    << ");\n";
        }
        else if (texGen == 1)
        {
            // Sphere mapping, with the normal arriving in the texture coordinate. A reflection of
            // (0, 0, 1) becomes (0, 0, 2), so m is 0.25 and the result is the centre, (0.5, 0.5).
            // The braces let several stages declare n, refl and m.
            out << "{\n    float3 n = float3(mtl_u.mv_invt * float4(mtl_i.texcoord" << n << ", 0));\n"
                << "    float3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + float3(0,0,1);\n"
                << "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n"
                << "    float2 texCoord = refl.xy * m + float2(0.5, 0.5);\n"
                << "    mtl_o.texcoord" << n << " = (mtl_u.matrix_texture" << n << " * float4(texCoord, 0, 0)).xy;\n"
                << "}\n";
        }
        else if (texGen == 2)
            out << "    mtl_o.texcoord" << n << " = mtl_u.matrix_texture" << n << " * float4(mtl_i.texcoord" << n
                << ", 1);\n";
        else if (key.UsesTextureMatrix(n))
        {
            // The temporary carries the stage number because these lines share one scope. A
            // projective stage divides by w here, per vertex, whereas mode 2 leaves the division
            // to the fragment function.
            out << "    float4 tmpTexCoord" << n << " = mtl_u.matrix_texture" << n << " * float4(mtl_i.texcoord" << n
                << ", 1);\n";
            out << "    mtl_o.texcoord" << n << " = tmpTexCoord" << n;
            if (key.IsProjective(n))
                out << ".xy / tmpTexCoord" << n << ".w;\n";
            else
                out << ".xy;\n";
        }
        else
            out << "\tmtl_o.texcoord" << n << " = mtl_i.texcoord" << n << ".xy;\n";
    }

    // vertexColor is declared for the unlit path and for colour material; the lighting lines below
    // name it only when a colour material flag is set.
    if (!LightingWithoutColorMaterial(key))
        out << ((key.flags & FixedFunctionStateMetal::kConstantColor) ? "\tfloat4 vertexColor = mtl_u.ff_color;\n"
                                                                      : "\tfloat4 vertexColor = mtl_i.color;\n");
    if (lighting)
    {
        const bool mode1 = (key.flags & FixedFunctionStateMetal::kColorMaterialEmission) != 0;
        const bool mode2 = (key.flags & FixedFunctionStateMetal::kColorMaterialAmbientDiffuse) != 0;
        // Colour material lets the vertex colour stand in for the emission, or for both ambient
        // and diffuse.
        const std::string e = mode1 ? "vertexColor" : "mtl_u.mat_emission";
        const std::string a = mode2 ? "vertexColor" : "mtl_u.mat_ambient";
        const std::string d = mode2 ? "vertexColor" : "mtl_u.mat_diffuse";
        out << "\tfloat3 color = " << e << ".rgb + " << a << ".rgb * mtl_u.lightmodel_ambient.rgb;\n";
        // Without lights or a normal input the colour remains emission plus ambient.
        if (key.lightCount > 0 && (key.flags & kFFMetalNormalInput))
        {
            out << "\tMaterialParameters mat;\n\tmat.diffuse = " << d << ";\n"
                << "\tmat.specular = mtl_u.mat_specular;\n\tmat.shininess = mtl_u.mat_shininess.x;\n"
                << "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, 0.0f)).xyz;\n";
            for (int n = 0; n < key.lightCount && n < 8; ++n)
            {
                out << "\tLightSourceParameters light" << n << ";\n"
                    << "\tlight" << n << ".diffuse = mtl_u.light" << n << "Diffuse;\n"
                    << "\tlight" << n << ".position = mtl_u.light" << n << "Position;\n"
                    << "\tlight" << n << ".spotDirection = mtl_u.light" << n << "SpotDirection.xyz;\n"
                    << "\tlight" << n << ".atten = mtl_u.light" << n << "Atten;\n";
                // Type 0 is a spot light, 1 a directional light, and the rest are point lights.
                switch (key.GetLightType(n))
                {
                case 0:
                    out << "\tcolor += computeSpotLight(light" << n << ", eyePosition, eyeNormal, mat);\n";
                    break;
                case 1:
                    out << "\tcolor += computeDirLight(light" << n << ", eyeNormal, mat);\n";
                    break;
                default:
                    out << "\tcolor += computePointLight(light" << n << ", eyePosition, eyeNormal, mat);\n";
                    break;
                }
            }
        }
        // Alpha is taken from the diffuse source and is not affected by the lights.
        out << "    float alpha = " << d << ".a;\n    mtl_o.v_color = float4(color, alpha);\n";
    }
    else
        out << "    mtl_o.v_color = vertexColor;\n";

    // fogVar is the share of the fragment's own colour that remains: 1 is no fog, 0 full fog. Mode
    // 3 squares the scaled depth, mode 2 uses it as it is, and mode 1 is linear. In mode 2 a
    // scaled depth of 1 gives exp2(-1) = 0.5.
    switch (key.fogMode)
    {
    case 3:
        out << "\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n\t_patchFog = _patchFog * _patchFog;\n"
               "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
        break;
    case 2:
        out << "\tfloat _patchFog = mtl_u.fogParams.y * mtl_o.screen_pos.z;\n"
               "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
        break;
    case 1:
        out << "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, 0.0, "
               "1.0));\n";
        break;
    default:
        break;
    }
    // Setting the factor's alpha to 1 before the multiplication makes the premultiplied fog alpha
    // 0, so fog leaves the fragment's alpha unchanged.
    if (key.fogMode >= 1 && key.fogMode <= 3)
        out << "\tmtl_o.fogVar.a = 1.0;\n\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n";
    out << "\treturn mtl_o;\n};\n";
    return out.str();
}

// Writes the fragment function: inputs matching the vertex output, then one combiner block per
// stage, fog, and the alpha test.
std::string FragmentText(const FixedFunctionStateMetal& key)
{
    std::ostringstream out;
    const int stages = std::min<int>(key.stageCount, 8);
    bool uses[8] = {};
    for (int n = 0; n < stages; ++n)
        uses[n] = FixedFunctionStageUsesTexture(key, n);

    out << "struct ffpMtlFShaderInput\n{\n\tfloat4 v_color;\n";
    for (int n = 0; n < stages; ++n)
        if (uses[n])
            TexCoordMember(out, key, n);
    if (key.fogMode > 0)
        out << "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    out << "};\n";
    out << "struct ffpMtlFShaderOutput\n{\n\tfloat4 fragData0 [[color(0)]];\n};\n";
    out << "struct ffpMtlFShaderUniform\n{\n";
    for (const UniformMember& m : FragmentUniformMembers())
        out << "\t" << m.type << "\t" << m.name << ";\n";
    out << "};\n";

    out << "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n\tffpMtlFShaderInput mtl_i [[stage_in]],\n";
    // Every stage gets its texture and sampler arguments, even if it never samples, so the slot
    // number always equals the stage number.
    for (int n = 0; n < stages; ++n)
        out << "\t" << (key.IsCube(n) ? "texturecube<float>" : "texture2d<float>") << " tex" << n << " [[texture(" << n
            << ")]], sampler smp" << n << " [[sampler(" << n << ")]],\n";
    out << "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n)\n{\n\tffpMtlFShaderOutput mtl_o;\n"
           "    float4 color = mtl_i.v_color;\n";

    for (int n = 0; n < stages; ++n)
    {
        // Each stage has its own braces, so texture and prev can be declared anew in the next one.
        out << "    {\n        /* Combiner " << n << " */\n";
        if (uses[n])
        {
            // Mode 2 on a 2D texture divides by w per pixel, after interpolation, which is why its
            // coordinate has four components.
            const bool projected2D = !key.IsCube(n) && key.texGenModes[n] == 2;
            if (projected2D)
                out << "\tfloat2 texCoord" << n << " = mtl_i.texcoord" << n << ".xy / mtl_i.texcoord" << n << ".w;\n";
            out << "\t\tfloat4 texture = tex" << n << ".sample(smp" << n << ", ";
            if (projected2D)
                out << "texCoord" << n;
            else
                out << "mtl_i.texcoord" << n;
            out << "." << (key.IsCube(n) ? "xyz" : "xy") << ");\n";
        }
        // prev is a copy of the earlier result, or of the vertex colour in stage 0. With separate
        // combiners the colour line changes color first, and the alpha line must still see the old
        // value. The void cast marks prev as used when no source reads it.
        out << "\t\tfloat4 prev = " << (n == 0 ? "mtl_i.v_color" : "color") << ";\n\t\t(void)prev;\n";
        // Equal words fit in one four-component line; different ones need a line each for colour
        // and alpha.
        if (key.colorCombiners[n] != key.alphaCombiners[n])
        {
            CombinerLine(out, key.colorCombiners[n], n, ".rgb", LineType::kFloat3);
            CombinerLine(out, key.alphaCombiners[n], n, ".a", LineType::kFloat);
        }
        else
            CombinerLine(out, key.colorCombiners[n], n, "", LineType::kFloat4);
        out << "    }\n";
    }
    if (key.fogMode > 0)
        out << "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n";
    // The comparisons are inverted because they state when to discard. Function 5 passes on
    // greater, so it discards on " <= ": with a reference of 0.5, an alpha of 0.5 is dropped.
    // Function 1 discards every fragment, and 0 or values above 7 add no test.
    static const char* const kNegated[8] = {nullptr, nullptr, " >= ", " != ", " > ", " <= ", " == ", " < "};
    if (key.alphaTestFunc == 1)
        out << "        discard_fragment();\n";
    else if (key.alphaTestFunc >= 2 && key.alphaTestFunc <= 7)
        out << "    if(color.a" << kNegated[key.alphaTestFunc] << "mtl_u.alphaTestReference.a)\n"
            << "        discard_fragment();\n";
    out << "\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n";
    return out.str();
}

constexpr const char* kHeader = "#include <metal_stdlib>\nusing namespace metal;\n";

// Registers the members one after another without padding. That matches the generated struct,
// because float4x4 and float4 both have a 16-byte alignment in Metal and sizes that are multiples
// of 16.
void FillLayout(GpuProgramParameters& layout, const char* name, int size, const std::vector<UniformMember>& members)
{
    layout.ClearConstantBuffers();
    layout.AddConstantBuffer(PropertyNameToID(name), size, 0);
    int offset = 0;
    for (const UniformMember& m : members)
    {
        if (std::string(m.type) == "float4x4")
        {
            layout.AddMatrixParam(offset, kShaderParamFloat, m.builtin.c_str(), 4, 4, 0, nullptr);
            offset += 64;
        }
        else
        {
            layout.AddVectorParam(offset, kShaderParamFloat, 4, m.builtin.c_str(), 0, nullptr);
            offset += 16;
        }
    }
    // Called once all parameters have been added.
    layout.MakeReady();
}

} // namespace

// The stage indexes the key's arrays unchecked, so callers keep it in 0..7. One texture read in
// either the colour or the alpha combiner is enough.
bool FixedFunctionStageUsesTexture(const FixedFunctionStateMetal& key, int stage)
{
    return CombinerReadsTexture(key.colorCombiners[stage]) || CombinerReadsTexture(key.alphaCombiners[stage]);
}

// Puts both functions into one source under a single header; this works because their struct and
// function names differ.
std::string GenerateFixedFunctionSource(const FixedFunctionStateMetal& key)
{
    return std::string(kHeader) + "\n\n/* Vertex Program */\n\n" + VertexText(key) + "\n\n/* Fragment Shader */\n\n" +
           FragmentText(key);
}

std::string GenerateFixedFunctionVertexSource(const FixedFunctionStateMetal& key)
{
    return std::string(kHeader) + VertexText(key);
}

std::string GenerateFixedFunctionFragmentSource(const FixedFunctionStateMetal& key)
{
    return std::string(kHeader) + FragmentText(key);
}

// The block sizes are constants rather than sums over the lists, so adding a uniform means
// updating the matching constant too.
void BuildFixedFunctionUniformLayouts(GpuProgramParameters& vertex, GpuProgramParameters& fragment)
{
    FillLayout(vertex, "ffpMtlVProgUniform", kFFMetalVertexUniformSize, VertexUniformMembers());
    FillLayout(fragment, "ffpMtlFShaderUniform", kFFMetalFragmentUniformSize, FragmentUniformMembers());
}

// A strict ordering of keys for the vertex function: whole-key fields first, then stage by stage.
// The alpha test is left out, so keys differing only there count as equal. The combiners take part
// because they decide which stages have coordinates.
bool FixedFunctionVertexLessMetal(const FixedFunctionStateMetal& a, const FixedFunctionStateMetal& b)
{
    const auto head = [](const FixedFunctionStateMetal& k) {
        return std::make_tuple(k.lightTypes, k.texCoordFlags, k.cubeBits, k.stageCount, k.lightCount, k.fogMode,
                               k.flags);
    };
    if (head(a) != head(b))
        return head(a) < head(b);
    // All eight stages are compared whatever the stage count, so stale values in unused stages
    // make otherwise equal keys differ.
    for (int i = 0; i < 8; ++i)
    {
        const auto sa = std::make_tuple(a.texGenModes[i], a.colorCombiners[i], a.alphaCombiners[i]);
        const auto sb = std::make_tuple(b.texGenModes[i], b.colorCombiners[i], b.alphaCombiners[i]);
        if (sa != sb)
            return sa < sb;
    }
    return false;
}

// The counterpart for the fragment function. Lights and flags are left out because FragmentText
// does not read them, so a lit and an unlit key can compare equal here; the alpha test function is
// included.
bool FixedFunctionFragmentLessMetal(const FixedFunctionStateMetal& a, const FixedFunctionStateMetal& b)
{
    const auto head = [](const FixedFunctionStateMetal& k)
    { return std::make_tuple(k.cubeBits, k.stageCount, k.fogMode, k.alphaTestFunc); };
    if (head(a) != head(b))
        return head(a) < head(b);
    for (int i = 0; i < 8; ++i)
    {
        const auto sa = std::make_tuple(a.texGenModes[i], a.colorCombiners[i], a.alphaCombiners[i]);
        const auto sb = std::make_tuple(b.texGenModes[i], b.colorCombiners[i], b.alphaCombiners[i]);
        if (sa != sb)
            return sa < sb;
    }
    return false;
}
