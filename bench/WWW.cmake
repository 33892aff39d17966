if(TARGET zz_http_test_support)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZZ_BENCH_CURL REQUIRED IMPORTED_TARGET libcurl)
  zz_add_benchmark(NAME www_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WWWBench.cpp
    DEPS classes_zozez zz_http_test_support PkgConfig::ZZ_BENCH_CURL)
endif()
