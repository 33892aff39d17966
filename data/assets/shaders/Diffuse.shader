// Diffuse: the texture tinted by _Color, shaded by the surface normal under a fixed sun
// high in the sky (object normals, so unrotated objects such as terrains shade right).
// The terrain draws its distant patches with it, from the base map.
Shader "Diffuse" {
  Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Lighting Off
    Fog { Mode Off }
    Pass {
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
varying highp vec2 xlv_TEXCOORD0;
varying lowp float xlv_LIGHT;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  xlv_LIGHT = 0.35 + 0.65 * max(dot(normalize(_glesNormal), vec3(0.2822, 0.9407, 0.1881)), 0.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying highp vec2 xlv_TEXCOORD0;
varying lowp float xlv_LIGHT;
void main() {
  lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
  gl_FragColor = vec4(color.rgb * xlv_LIGHT, color.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
