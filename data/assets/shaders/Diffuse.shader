// Diffuse: the texture tinted by _Color, shaded by the surface normal under a fixed sun
// high in the sky (object normals, so unrotated objects such as terrains shade right).
// The terrain draws its distant patches with it, from the base map.
Shader "Diffuse" {
  Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Lighting Off
    Fog { Mode Off }
    Pass {
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
varying highp vec2 xlv_TEXCOORD0;
varying lowp float xlv_LIGHT;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  xlv_LIGHT = 0.35 + 0.65 * max(dot(normalize(_glesNormal), vec3(0.2822, 0.9407, 0.1881)), 0.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying highp vec2 xlv_TEXCOORD0;
varying lowp float xlv_LIGHT;
void main() {
  lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
  gl_FragColor = vec4(color.rgb * xlv_LIGHT, color.a);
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
