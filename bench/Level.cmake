zz_add_benchmark(NAME level_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LevelBench.cpp
  DEPS tools_databuilder game_startup game_levels managed_engine bindings_engine runtime_player)
