if(TARGET runtime_gfxdevice_opengles_gles30)
  zz_add_benchmark(NAME rendering_frame_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/RenderingFrameBench.cpp
    DEPS runtime_rendering_loops runtime_mono runtime_gfxdevice_opengles_gles30 runtime_platform runtime_utilities)
endif()
