include(${ZZ_ROOT}/tests/Runtime/Serialize/Fixtures/CMakeLists.txt)
zz_add_benchmark(NAME serialize_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SerializeBench.cpp
  DEPS serialize_test_fixtures runtime_serialize runtime_serialize_writer)
