// Terrain splats 0-3: each splat texture, tiled over the terrain (_SplatN_ST), weighted by
// one channel of the alphamap _Control, shaded like "Diffuse". Further splats are added by
// the add pass; distant patches use the base map with "Diffuse".
Shader "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass" {
  Properties {
    _Control ("Control (RGBA)", 2D) = "red" {}
    _Splat3 ("Layer 3 (A)", 2D) = "white" {}
    _Splat2 ("Layer 2 (B)", 2D) = "white" {}
    _Splat1 ("Layer 1 (G)", 2D) = "white" {}
    _Splat0 ("Layer 0 (R)", 2D) = "white" {}
    _MainTex ("BaseMap (RGB)", 2D) = "white" {}
    _Color ("Main Color", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "SplatCount" = "4" "Queue" = "Geometry-100" "RenderType" = "Opaque" }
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
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;
varying highp vec2 xlv_CONTROL;
varying highp vec4 xlv_SPLAT01;
varying highp vec4 xlv_SPLAT23;
varying lowp float xlv_LIGHT;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec2 uv = _glesMultiTexCoord0.xy;
  xlv_CONTROL = uv;
  xlv_SPLAT01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
  xlv_SPLAT23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
  xlv_LIGHT = 0.35 + 0.65 * max(dot(normalize(_glesNormal), vec3(0.2822, 0.9407, 0.1881)), 0.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
uniform lowp vec4 _Color;
varying highp vec2 xlv_CONTROL;
varying highp vec4 xlv_SPLAT01;
varying highp vec4 xlv_SPLAT23;
varying lowp float xlv_LIGHT;
void main() {
  lowp vec4 weights = texture2D(_Control, xlv_CONTROL);
  lowp vec3 color = weights.r * texture2D(_Splat0, xlv_SPLAT01.xy).rgb;
  color += weights.g * texture2D(_Splat1, xlv_SPLAT01.zw).rgb;
  color += weights.b * texture2D(_Splat2, xlv_SPLAT23.xy).rgb;
  color += weights.a * texture2D(_Splat3, xlv_SPLAT23.zw).rgb;
  gl_FragColor = vec4(color * _Color.rgb * xlv_LIGHT, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Dependency "AddPassShader" = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"
  Dependency "BaseMapShader" = "Diffuse"
  Fallback Off
}
