zz_add_benchmark(NAME managed_api_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ManagedApiBench.cpp
  DEPS tools_databuilder managed_engine bindings_engine runtime_player)
