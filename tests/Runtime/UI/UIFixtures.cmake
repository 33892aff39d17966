# Start-up, scenes and recorders shared by the interface tests and benchmark.
include(${ZZ_ROOT}/tests/support/RenderingStartup.cmake)
if(NOT TARGET ui_test_fixtures AND TARGET zz_rendering_startup_support)
  add_library(ui_test_fixtures STATIC ${CMAKE_CURRENT_LIST_DIR}/UITestSupport.cpp)
  zz_apply_flags(ui_test_fixtures)
  target_link_libraries(ui_test_fixtures PUBLIC runtime_ui runtime_serialize zz_rendering_startup_support
                        zz_gfx_test_support zz_object_test_support)
endif()
