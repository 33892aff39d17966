zz_add_benchmark(NAME mono_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MonoBench.cpp DEPS runtime_mono managed_engine bindings_engine)
