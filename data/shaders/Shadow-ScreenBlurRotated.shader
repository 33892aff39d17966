// Soft screen-space shadows as "Hidden/Shadow-ScreenBlur", with the eight disc samples
// turned per pixel by the built-in 16 x 16 random rotation texture (its texel holds cos,
// -sin, sin, cos mapped to 0..1), so neighbouring pixels sample different directions and
// the disc's pattern does not band.
Shader "Hidden/Shadow-ScreenBlurRotated" {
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
uniform sampler2D zozez_RandomRotation16;
varying highp vec2 xlv_TEXCOORD0;
highp vec2 sum;
highp vec4 centre;
highp float radius;
highp vec4 rotation;
void Add(highp vec4 offset) {
  highp vec2 turned = vec2(dot(offset.xy, rotation.xy), dot(offset.xy, rotation.zw));
  highp vec4 s = texture2D(_MainTex, xlv_TEXCOORD0 + turned * radius);
  highp float w = abs(s.g - centre.g) <= zozez_ShadowBlurParams.x * 5.0 ? 1.0 : 0.0;
  sum += vec2(s.r * w, w);
}
void main() {
  rotation = texture2D(zozez_RandomRotation16, gl_FragCoord.xy / 16.0) * 2.0 - 1.0;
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
