#pragma once
// Start-up of the shader library: the class callbacks of Shader, Material and
// ScriptMapper. Called from the generated RegisterAllClasses.
void RegisterShaderClasses();
