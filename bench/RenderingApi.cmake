zz_add_benchmark(NAME rendering_api_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RenderingApiBench.cpp
  DEPS tools_databuilder managed_engine bindings_engine runtime_player)
