// The depth-normals texture of a light pre-pass camera, made from the camera depth and the
// normals buffer: view normal (stereographic, xy) in rg and linear 0..1 depth in ba, as
// "Hidden/Camera-DepthNormalTexture" writes it; pixels without depth keep the clear value.
Shader "Hidden/Internal-CombineDepthNormals" {
  SubShader {
    Pass {
      ZTest Always ZWrite Off Cull Off
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
in highp vec2 uv;
out lowp vec4 fragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
void main() {
  highp float depth = texture(_CameraDepthTexture, uv).r;
  if (depth >= 1.0)
    discard;
  highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 v = mat3(_WorldToCamera) * n;
  v.z = -v.z;
  highp vec2 e = v.xy / (v.z + 1.0) / 1.7777;
  highp vec2 d = fract(vec2(1.0, 255.0) * linear01);
  d.x -= d.y / 255.0;
  fragColor = vec4(e * 0.5 + 0.5, d);
}
#endif
" }
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
#define fragColor gl_FragColor
varying highp vec2 uv;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
void main() {
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  if (depth >= 1.0)
    discard;
  highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 v = mat3(_WorldToCamera) * n;
  v.z = -v.z;
  highp vec2 e = v.xy / (v.z + 1.0) / 1.7777;
  highp vec2 d = fract(vec2(1.0, 255.0) * linear01);
  d.x -= d.y / 255.0;
  fragColor = vec4(e * 0.5 + 0.5, d);
}
#endif
" }
      }
      Program "fp" {
        SubProgram "gles3 " { "!!GLES3" }
        SubProgram "gles " { "!!GLES" }
      }
    }
  }
  Fallback Off
}
