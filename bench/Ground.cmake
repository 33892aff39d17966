zz_add_benchmark(NAME ground_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GroundBench.cpp
  DEPS game_meshes_ground platform_box2d)
