zz_add_benchmark(NAME buildmode_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BuildModeBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GameBenchSupport.cpp
  DEPS tools_databuilder game_buildmode game_meshes_widgets game_core_contraption game_flow managed_engine bindings_engine
       runtime_player runtime_physics)
