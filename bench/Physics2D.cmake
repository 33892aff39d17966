include(${ZZ_ROOT}/tests/Runtime/Physics/2D/Physics2DFixtures.cmake)
find_package(box2d REQUIRED)
zz_add_benchmark(NAME physics_2d_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Physics2DBench.cpp
  DEPS physics_2d_test_fixtures box2d::box2d)
