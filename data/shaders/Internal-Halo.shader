// Light halos: each halo's disc tinted by its vertex colour, shaped by the falloff
// texture's alpha ("_HaloFalloff", set by the render settings) and added over the scene.
Shader "Hidden/Internal-Halo" {
  SubShader {
    Tags { "RenderType" = "Overlay" }
    ZWrite Off Cull Off
    Fog { Color (0, 0, 0, 0) }
    Pass {
      Blend OneMinusDstColor One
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
uniform sampler2D _HaloFalloff;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  gl_FragColor = texture2D(_HaloFalloff, xlv_TEXCOORD0).a * xlv_COLOR;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
