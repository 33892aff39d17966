// GUITexture elements: the texture times twice the vertex colour, so the element's
// default grey (0.5) shows the texture unchanged.
Shader "Hidden/Internal-GUITexture" {
  Properties {
    _MainTex ("Texture", 2D) = "white" {}
  }
  SubShader {
    Tags { "ForceSupported" = "True" }
    Lighting Off Cull Off ZWrite Off ZTest Always
    Fog { Mode Off }
    Pass {
      Blend SrcAlpha OneMinusSrcAlpha
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  gl_FragColor = 2.0 * texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
