// Pictures inside text labels: a text mesh gives its inline quads the label's colour, so the
// picture keeps its own colours (tinted only by _Color) and takes from the vertex colour just
// its alpha, the label's fade. Premultiplied blend, like the sprites around it.
Shader "Sprites/TextIcon" {
  Properties {
    _MainTex ("Sprite Texture", 2D) = "white" {}
    _Color ("Tint", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" "PreviewType" = "Plane" }
    Lighting Off Cull Off ZWrite Off
    Fog { Mode Off }
    Pass {
      Blend One OneMinusSrcAlpha
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = vec4(_Color.rgb, _Color.a * _glesColor.a);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
  color.rgb *= color.a;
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
