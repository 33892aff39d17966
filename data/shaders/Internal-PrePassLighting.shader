// Light pre-pass lighting: one light accumulated into the light buffer from the camera
// depth and the normals buffer (world normal in rgb). Pass 0 keeps light in the LDR
// encoding (the buffer holds 2^-light and lights multiply into it), pass 1 adds it (HDR).
// Every SubProgram is the same program with its keywords defined: the light kind from the
// light, and how its shadow is sampled (screen-space texture, spot map, cube map); on
// OpenGL ES 2 a spot map made for native shadow samplers ("SHADOWS_NATIVE") is compared
// through the shadow-sampler extension, any other depth map by hand.
Shader "Hidden/Internal-PrePassLighting" {
  Properties {
    _LightTexture0 ("", any) = "" {}
    _LightTextureB0 ("", 2D) = "" {}
    _ShadowMapTexture ("", any) = "" {}
  }
  SubShader {
    Pass {
      ZWrite Off
      Blend DstColor Zero
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3#version 300 es
#define DIRECTIONAL
#define SHADOWS_OFF
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES
#define DIRECTIONAL
#define SHADOWS_OFF
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES3#version 300 es
#define DIRECTIONAL
#define SHADOWS_SCREEN
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES
#define DIRECTIONAL
#define SHADOWS_SCREEN
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES3#version 300 es
#define SPOT
#define SHADOWS_OFF
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES
#define SPOT
#define SHADOWS_OFF
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES3#version 300 es
#define SPOT
#define SHADOWS_DEPTH
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES
#define SPOT
#define SHADOWS_DEPTH
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : require
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform lowp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  return shadow2DProjEXT(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w));
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "!!GLES3#version 300 es
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_SOFT
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "!!GLES
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_SOFT
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SOFT" } "!!GLES
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#define SHADOWS_SOFT
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : require
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform lowp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  return shadow2DProjEXT(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w));
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3#version 300 es
#define POINT
#define SHADOWS_OFF
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES
#define POINT
#define SHADOWS_OFF
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES3#version 300 es
#define POINT
#define SHADOWS_CUBE
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES
#define POINT
#define SHADOWS_CUBE
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_CUBE" "SHADOWS_SOFT" } "!!GLES3#version 300 es
#define POINT
#define SHADOWS_CUBE
#define SHADOWS_SOFT
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" "SHADOWS_SOFT" } "!!GLES
#define POINT
#define SHADOWS_CUBE
#define SHADOWS_SOFT
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
      }
      Program "fp" {
        SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3" }
        SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES3" }
        SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES3" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES3" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "!!GLES3" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "!!GLES" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SOFT" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES3" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_CUBE" "SHADOWS_SOFT" } "!!GLES3" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" "SHADOWS_SOFT" } "!!GLES" }
      }
    }
    Pass {
      ZWrite Off
      Blend One One
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3#version 300 es
#define DIRECTIONAL
#define SHADOWS_OFF
#define HDR_PASS
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES
#define DIRECTIONAL
#define SHADOWS_OFF
#define HDR_PASS
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES3#version 300 es
#define DIRECTIONAL
#define SHADOWS_SCREEN
#define HDR_PASS
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES
#define DIRECTIONAL
#define SHADOWS_SCREEN
#define HDR_PASS
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES3#version 300 es
#define SPOT
#define SHADOWS_OFF
#define HDR_PASS
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES
#define SPOT
#define SHADOWS_OFF
#define HDR_PASS
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES3#version 300 es
#define SPOT
#define SHADOWS_DEPTH
#define HDR_PASS
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES
#define SPOT
#define SHADOWS_DEPTH
#define HDR_PASS
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#define HDR_PASS
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : require
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform lowp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  return shadow2DProjEXT(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w));
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "!!GLES3#version 300 es
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_SOFT
#define HDR_PASS
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "!!GLES
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_SOFT
#define HDR_PASS
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SOFT" } "!!GLES
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#define SHADOWS_SOFT
#define HDR_PASS
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : require
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform lowp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  return shadow2DProjEXT(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w));
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3#version 300 es
#define POINT
#define SHADOWS_OFF
#define HDR_PASS
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES
#define POINT
#define SHADOWS_OFF
#define HDR_PASS
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES3#version 300 es
#define POINT
#define SHADOWS_CUBE
#define HDR_PASS
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES
#define POINT
#define SHADOWS_CUBE
#define HDR_PASS
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_CUBE" "SHADOWS_SOFT" } "!!GLES3#version 300 es
#define POINT
#define SHADOWS_CUBE
#define SHADOWS_SOFT
#define HDR_PASS
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 screenPos;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) { return textureProj(_ShadowMapTexture, vec4(c.xy + o * c.w, c.z, c.w)); }
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" "SHADOWS_SOFT" } "!!GLES
#define POINT
#define SHADOWS_CUBE
#define SHADOWS_SOFT
#define HDR_PASS
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 screenPos;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  screenPos = gl_Position;
  ray = mix((glstate_matrix_modelview0 * _glesVertex).xyz * vec3(-1.0, -1.0, 1.0), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec4 screenPos;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _LightTextureB0;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
highp float CubeTap(highp vec3 v, highp float d) {
  return dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)) < d ? 0.0 : 1.0;
}
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
highp float Tap(highp vec4 c, highp vec2 o) {
  highp vec3 p = vec3(c.xy + o * c.w, c.z) / c.w;
  return texture2D(_ShadowMapTexture, p.xy).r < p.z ? 0.0 : 1.0;
}
#endif
void main() {
  highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec3 worldPos = (_CameraToWorld * vec4(viewPos, 1.0)).xyz;
  highp vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp float atten = 1.0;
#ifdef DIRECTIONAL
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - worldPos;
  atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
  toLight = normalize(toLight);
#endif
#ifdef SPOT
  highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);
  highp vec2 c = cone.xy / cone.w;
  atten *= cone.w < 0.0 && c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 ? 1.0 : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = texture2D(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_CUBE)
  highp vec3 v = worldPos - _LightPositionRange.xyz;
  highp float d = length(v) * _LightPositionRange.w * 0.97;
#ifdef SHADOWS_SOFT
  highp float k = length(v) * 0.02;
  shadow = 0.25 * (CubeTap(v + vec3(k, k, k), d) + CubeTap(v + vec3(-k, -k, k), d) + CubeTap(v + vec3(-k, k, -k), d) +
                   CubeTap(v + vec3(k, -k, -k), d));
#else
  shadow = CubeTap(v, d);
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#elif defined(SHADOWS_DEPTH)
  highp vec4 s = _World2Shadow * vec4(worldPos, 1.0);
#ifdef SHADOWS_SOFT
  shadow = 0.25 * (Tap(s, _ShadowOffsets0.xy) + Tap(s, _ShadowOffsets1.xy) + Tap(s, _ShadowOffsets2.xy) +
                   Tap(s, _ShadowOffsets3.xy));
#else
  shadow = Tap(s, vec2(0.0));
#endif
  shadow = mix(_LightShadowData.x, 1.0, shadow);
#endif
  highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, toLight)) * atten * shadow;
#ifdef HDR_PASS
  fragColor = vec4(light, 0.0);
#else
  fragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
" }
      }
      Program "fp" {
        SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3" }
        SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES3" }
        SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES3" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES3" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "!!GLES3" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "!!GLES" }
        SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SOFT" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES3" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "POINT" "SHADOWS_CUBE" "SHADOWS_SOFT" } "!!GLES3" }
        SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" "SHADOWS_SOFT" } "!!GLES" }
      }
    }
  }
  Fallback Off
}
