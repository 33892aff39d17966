zz_add_benchmark(NAME parts_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PartsBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GameBenchSupport.cpp
  DEPS tools_databuilder game_core_parts game_core_contraption game_flow managed_engine bindings_engine runtime_player
       runtime_physics)
