zz_add_benchmark(NAME physicskit_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PhysicsKitBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ClothKitBench.cpp
  DEPS platform_physicskit)
