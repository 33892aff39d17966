include(${ZZ_ROOT}/tests/support/RenderingStartup.cmake)
if(TARGET runtime_gfxdevice_opengles_gles30)
  zz_add_benchmark(NAME shadows_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShadowsBench.cpp
    DEPS zz_rendering_startup_support runtime_gfxdevice_opengles_gles30 runtime_platform runtime_utilities)
  if(TARGET shadows_bench)
    target_compile_definitions(shadows_bench PRIVATE ZZ_BENCH_SOURCE_DIR="${ZZ_ROOT}")
  endif()
endif()
