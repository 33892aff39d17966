# Start-up, scenes and recorders shared by the 2D physics tests and benchmark.
include(${ZZ_ROOT}/tests/support/ClassStartup.cmake)
if(NOT TARGET physics_2d_test_fixtures)
  add_library(physics_2d_test_fixtures STATIC ${CMAKE_CURRENT_LIST_DIR}/Physics2DTestSupport.cpp)
  zz_apply_flags(physics_2d_test_fixtures)
  target_link_libraries(physics_2d_test_fixtures PUBLIC runtime_physics_2d runtime_serialize zz_class_startup_support)
endif()
