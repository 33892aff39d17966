// A tree prototype as the imposter camera pictures it: texture times _Color under the
// fixed sun, cut at the material's cutoff (_HalfOverCutoff = 0.5 / cutoff), opaque
// where drawn so that the strip's alpha marks the tree.
Shader "Hidden/TerrainEngine/TreeRenderTex" {
  Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _HalfOverCutoff ("0.5 / cutoff", Float) = 1
  }
  SubShader {
    Lighting Off Cull Off
    Fog { Mode Off }
    Pass {
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp float xlv_LIGHT;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_LIGHT = 0.35 + 0.65 * max(dot(normalize(_glesNormal), vec3(0.2822, 0.9407, 0.1881)), 0.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform mediump float _HalfOverCutoff;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp float xlv_LIGHT;
void main() {
  lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
  if (color.a * _HalfOverCutoff < 0.5) discard;
  gl_FragColor = vec4(color.rgb * xlv_LIGHT, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
