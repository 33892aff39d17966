include(${ZZ_ROOT}/tests/game/GameTestPlayer.cmake)
zz_add_benchmark(NAME screens_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ScreensBench.cpp
  DEPS game_test_player game_screens game_flow game_levels)
