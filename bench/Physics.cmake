include(${ZZ_ROOT}/tests/support/ClassStartup.cmake)
zz_add_benchmark(NAME physics_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PhysicsBench.cpp ${CMAKE_SOURCE_DIR}/tests/Runtime/Physics/PhysicsTestMesh.cpp
  DEPS runtime_physics zz_class_startup_support)
