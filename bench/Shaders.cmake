if(TARGET zz_gfx_test_support)
  zz_add_benchmark(NAME shaders_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ShadersBench.cpp
    DEPS runtime_shaders zz_gfx_test_support)
endif()
