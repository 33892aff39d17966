find_package(OpenSSL REQUIRED)
zz_add_benchmark(NAME cloud_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CloudBench.cpp
  DEPS game_cloud game_savedata OpenSSL::Crypto)
