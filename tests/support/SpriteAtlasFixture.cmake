# The sprite atlas fixture (tests, benchmarks and demo scenes).
if(NOT TARGET zz_sprite_atlas_fixture)
  add_library(zz_sprite_atlas_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/SpriteAtlasFixture.cpp)
  zz_apply_flags(zz_sprite_atlas_fixture)
  target_link_libraries(zz_sprite_atlas_fixture PUBLIC runtime_image)
endif()
