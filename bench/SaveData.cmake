zz_add_benchmark(NAME savedata_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SaveDataBench.cpp
  DEPS game_savedata)
