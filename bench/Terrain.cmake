zz_add_benchmark(NAME terrain_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerrainBench.cpp
  DEPS runtime_terrain zz_gfx_test_support zz_class_startup_support)
