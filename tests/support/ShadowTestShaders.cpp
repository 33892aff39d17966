/*
 * Builds two shader texts from one GLSL ES 3 body that all their passes share. Each pass gives
 * ShadowVariantPrograms its keyword sets and, where it has one, a role; these become #define lines
 * that choose the branch of the body to run. Gles2Text derives the GLSL ES 1.00 twin by plain text
 * replacement, so its patterns must match the body character for character: whoever rewords a
 * lookup or a declaration there has to change the pattern here.
 */
#include "tests/support/ShadowTestShaders.h"

#include <vector>

namespace
{
// One pass program in every keyword combination given; body is GLSL ES 3 with VERTEX and
// FRAGMENT sections that test the keywords with #ifdef.
// The same program in GLSL ES 1.00: attributes and varyings, the 2D and cube lookups of
// that version, and depth maps compared by hand.
std::string Gles2Text(const std::string& body)
{
    // Cuts at the marker, whose 16 characters are skipped and written again at the end with the
    // extra definitions behind them. The body must contain it, as there is no check for a missing
    // one.
    const size_t split = body.find("#ifdef FRAGMENT\n");
    std::string vertex = body.substr(0, split);
    std::string fragment = body.substr(split + 16);
    const auto replaceAll = [](std::string& text, const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text, so a replacement is never itself replaced.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replaceAll(vertex, "\nin ", "\nattribute ");
    replaceAll(vertex, "\nout ", "\nvarying ");
    replaceAll(fragment, "out highp vec4 fragColor;\n", "");
    replaceAll(fragment, "\nin ", "\nvarying ");
    // The fragment half starts directly with an "in" line; having no newline before it, that line
    // escapes the replacement above.
    if (fragment.rfind("in ", 0) == 0)
        fragment = "varying " + fragment.substr(3);
    replaceAll(fragment, "sampler2DShadow", "sampler2D");
    // Does by hand what the shadow sampler did: divide by w, then compare depths. For c = (2, 1,
    // 1.5, 2) and no offset, p is (1, 0.5, 0.75); a stored 0.7 gives 0 (shadow), a stored 0.8
    // gives 1 (lit).
    replaceAll(fragment, "return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w));",
               "highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w; return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;");
    // The second closing bracket belongs to the surrounding mix call; it is part of the pattern so
    // that the conditional ends up as mix's last argument.
    replaceAll(fragment, "texture(_ShadowMapTexture, c))", "texture2D(_ShadowMapTexture, c.xy).r < c.z ? 0.0 : 1.0)");
    replaceAll(fragment, "texture(_ShadowMapTexture, v)", "textureCube(_ShadowMapTexture, v)");
    // Must come last: run earlier, it would rename the shadow and cube lookups and their patterns
    // would no longer match.
    replaceAll(fragment, "texture(", "texture2D(");
    return vertex + "#ifdef FRAGMENT\nprecision highp float;\n#define fragColor gl_FragColor\n" + fragment;
}

std::string ShadowVariantPrograms(const std::vector<std::vector<std::string>>& variants, const std::string& body,
                                  const std::string& role = "")
{
    std::string vp = "Program \"vp\" {\n", fp = "Program \"fp\" {\n";
    for (const auto& keywords : variants)
    {
        // The role is defined in each variant but left out of the Keywords block, so it is fixed
        // for the pass, not selectable. The set {"SHADOWS_DEPTH", "SHADOWS_SOFT"} gives two
        // defines and a block with both names; an empty set gives a variant without a block.
        std::string list, defines = role.empty() ? "" : "#define " + role + "\n";
        for (const std::string& k : keywords)
        {
            list += " \"" + k + "\"";
            defines += "#define " + k + "\n";
        }
        const std::string keywordBlock = list.empty() ? "" : "Keywords {" + list + " } ";
        // The vertex entry carries the source of both stages and the fragment entry only its
        // header. The defines follow #version, which GLSL ES wants ahead of them.
        vp += "SubProgram \"gles3 \" { " + keywordBlock + "\"!!GLES3#version 300 es\n" + defines + body + "\" }\n";
        fp += "SubProgram \"gles3 \" { " + keywordBlock + "\"!!GLES3\" }\n";
        vp += "SubProgram \"gles \" { " + keywordBlock + "\"!!GLES\n" + defines + Gles2Text(body) + "\" }\n";
        fp += "SubProgram \"gles \" { " + keywordBlock + "\"!!GLES\" }\n";
    }
    return vp + "}\n" + fp + "}\n";
}

const char* const kVertex = R"(#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp vec4 zozez_LightShadowBias;
in highp vec3 _glesNormal;
out highp vec3 worldPos;
out highp vec3 worldNormal;
out highp float viewDepth;
void main() {
  worldNormal = mat3(_Object2World) * _glesNormal;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  worldPos = (_Object2World * _glesVertex).xyz;
  viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
#ifdef CASTER
#ifndef SHADOWS_CUBE
  gl_Position.z += zozez_LightShadowBias.x * gl_Position.w;
#endif
#endif
}
#endif
#ifdef FRAGMENT
in highp vec3 worldPos;
in highp vec3 worldNormal;
in highp float viewDepth;
out highp vec4 fragColor;
uniform highp sampler2D _LightBuffer;
uniform highp vec4 zozez_LightColor0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 zozez_ShadowSplitSpheres0;
uniform highp vec4 zozez_ShadowSplitSpheres1;
uniform highp vec4 zozez_ShadowSplitSpheres2;
uniform highp vec4 zozez_ShadowSplitSpheres3;
uniform highp vec4 zozez_ShadowSplitSqRadii;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
highp vec4 EncodeDistance(highp float v) {
  highp vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(v, 0.9999));
  return e - e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
highp float DecodeDistance(highp vec4 e) { return dot(e, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }
#if defined(SHADOWS_SCREEN) && !defined(COLLECTOR)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) { return DecodeDistance(texture(_ShadowMapTexture, v)) < d ? 0.0 : 1.0; }
#elif defined(SHADOWS_DEPTH) || defined(COLLECTOR)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
highp float Attenuation() {
  highp float atten = 1.0;
#if defined(SHADOWS_SCREEN) && !defined(COLLECTOR)
  atten = texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  atten = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) +
                  CubeTap(v + vec3(-k, k, -k), d) + CubeTap(v + vec3(k, -k, -k), d));
#else
  atten = CubeTap(v, d);
#endif
  atten = mix(_LightShadowData.x, 1.0, atten);
#elif defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  atten = 0.25 * (Tap(c, _ShadowOffsets0.xy) + Tap(c, _ShadowOffsets1.xy) + Tap(c, _ShadowOffsets2.xy) +
                  Tap(c, _ShadowOffsets3.xy));
#else
  atten = Tap(c, vec2(0.0));
#endif
  atten = mix(_LightShadowData.x, 1.0, atten);
#endif
  return atten;
}
void main() {
#if defined(CASTER)
#ifdef SHADOWS_CUBE
  fragColor = EncodeDistance(length(worldPos - _LightPositionRange.xyz) * _LightPositionRange.w);
#else
  fragColor = vec4(0.0);
#endif
#elif defined(COLLECTOR)
  highp vec4 p = vec4(worldPos, 1.0);
#ifdef SHADOWS_SPLIT_SPHERES
  highp vec3 d0 = worldPos - zozez_ShadowSplitSpheres0.xyz;
  highp vec3 d1 = worldPos - zozez_ShadowSplitSpheres1.xyz;
  highp vec3 d2 = worldPos - zozez_ShadowSplitSpheres2.xyz;
  highp vec3 d3 = worldPos - zozez_ShadowSplitSpheres3.xyz;
  highp vec4 w = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), zozez_ShadowSplitSqRadii));
  w.yzw = clamp(w.yzw - w.xyz, 0.0, 1.0);
#else
  highp vec4 w = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear)) * vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
#endif
  highp vec3 c = (_World2Shadow * p).xyz * w.x + (_World2Shadow1 * p).xyz * w.y + (_World2Shadow2 * p).xyz * w.z +
                 (_World2Shadow3 * p).xyz * w.w;
  highp float s = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
  fragColor = vec4(s, viewDepth * _ProjectionParams.w, 0.0, 1.0);
#elif defined(CASTER_COLOUR)
  fragColor = vec4(1.0, 0.0, 0.0, 1.0);
#elif defined(VERTEX_LIT)
  fragColor = vec4(0.0, min(zozez_LightColor0.g, 1.0), 0.0, 1.0);
#elif defined(PREPASS_BASE)
  fragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0);
#elif defined(PREPASS_FINAL) && defined(HDR_LIGHT_PREPASS_ON)
  // The HDR buffer holds the light itself; half of it still saturates the lit wall only
  // when the buffer kept values above 1.
  highp vec3 light = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb * 0.5;
  fragColor = vec4(0.0, min(light.g, 1.0), 0.0, 1.0);
#elif defined(PREPASS_FINAL)
  highp vec3 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(1.0e-6)));
  fragColor = vec4(0.0, min(light.g, 1.0), 0.0, 1.0);
#else
  fragColor = vec4(0.0, min(_LightColor0.g, 1.0) * Attenuation(), 0.0, 1.0);
#endif
}
#endif
)";

} // namespace

std::string ShadowWallShaderText()
{
    const std::vector<std::vector<std::string>> base = {{"SHADOWS_OFF"}, {"SHADOWS_SCREEN"}};
    // These sets have no role, so they reach the body's last branch, green times Attenuation().
    // The keywords only choose the lookup: none, depth map, cube map or screen texture, the first
    // giving 1.
    const std::vector<std::vector<std::string>> add = {
        {"SHADOWS_OFF"}, {"SHADOWS_DEPTH"}, {"SHADOWS_DEPTH", "SHADOWS_SOFT"}, {"SHADOWS_CUBE"},
        {"SHADOWS_CUBE", "SHADOWS_SOFT"}, {"SHADOWS_SCREEN"}};
    // Both forms weight four cascades so that one counts. With split spheres, a point outside the
    // first but inside the other three starts as (0, 1, 1, 1); subtracting each left neighbour and
    // clamping leaves (0, 1, 0, 0), the innermost. The other form compares view depth with each
    // split's near and far.
    const std::vector<std::vector<std::string>> collector = {{"SHADOWS_DEPTH"}, {"SHADOWS_DEPTH", "SHADOWS_SPLIT_SPHERES"}};
    // The additive pass blends One One, so each light adds to what is drawn. Without the HDR
    // keyword the final pre-pass decodes light as -log2: a buffer value of 0.25 means 2, which is
    // cut to 1.
    return "Shader \"Test/ShadowWall\" { SubShader {\n"
           "Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n" + ShadowVariantPrograms(base, kVertex) + "}\n"
           "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Blend One One ZWrite Off\n" + ShadowVariantPrograms(add, kVertex) + "}\n"
           "Pass { Tags { \"LightMode\" = \"ShadowCollector\" }\n" + ShadowVariantPrograms(collector, kVertex, "COLLECTOR") + "}\n"
           "Pass { Tags { \"LightMode\" = \"PrePassBase\" }\n" + ShadowVariantPrograms({{}}, kVertex, "PREPASS_BASE") + "}\n"
           "Pass { Tags { \"LightMode\" = \"PrePassFinal\" }\n" + ShadowVariantPrograms({{}, {"HDR_LIGHT_PREPASS_ON"}}, kVertex, "PREPASS_FINAL") + "}\n"
           "Pass { Tags { \"LightMode\" = \"Vertex\" }\n" + ShadowVariantPrograms({{}}, kVertex, "VERTEX_LIT") + "}\n"
           "} }";
}

std::string ShadowCasterShaderText()
{
    const std::vector<std::vector<std::string>> colour = {{}};
    // Here the keywords choose what is written, not what is looked up: constant zero colour beside
    // the depth for depth maps, packed distance for cubes. Cull Off in that pass lets both faces
    // of the caster cast.
    const std::vector<std::vector<std::string>> caster = {{"SHADOWS_DEPTH"}, {"SHADOWS_CUBE"}};
    return "Shader \"Test/ShadowCaster\" { SubShader {\n"
           "Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n" + ShadowVariantPrograms(colour, kVertex, "CASTER_COLOUR") + "}\n"
           "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Cull Off\n" + ShadowVariantPrograms(caster, kVertex, "CASTER") + "}\n"
           "Pass { Tags { \"LightMode\" = \"Vertex\" }\n" + ShadowVariantPrograms(colour, kVertex, "CASTER_COLOUR") + "}\n"
           "} }";
}

