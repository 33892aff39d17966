include(${ZZ_ROOT}/tests/game/GameTestPlayer.cmake)
zz_add_benchmark(NAME widgets_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WidgetsBench.cpp
  DEPS game_test_player game_meshes_widgets)
