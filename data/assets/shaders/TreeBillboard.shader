// Far terrain trees: each quad stands at its tree's pivot and opens along the imposter
// camera's right and up axes (texcoord1 holds the offsets), textured from the imposter
// strip (texcoord0.x the strip's u), tinted by the tree's colour. The strip's background
// has alpha 0 and is cut away; quads beyond the tree distance collapse.
Shader "Hidden/TerrainEngine/BillboardTree" {
  Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "AlphaTest" "IgnoreProjector" = "True" "RenderType" = "TreeBillboard" }
    Lighting Off Cull Off
    Fog { Mode Off }
    Pass {
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeBillboardCameraRight;
uniform highp vec4 _TreeBillboardCameraUp;
uniform highp vec4 _TreeBillboardCameraPos;
uniform highp vec4 _TreeBillboardDistances;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec4 xlv_COLOR;
void main() {
  highp vec3 position = _glesVertex.xyz;
  highp vec2 away = position.xz - _TreeBillboardCameraPos.xz;
  highp float keep = dot(away, away) > _TreeBillboardDistances.x ? 0.0 : 1.0;
  position += keep * (_glesMultiTexCoord1.x * _TreeBillboardCameraRight.xyz + _glesMultiTexCoord1.y * _TreeBillboardCameraUp.xyz);
  gl_Position = glstate_matrix_mvp * vec4(position, 1.0);
  xlv_TEXCOORD0 = vec2(_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec4 xlv_COLOR;
void main() {
  lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0);
  if (color.a < 0.5) discard;
  gl_FragColor = vec4(color.rgb * xlv_COLOR.rgb, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
