# The headless game player fixture shared by the game scripts' tests.
include(${ZZ_ROOT}/tests/Runtime/Player/Fixtures/CMakeLists.txt)
if(NOT TARGET game_test_player)
  add_library(game_test_player STATIC ${ZZ_ROOT}/tests/game/GameTestPlayer.cpp)
  zz_apply_flags(game_test_player)
  target_link_libraries(game_test_player PUBLIC player_test_fixtures classes_app game_startup managed_engine
    bindings_engine runtime_player runtime_audio runtime_particles GTest::gtest)
endif()
