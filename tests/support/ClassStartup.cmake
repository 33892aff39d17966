# The object model's start after the class registrations, shared by the tests, the test
# fixtures and the benchmarks (also built without the tests, for the fuzz targets).
if(NOT TARGET zz_class_startup_support)
  add_library(zz_class_startup_support STATIC ${CMAKE_CURRENT_LIST_DIR}/ClassStartup.cpp)
  zz_apply_flags(zz_class_startup_support)
  target_link_libraries(zz_class_startup_support PUBLIC runtime_baseclasses)
endif()
