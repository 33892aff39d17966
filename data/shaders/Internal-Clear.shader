// Clears a rectangle by drawing a quad at the far plane in the clear colour. Pass n clears
// the targets its clear-flag bits name: 1 colour, 2 depth, 4 stencil (to 0).
Shader "Hidden/Internal-Clear" {
  SubShader {
    // Pass 0: nothing.
    Pass {
      ZTest Always Cull Off ZWrite Off ColorMask 0
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() {
  highp vec4 position = glstate_matrix_mvp * _glesVertex;
  gl_Position = vec4(position.xy, position.w, position.w);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
    // Pass 1: colour.
    Pass {
      ZTest Always Cull Off ZWrite Off ColorMask RGBA
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() {
  highp vec4 position = glstate_matrix_mvp * _glesVertex;
  gl_Position = vec4(position.xy, position.w, position.w);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
    // Pass 2: depth.
    Pass {
      ZTest Always Cull Off ZWrite On ColorMask 0
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() {
  highp vec4 position = glstate_matrix_mvp * _glesVertex;
  gl_Position = vec4(position.xy, position.w, position.w);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
    // Pass 3: colour, depth.
    Pass {
      ZTest Always Cull Off ZWrite On ColorMask RGBA
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() {
  highp vec4 position = glstate_matrix_mvp * _glesVertex;
  gl_Position = vec4(position.xy, position.w, position.w);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
    // Pass 4: stencil.
    Pass {
      ZTest Always Cull Off ZWrite Off ColorMask 0
      Fog { Mode Off }
      Stencil { Ref 0 Comp Always Pass Zero }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() {
  highp vec4 position = glstate_matrix_mvp * _glesVertex;
  gl_Position = vec4(position.xy, position.w, position.w);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
    // Pass 5: colour, stencil.
    Pass {
      ZTest Always Cull Off ZWrite Off ColorMask RGBA
      Fog { Mode Off }
      Stencil { Ref 0 Comp Always Pass Zero }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() {
  highp vec4 position = glstate_matrix_mvp * _glesVertex;
  gl_Position = vec4(position.xy, position.w, position.w);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
    // Pass 6: depth, stencil.
    Pass {
      ZTest Always Cull Off ZWrite On ColorMask 0
      Fog { Mode Off }
      Stencil { Ref 0 Comp Always Pass Zero }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() {
  highp vec4 position = glstate_matrix_mvp * _glesVertex;
  gl_Position = vec4(position.xy, position.w, position.w);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
    // Pass 7: colour, depth, stencil.
    Pass {
      ZTest Always Cull Off ZWrite On ColorMask RGBA
      Fog { Mode Off }
      Stencil { Ref 0 Comp Always Pass Zero }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() {
  highp vec4 position = glstate_matrix_mvp * _glesVertex;
  gl_Position = vec4(position.xy, position.w, position.w);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
