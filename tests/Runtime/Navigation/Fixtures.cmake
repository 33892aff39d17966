# Tile and mesh-set builders shared by the navigation tests, benchmark and fuzz seeds.
if(NOT TARGET nav_test_tiles)
  add_library(nav_test_tiles STATIC ${CMAKE_CURRENT_LIST_DIR}/NavTestTiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NavReferenceSearch.cpp)
  zz_apply_flags(nav_test_tiles)
  target_link_libraries(nav_test_tiles PUBLIC runtime_navigation)
endif()
