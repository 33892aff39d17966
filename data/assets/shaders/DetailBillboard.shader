// Grass billboards: each quad opens from the instance position along the camera's right
// and up vectors (the corner offset is in the tangent), sways with the waving grass and
// fades out towards the detail distance.
Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" {
  Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Cutoff ("Alpha cutoff", Float) = 0.375
    _CameraPosition ("Camera position, 1 / detail distance squared", Vector) = (0, 0, 0, 0)
    _CameraRight ("Camera right", Vector) = (1, 0, 0, 0)
    _CameraUp ("Camera up", Vector) = (0, 1, 0, 0)
    _WaveAndDistance ("Wave phase, speed, amount, distance squared", Vector) = (0, 0, 0, 0)
    _WavingTint ("Waving tint", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "Queue" = "AlphaTest" "IgnoreProjector" = "True" "RenderType" = "Grass" }
    Lighting Off Cull Off
    Fog { Mode Off }
    Pass {
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesTANGENT;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _CameraPosition;
uniform highp vec4 _WaveAndDistance;
uniform lowp vec4 _WavingTint;
uniform highp vec4 _CameraRight;
uniform highp vec4 _CameraUp;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec4 xlv_COLOR;
void main() {
  highp vec4 position = _glesVertex;
  position.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;
  // The wave: tops sway with the phase, weighted by the vertex alpha (0 at the roots).
  highp float wave = sin(_WaveAndDistance.x * 20.0 + position.x * 0.35 + position.z * 0.27);
  position.xz += wave * _WaveAndDistance.z * 0.05 * _glesColor.a;
  gl_Position = glstate_matrix_mvp * position;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  highp vec3 away = position.xyz - _CameraPosition.xyz;
  lowp float fade = clamp(2.0 * (1.0 - dot(away, away) * _CameraPosition.w), 0.0, 1.0);
  lowp float light = 0.35 + 0.65 * max(dot(normalize(_glesNormal), vec3(0.2822, 0.9407, 0.1881)), 0.0);
  xlv_COLOR = vec4(_glesColor.rgb * mix(vec3(1.0), _WavingTint.rgb, 0.5) * light, fade);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp float _Cutoff;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec4 xlv_COLOR;
void main() {
  lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0);
  if (color.a * xlv_COLOR.a < _Cutoff) discard;
  gl_FragColor = vec4(color.rgb * xlv_COLOR.rgb, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
