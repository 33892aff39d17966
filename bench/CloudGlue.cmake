include(${ZZ_ROOT}/tests/game/GameTestPlayer.cmake)
zz_add_benchmark(NAME cloud_glue_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CloudGlueBench.cpp
  DEPS game_test_player game_cloud)
