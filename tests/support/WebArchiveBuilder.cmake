# Web archives built for tests, fuzz seeds and benchmarks (liblzma encodes); also built
# without the tests, for the fuzz targets.
if(NOT TARGET zz_web_archive_test_support)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZZ_LIBLZMA REQUIRED IMPORTED_TARGET liblzma)
  add_library(zz_web_archive_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/WebArchiveBuilder.cpp)
  zz_apply_flags(zz_web_archive_test_support)
  target_link_libraries(zz_web_archive_test_support PUBLIC PkgConfig::ZZ_LIBLZMA)
endif()
