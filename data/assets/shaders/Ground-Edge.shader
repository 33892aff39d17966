// Ground edge strip: up to four edge textures blended by the control texture's channels.
// The strip's uv.x is the distance along the curve and uv.y the node index; the control
// pixel of node j sits at u = j / width + 0.5 / width (bilinear, so textures blend between
// nodes). Edge texture k repeats every 1 / _EdgeParamsk.x along the curve and spans the
// strip from the curve (vertex red 1) to the inner offset line (red 0), flipped across the
// strip when _EdgeParamsk.z is 1; the strip fades out over the inner _EdgeParamsk.w of its
// width. A node whose control channels are all 0 draws nothing. The strip draws before the
// other transparent things of the level (queue Transparent-10), so the parts, level objects
// and the build grid in its plane show in front of it.
Shader "Ground/Edge" {
  Properties {
    _Control ("Control", 2D) = "black" {}
    _Edge0 ("Edge 0", 2D) = "white" {}
    _Edge1 ("Edge 1", 2D) = "white" {}
    _Edge2 ("Edge 2", 2D) = "white" {}
    _Edge3 ("Edge 3", 2D) = "white" {}
    _EdgeParams0 ("Edge 0 parameters", Vector) = (1, 1, 0, 0.3)
    _EdgeParams1 ("Edge 1 parameters", Vector) = (1, 1, 0, 0.3)
    _EdgeParams2 ("Edge 2 parameters", Vector) = (1, 1, 0, 0.3)
    _EdgeParams3 ("Edge 3 parameters", Vector) = (1, 1, 0, 0.3)
    _ControlWidth ("Control width", Float) = 1
    _InvControlWidth ("Inverse control width", Float) = 1
    _HalfTexel ("Half control texel", Float) = 0.5
  }
  SubShader {
    Tags { "Queue" = "Transparent-10" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Lighting Off Cull Off ZWrite Off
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
uniform highp float _InvControlWidth;
uniform highp float _HalfTexel;
uniform highp vec4 _EdgeParams0;
uniform highp vec4 _EdgeParams1;
uniform highp vec4 _EdgeParams2;
uniform highp vec4 _EdgeParams3;
varying highp vec2 xlv_CONTROL;
varying highp vec4 xlv_EDGE01;
varying highp vec4 xlv_EDGE23;
varying lowp float xlv_ACROSS;
highp float across(highp vec4 params, highp float red) {
  return mix(red, 1.0 - red, params.z);
}
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp float along = _glesMultiTexCoord0.x;
  highp float red = _glesColor.r;
  xlv_CONTROL = vec2(_glesMultiTexCoord0.y * _InvControlWidth + _HalfTexel, 0.5);
  xlv_EDGE01 = vec4(along * _EdgeParams0.x, across(_EdgeParams0, red), along * _EdgeParams1.x, across(_EdgeParams1, red));
  xlv_EDGE23 = vec4(along * _EdgeParams2.x, across(_EdgeParams2, red), along * _EdgeParams3.x, across(_EdgeParams3, red));
  xlv_ACROSS = red;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _Control;
uniform sampler2D _Edge0;
uniform sampler2D _Edge1;
uniform sampler2D _Edge2;
uniform sampler2D _Edge3;
uniform highp vec4 _EdgeParams0;
uniform highp vec4 _EdgeParams1;
uniform highp vec4 _EdgeParams2;
uniform highp vec4 _EdgeParams3;
varying highp vec2 xlv_CONTROL;
varying highp vec4 xlv_EDGE01;
varying highp vec4 xlv_EDGE23;
varying lowp float xlv_ACROSS;
lowp float fade(highp vec4 params) {
  return clamp(xlv_ACROSS / max(params.w, 0.0001), 0.0, 1.0);
}
void main() {
  lowp vec4 control = texture2D(_Control, xlv_CONTROL);
  lowp vec4 color = control.r * texture2D(_Edge0, xlv_EDGE01.xy) * vec4(1.0, 1.0, 1.0, fade(_EdgeParams0));
  color += control.g * texture2D(_Edge1, xlv_EDGE01.zw) * vec4(1.0, 1.0, 1.0, fade(_EdgeParams1));
  color += control.b * texture2D(_Edge2, xlv_EDGE23.xy) * vec4(1.0, 1.0, 1.0, fade(_EdgeParams2));
  color += control.a * texture2D(_Edge3, xlv_EDGE23.zw) * vec4(1.0, 1.0, 1.0, fade(_EdgeParams3));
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
