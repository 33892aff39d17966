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
  Dependency "AddPassShader" = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"
  Dependency "BaseMapShader" = "Diffuse"
  Fallback Off
}
