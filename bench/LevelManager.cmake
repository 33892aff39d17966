zz_add_benchmark(NAME level_manager_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LevelManagerBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GameBenchSupport.cpp
  DEPS tools_databuilder game_levels game_core_contraption game_flow managed_engine bindings_engine runtime_player runtime_physics
       runtime_time)
