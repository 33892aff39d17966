zz_add_benchmark(NAME level_resets_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LevelResetsBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GameBenchSupport.cpp
  DEPS tools_databuilder game_levels game_core_contraption game_flow managed_engine bindings_engine runtime_player runtime_physics
       runtime_time)
