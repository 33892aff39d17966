// A directional light's shadow collected into screen space from the camera depth: each
// pixel's world position is rebuilt from its depth and the corner rays of the full-screen
// quad, its cascade chosen (by split distances, or by split spheres) and the map compared.
// Red is the shadow, green the view depth over the far plane (what the blur reads). On
// OpenGL ES 2 a map made for native shadow samplers ("SHADOWS_NATIVE") is compared through
// the shadow-sampler extension, a plain depth map by hand.
Shader "Hidden/Internal-PrePassCollectShadows" {
  Properties {
    _ShadowMapTexture ("", any) = "" {}
  }
  SubShader {
    Pass {
      ZTest Always ZWrite Off Cull Off
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles3 " { Keywords { "SHADOWS_DEPTH" } "!!GLES3#version 300 es
#define SHADOWS_DEPTH
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
out highp vec3 ray;
in highp vec4 _glesMultiTexCoord0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
in highp vec2 uv;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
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
uniform highp vec4 _LightShadowData;
void main() {
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec4 p = _CameraToWorld * vec4(viewPos, 1.0);
#ifdef SHADOWS_SPLIT_SPHERES
  highp vec3 d0 = p.xyz - zozez_ShadowSplitSpheres0.xyz;
  highp vec3 d1 = p.xyz - zozez_ShadowSplitSpheres1.xyz;
  highp vec3 d2 = p.xyz - zozez_ShadowSplitSpheres2.xyz;
  highp vec3 d3 = p.xyz - zozez_ShadowSplitSpheres3.xyz;
  highp vec4 w = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), zozez_ShadowSplitSqRadii));
  w.yzw = clamp(w.yzw - w.xyz, 0.0, 1.0);
#else
  highp vec4 w = vec4(greaterThanEqual(vec4(eyeDepth), _LightSplitsNear)) * vec4(lessThan(vec4(eyeDepth), _LightSplitsFar));
#endif
  highp vec3 c = (_World2Shadow * p).xyz * w.x + (_World2Shadow1 * p).xyz * w.y + (_World2Shadow2 * p).xyz * w.z +
                 (_World2Shadow3 * p).xyz * w.w;
  highp float s = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
  fragColor = vec4(s, eyeDepth * _ProjectionParams.w, 0.0, 1.0);
}
#endif
" }
        SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES
#define SHADOWS_DEPTH
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
varying highp vec3 ray;
attribute highp vec4 _glesMultiTexCoord0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec2 uv;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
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
uniform highp vec4 _LightShadowData;
void main() {
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec4 p = _CameraToWorld * vec4(viewPos, 1.0);
#ifdef SHADOWS_SPLIT_SPHERES
  highp vec3 d0 = p.xyz - zozez_ShadowSplitSpheres0.xyz;
  highp vec3 d1 = p.xyz - zozez_ShadowSplitSpheres1.xyz;
  highp vec3 d2 = p.xyz - zozez_ShadowSplitSpheres2.xyz;
  highp vec3 d3 = p.xyz - zozez_ShadowSplitSpheres3.xyz;
  highp vec4 w = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), zozez_ShadowSplitSqRadii));
  w.yzw = clamp(w.yzw - w.xyz, 0.0, 1.0);
#else
  highp vec4 w = vec4(greaterThanEqual(vec4(eyeDepth), _LightSplitsNear)) * vec4(lessThan(vec4(eyeDepth), _LightSplitsFar));
#endif
  highp vec3 c = (_World2Shadow * p).xyz * w.x + (_World2Shadow1 * p).xyz * w.y + (_World2Shadow2 * p).xyz * w.z +
                 (_World2Shadow3 * p).xyz * w.w;
  highp float s = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c.xy).r < c.z ? 0.0 : 1.0);
  fragColor = vec4(s, eyeDepth * _ProjectionParams.w, 0.0, 1.0);
}
#endif
" }
        SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
varying highp vec3 ray;
attribute highp vec4 _glesMultiTexCoord0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : require
precision highp float;
#define fragColor gl_FragColor
varying highp vec2 uv;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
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
uniform highp vec4 _LightShadowData;
void main() {
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec4 p = _CameraToWorld * vec4(viewPos, 1.0);
#ifdef SHADOWS_SPLIT_SPHERES
  highp vec3 d0 = p.xyz - zozez_ShadowSplitSpheres0.xyz;
  highp vec3 d1 = p.xyz - zozez_ShadowSplitSpheres1.xyz;
  highp vec3 d2 = p.xyz - zozez_ShadowSplitSpheres2.xyz;
  highp vec3 d3 = p.xyz - zozez_ShadowSplitSpheres3.xyz;
  highp vec4 w = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), zozez_ShadowSplitSqRadii));
  w.yzw = clamp(w.yzw - w.xyz, 0.0, 1.0);
#else
  highp vec4 w = vec4(greaterThanEqual(vec4(eyeDepth), _LightSplitsNear)) * vec4(lessThan(vec4(eyeDepth), _LightSplitsFar));
#endif
  highp vec3 c = (_World2Shadow * p).xyz * w.x + (_World2Shadow1 * p).xyz * w.y + (_World2Shadow2 * p).xyz * w.z +
                 (_World2Shadow3 * p).xyz * w.w;
  highp float s = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, c));
  fragColor = vec4(s, eyeDepth * _ProjectionParams.w, 0.0, 1.0);
}
#endif
" }
        SubProgram "gles3 " { Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" } "!!GLES3#version 300 es
#define SHADOWS_DEPTH
#define SHADOWS_SPLIT_SPHERES
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
out highp vec3 ray;
in highp vec4 _glesMultiTexCoord0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
in highp vec2 uv;
in highp vec3 ray;
out highp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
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
uniform highp vec4 _LightShadowData;
void main() {
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec4 p = _CameraToWorld * vec4(viewPos, 1.0);
#ifdef SHADOWS_SPLIT_SPHERES
  highp vec3 d0 = p.xyz - zozez_ShadowSplitSpheres0.xyz;
  highp vec3 d1 = p.xyz - zozez_ShadowSplitSpheres1.xyz;
  highp vec3 d2 = p.xyz - zozez_ShadowSplitSpheres2.xyz;
  highp vec3 d3 = p.xyz - zozez_ShadowSplitSpheres3.xyz;
  highp vec4 w = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), zozez_ShadowSplitSqRadii));
  w.yzw = clamp(w.yzw - w.xyz, 0.0, 1.0);
#else
  highp vec4 w = vec4(greaterThanEqual(vec4(eyeDepth), _LightSplitsNear)) * vec4(lessThan(vec4(eyeDepth), _LightSplitsFar));
#endif
  highp vec3 c = (_World2Shadow * p).xyz * w.x + (_World2Shadow1 * p).xyz * w.y + (_World2Shadow2 * p).xyz * w.z +
                 (_World2Shadow3 * p).xyz * w.w;
  highp float s = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, c));
  fragColor = vec4(s, eyeDepth * _ProjectionParams.w, 0.0, 1.0);
}
#endif
" }
        SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" } "!!GLES
#define SHADOWS_DEPTH
#define SHADOWS_SPLIT_SPHERES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
varying highp vec3 ray;
attribute highp vec4 _glesMultiTexCoord0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec2 uv;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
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
uniform highp vec4 _LightShadowData;
void main() {
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec4 p = _CameraToWorld * vec4(viewPos, 1.0);
#ifdef SHADOWS_SPLIT_SPHERES
  highp vec3 d0 = p.xyz - zozez_ShadowSplitSpheres0.xyz;
  highp vec3 d1 = p.xyz - zozez_ShadowSplitSpheres1.xyz;
  highp vec3 d2 = p.xyz - zozez_ShadowSplitSpheres2.xyz;
  highp vec3 d3 = p.xyz - zozez_ShadowSplitSpheres3.xyz;
  highp vec4 w = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), zozez_ShadowSplitSqRadii));
  w.yzw = clamp(w.yzw - w.xyz, 0.0, 1.0);
#else
  highp vec4 w = vec4(greaterThanEqual(vec4(eyeDepth), _LightSplitsNear)) * vec4(lessThan(vec4(eyeDepth), _LightSplitsFar));
#endif
  highp vec3 c = (_World2Shadow * p).xyz * w.x + (_World2Shadow1 * p).xyz * w.y + (_World2Shadow2 * p).xyz * w.z +
                 (_World2Shadow3 * p).xyz * w.w;
  highp float s = mix(_LightShadowData.x, 1.0, texture2D(_ShadowMapTexture, c.xy).r < c.z ? 0.0 : 1.0);
  fragColor = vec4(s, eyeDepth * _ProjectionParams.w, 0.0, 1.0);
}
#endif
" }
        SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SPLIT_SPHERES" } "!!GLES
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#define SHADOWS_SPLIT_SPHERES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
varying highp vec3 ray;
attribute highp vec4 _glesMultiTexCoord0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : require
precision highp float;
#define fragColor gl_FragColor
varying highp vec2 uv;
varying highp vec3 ray;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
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
uniform highp vec4 _LightShadowData;
void main() {
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 viewPos = ray * (eyeDepth / ray.z);
  highp vec4 p = _CameraToWorld * vec4(viewPos, 1.0);
#ifdef SHADOWS_SPLIT_SPHERES
  highp vec3 d0 = p.xyz - zozez_ShadowSplitSpheres0.xyz;
  highp vec3 d1 = p.xyz - zozez_ShadowSplitSpheres1.xyz;
  highp vec3 d2 = p.xyz - zozez_ShadowSplitSpheres2.xyz;
  highp vec3 d3 = p.xyz - zozez_ShadowSplitSpheres3.xyz;
  highp vec4 w = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), zozez_ShadowSplitSqRadii));
  w.yzw = clamp(w.yzw - w.xyz, 0.0, 1.0);
#else
  highp vec4 w = vec4(greaterThanEqual(vec4(eyeDepth), _LightSplitsNear)) * vec4(lessThan(vec4(eyeDepth), _LightSplitsFar));
#endif
  highp vec3 c = (_World2Shadow * p).xyz * w.x + (_World2Shadow1 * p).xyz * w.y + (_World2Shadow2 * p).xyz * w.z +
                 (_World2Shadow3 * p).xyz * w.w;
  highp float s = mix(_LightShadowData.x, 1.0, shadow2DEXT(_ShadowMapTexture, c));
  fragColor = vec4(s, eyeDepth * _ProjectionParams.w, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" {
        SubProgram "gles3 " { Keywords { "SHADOWS_DEPTH" } "!!GLES3" }
        SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES" }
        SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES" }
        SubProgram "gles3 " { Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" } "!!GLES3" }
        SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" } "!!GLES" }
        SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SPLIT_SPHERES" } "!!GLES" }
      }
    }
  }
  Fallback Off
}
