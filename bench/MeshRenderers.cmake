include(${ZZ_ROOT}/tests/support/ClassStartup.cmake)
zz_add_benchmark(NAME mesh_renderers_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeshRenderersBench.cpp
  DEPS runtime_meshes runtime_rendering_loops runtime_mono zz_gfx_test_support zz_class_startup_support)
