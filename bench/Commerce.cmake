find_package(PkgConfig REQUIRED)
pkg_check_modules(ZZ_BENCH_LIBLZMA REQUIRED IMPORTED_TARGET liblzma)
zz_add_benchmark(NAME commerce_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CommerceBench.cpp
  DEPS source_talmor_payment PkgConfig::ZZ_BENCH_LIBLZMA)
