include(${ZZ_ROOT}/tests/Runtime/Serialize/Fixtures/CMakeLists.txt)
zz_add_benchmark(NAME serialize_level_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SerializeLevelBench.cpp
  DEPS serialize_test_fixtures runtime_serialize runtime_serialize_writer)
