zz_add_benchmark(NAME localization_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LocalizationBench.cpp
  DEPS game_savedata)
