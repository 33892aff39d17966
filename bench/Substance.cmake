zz_add_benchmark(NAME substance_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/SubstanceBench.cpp
  DEPS platform_substance)
