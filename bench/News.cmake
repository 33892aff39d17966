zz_add_benchmark(NAME news_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/NewsBench.cpp
  DEPS tools_databuilder game_startup game_meshes_news managed_engine bindings_engine runtime_player zz_gfx_test_support)
