#pragma once
// The game's own script assembly, by file name and by its fully qualified name.

inline constexpr const char* kGameAssemblyFileName = "Assembly-CSharp.dll";
inline constexpr const char* kGameAssemblyQualifiedName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
