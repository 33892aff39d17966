// Drawn by every material whose shader cannot run: plain magenta.
Shader "Hidden/InternalErrorShader" {
  SubShader {
    Pass {
      Fog { Mode Off }
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main() {
  gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
