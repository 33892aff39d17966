// Immediate-mode GUI texture drawing (GUI.DrawTexture): the texture tinted by the vertex
// colour, masked by the GUI clip texture; the target's alpha is kept.
Shader "Hidden/Internal-GUITextureBlit" {
  Properties {
    _MainTex ("Texture", 2D) = "white" {}
  }
  SubShader {
    Tags { "ForceSupported" = "True" }
    Lighting Off Cull Off ZWrite Off ZTest Always
    Fog { Mode Off }
    Pass {
      Blend SrcAlpha OneMinusSrcAlpha
      ColorMask RGB
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec2 xlv_TEXCOORD1;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec2 xlv_TEXCOORD1;
void main() {
  lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
  color.a *= texture2D(_GUIClipTexture, xlv_TEXCOORD1).a;
  gl_FragColor = color;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
