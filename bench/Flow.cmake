if(TARGET zz_online_test_support)
  zz_add_benchmark(NAME flow_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FlowBench.cpp
    DEPS source_talmor_flow zz_online_test_support)
endif()
