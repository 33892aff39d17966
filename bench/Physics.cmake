zz_add_benchmark(NAME physics_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PhysicsBench.cpp DEPS runtime_physics)
