zz_add_benchmark(NAME physics_api_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PhysicsApiBench.cpp
  DEPS tools_databuilder managed_engine bindings_engine runtime_player runtime_physics)
