// Soft screen-space shadows: the collected shadow texture (shadow in red, view depth over
// the far plane in green) averaged over eight disc samples around each pixel; samples of
// a surface more than a unit away in depth do not count, and the disc shrinks with depth.
Shader "Hidden/Shadow-ScreenBlur" {
  Properties {
    _MainTex ("", 2D) = "white" {}
  }
  SubShader {
    Pass {
      ZTest Always ZWrite Off Cull Off
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _MainTex;
uniform highp vec4 _BlurOffsets0;
uniform highp vec4 _BlurOffsets1;
uniform highp vec4 _BlurOffsets2;
uniform highp vec4 _BlurOffsets3;
uniform highp vec4 _BlurOffsets4;
uniform highp vec4 _BlurOffsets5;
uniform highp vec4 _BlurOffsets6;
uniform highp vec4 _BlurOffsets7;
uniform highp vec4 zozez_ShadowBlurParams;
varying highp vec2 xlv_TEXCOORD0;
highp vec2 sum;
highp vec4 centre;
highp float radius;
void Add(highp vec4 offset) {
  highp vec4 s = texture2D(_MainTex, xlv_TEXCOORD0 + offset.xy * radius);
  highp float w = abs(s.g - centre.g) <= zozez_ShadowBlurParams.x * 5.0 ? 1.0 : 0.0;
  sum += vec2(s.r * w, w);
}
void main() {
  centre = texture2D(_MainTex, xlv_TEXCOORD0);
  radius = clamp(1.0 - centre.g * zozez_ShadowBlurParams.y / zozez_ShadowBlurParams.x * 0.2, 0.25, 1.0);
  sum = vec2(centre.r, 1.0);
  Add(_BlurOffsets0); Add(_BlurOffsets1); Add(_BlurOffsets2); Add(_BlurOffsets3);
  Add(_BlurOffsets4); Add(_BlurOffsets5); Add(_BlurOffsets6); Add(_BlurOffsets7);
  gl_FragColor = vec4(sum.x / sum.y, centre.g, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
