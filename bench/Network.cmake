zz_add_benchmark(NAME network_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetworkBench.cpp
  DEPS runtime_network platform_raknet)
