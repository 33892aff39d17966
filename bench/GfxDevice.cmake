zz_add_benchmark(NAME gfxdevice_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/GfxDeviceBench.cpp
  DEPS runtime_gfxdevice_opengles_gles20 runtime_platform runtime_utilities)
