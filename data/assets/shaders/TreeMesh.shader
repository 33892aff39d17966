// Terrain trees near the camera: the prototype mesh scaled per tree (_Scale), bent by the
// wind (_TerrainEngineBendTree), flattened toward its billboard across the cross-fade
// (_SquashPlaneNormal, _SquashAmount), texture times _Color under the fixed sun, cut at
// _Cutoff. Far away the terrain draws the "BillboardShader" picture of it instead.
Shader "Nature/Tree" {
  Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Cutoff ("Alpha cutoff", Range(0, 1)) = 0.3
  }
  SubShader {
    Tags { "Queue" = "AlphaTest" "RenderType" = "TreeOpaque" }
    Lighting Off Cull Off
    Fog { Mode Off }
    Pass {
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _TerrainEngineBendTree;
uniform highp vec4 _Scale;
uniform highp vec4 _SquashPlaneNormal;
uniform highp float _SquashAmount;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp float xlv_LIGHT;
void main() {
  highp vec3 position = (_TerrainEngineBendTree * vec4(_glesVertex.xyz * _Scale.xyz, 1.0)).xyz;
  highp vec3 plane = vec3(_SquashPlaneNormal.x, 0.0, _SquashPlaneNormal.z);
  highp float along = dot(plane, position);
  position -= plane * along * (1.0 - _SquashAmount);
  gl_Position = glstate_matrix_mvp * vec4(position, 1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  highp vec3 normal = (_TerrainEngineBendTree * vec4(_glesNormal, 0.0)).xyz;
  xlv_LIGHT = 0.35 + 0.65 * max(dot(normalize(normal), vec3(0.2822, 0.9407, 0.1881)), 0.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp float xlv_LIGHT;
void main() {
  lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
  if (color.a < _Cutoff) discard;
  gl_FragColor = vec4(color.rgb * xlv_LIGHT, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
    // Shadow caster: the tree bent and squashed as drawn, cut at _Cutoff; depth (biased) for
    // directional and spot maps, the light distance over its range in RGBA for cube maps.
    Pass {
      Name "SHADOWCASTER"
      Tags { "LightMode" = "ShadowCaster" }
      Cull Off ZWrite On ZTest LEqual
      Program "vp" {
        SubProgram "gles gles3 " { Keywords { "SHADOWS_DEPTH" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _TerrainEngineBendTree;
uniform highp vec4 _Scale;
uniform highp vec4 _SquashPlaneNormal;
uniform highp float _SquashAmount;
varying mediump vec2 xlv_TEXCOORD0;
highp vec4 TreeVertex() {
  highp vec3 position = (_TerrainEngineBendTree * vec4(_glesVertex.xyz * _Scale.xyz, 1.0)).xyz;
  highp vec3 plane = vec3(_SquashPlaneNormal.x, 0.0, _SquashPlaneNormal.z);
  position -= plane * dot(plane, position) * (1.0 - _SquashAmount);
  return vec4(position, 1.0);
}
uniform highp vec4 zozez_LightShadowBias;
void main() {
  gl_Position = glstate_matrix_mvp * TreeVertex();
  gl_Position.z += zozez_LightShadowBias.x * gl_Position.w;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  if (texture2D(_MainTex, xlv_TEXCOORD0).a * _Color.a < _Cutoff) discard;
  gl_FragColor = vec4(0.0);
}
#endif
" }
        SubProgram "gles gles3 " { Keywords { "SHADOWS_CUBE" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _TerrainEngineBendTree;
uniform highp vec4 _Scale;
uniform highp vec4 _SquashPlaneNormal;
uniform highp float _SquashAmount;
varying mediump vec2 xlv_TEXCOORD0;
highp vec4 TreeVertex() {
  highp vec3 position = (_TerrainEngineBendTree * vec4(_glesVertex.xyz * _Scale.xyz, 1.0)).xyz;
  highp vec3 plane = vec3(_SquashPlaneNormal.x, 0.0, _SquashPlaneNormal.z);
  position -= plane * dot(plane, position) * (1.0 - _SquashAmount);
  return vec4(position, 1.0);
}
uniform highp mat4 _Object2World;
varying highp vec3 xlv_WORLD;
void main() {
  highp vec4 position = TreeVertex();
  gl_Position = glstate_matrix_mvp * position;
  xlv_WORLD = (_Object2World * position).xyz;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
varying mediump vec2 xlv_TEXCOORD0;
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_WORLD;
void main() {
  if (texture2D(_MainTex, xlv_TEXCOORD0).a * _Color.a < _Cutoff) discard;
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
  Dependency "BillboardShader" = "Hidden/TerrainEngine/TreeRenderTex"
  Fallback Off
}
