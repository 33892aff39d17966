#pragma once
// The OpenGL ES 2/3 entry points and constants, for the GLES back-end code only
// (the devices, surfaces and shader compilers of the OpenGL ES renderers). Every
// other part of the engine goes through the back ends or through GLESContext.h and
// never includes this header. Calls need a current context (GLES::Context).

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
