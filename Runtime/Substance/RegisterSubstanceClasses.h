#pragma once
// Enters the package, procedural material and procedural texture classes into the class
// registry (type information; the objects are made from code).
void RegisterSubstanceClasses();
