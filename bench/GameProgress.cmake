zz_add_benchmark(NAME game_progress_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GameProgressBench.cpp
  DEPS game_flow game_savedata)
