// The camera depth-normals texture: view-space normal and linear depth of opaque and
// alpha-tested objects packed into one 32-bit colour.
Shader "Hidden/Camera-DepthNormalTexture" {
  Properties {
    _MainTex ("", 2D) = "white" {}
    _Cutoff ("", Float) = 0.5
    _Color ("", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 xlv_TEXCOORD1;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD1.xyz = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
  xlv_TEXCOORD1.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec4 xlv_TEXCOORD1;
// View normal (stereographic, xy) in rg and linear 0..1 depth in ba (16 bits).
lowp vec4 EncodeDepthNormal(highp float depth, mediump vec3 n) {
  mediump vec2 e = n.xy / (n.z + 1.0) / 1.7777;
  highp vec2 d = fract(vec2(1.0, 255.0) * depth);
  d.x -= d.y / 255.0;
  return vec4(e * 0.5 + 0.5, d);
}
void main() {
  gl_FragColor = EncodeDepthNormal(xlv_TEXCOORD1.w, normalize(xlv_TEXCOORD1.xyz));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  SubShader {
    Tags { "RenderType" = "TransparentCutout" }
    Pass {
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 xlv_TEXCOORD1;
attribute vec4 _glesMultiTexCoord0;
uniform highp vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  xlv_TEXCOORD1.xyz = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
  xlv_TEXCOORD1.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
varying mediump vec2 xlv_TEXCOORD0;
varying highp vec4 xlv_TEXCOORD1;
// View normal (stereographic, xy) in rg and linear 0..1 depth in ba (16 bits).
lowp vec4 EncodeDepthNormal(highp float depth, mediump vec3 n) {
  mediump vec2 e = n.xy / (n.z + 1.0) / 1.7777;
  highp vec2 d = fract(vec2(1.0, 255.0) * depth);
  d.x -= d.y / 255.0;
  return vec4(e * 0.5 + 0.5, d);
}
void main() {
  if (texture2D(_MainTex, xlv_TEXCOORD0).a * _Color.a < _Cutoff)
    discard;
  gl_FragColor = EncodeDepthNormal(xlv_TEXCOORD1.w, normalize(xlv_TEXCOORD1.xyz));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
