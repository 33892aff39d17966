// Ground fill: the fill texture in the mesh's world-aligned UVs, tinted by _Color.
Shader "Ground/Fill" {
  Properties {
    _MainTex ("Fill Texture", 2D) = "white" {}
    _Color ("Tint", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Lighting Off Cull Off
    Fog { Mode Off }
    Pass {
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
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
    // Shadow caster: depth (biased) for directional and spot maps, the light distance
    // over its range packed into RGBA for point-light cube maps.
    Pass {
      Name "SHADOWCASTER"
      Tags { "LightMode" = "ShadowCaster" }
      Cull Off ZWrite On ZTest LEqual
      Program "vp" {
        SubProgram "gles gles3 " { Keywords { "SHADOWS_DEPTH" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 zozez_LightShadowBias;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  gl_Position.z += zozez_LightShadowBias.x * gl_Position.w;
}
#endif
#ifdef FRAGMENT
void main() {
  gl_FragColor = vec4(0.0);
}
#endif
" }
        SubProgram "gles gles3 " { Keywords { "SHADOWS_CUBE" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 xlv_WORLD;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_WORLD = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_WORLD;
void main() {
  highp vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) *
                       min(length(xlv_WORLD - _LightPositionRange.xyz) * _LightPositionRange.w, 0.9999));
  gl_FragColor = e - e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
" }
      }
      Program "fp" {
        SubProgram "gles gles3 " { Keywords { "SHADOWS_DEPTH" } "!!GLES" }
        SubProgram "gles gles3 " { Keywords { "SHADOWS_CUBE" } "!!GLES" }
      }
    }
  }
  Fallback Off
}
