zz_add_benchmark(NAME physicskit_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PhysicsKitBench.cpp DEPS platform_physicskit)
