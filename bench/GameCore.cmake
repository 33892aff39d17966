zz_add_benchmark(NAME game_core_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GameCoreBench.cpp
  DEPS tools_databuilder game_core managed_engine bindings_engine runtime_player)
