// The snapshot's flash: the picture faded in from white, _PictureWeight of the source plus
// _FlashWeight of white, unblended over the whole target.
Shader "Hidden/SnapshotFlash" {
  Properties {
    _MainTex ("Picture", 2D) = "white" {}
    _PictureWeight ("Picture Weight", Float) = 1
    _FlashWeight ("Flash Weight", Float) = 0
  }
  SubShader {
    Pass {
      ZTest Always Cull Off ZWrite Off
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp float _PictureWeight;
uniform lowp float _FlashWeight;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  lowp vec4 picture = texture2D(_MainTex, xlv_TEXCOORD0);
  gl_FragColor = clamp(picture * _PictureWeight + vec4(_FlashWeight), 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
