zz_add_benchmark(NAME scenery_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SceneryBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GameBenchSupport.cpp
  DEPS tools_databuilder game_startup game_levels game_core_contraption game_flow managed_engine bindings_engine runtime_player runtime_physics runtime_time)
