if(TARGET zz_gfx_test_support AND TARGET runtime_rendering)
  zz_add_benchmark(NAME rendering_textures_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RenderingTexturesBench.cpp
    DEPS runtime_rendering runtime_mono zz_gfx_test_support)
endif()
