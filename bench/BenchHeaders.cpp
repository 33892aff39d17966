// The object of the precompiled header the benchmark programs share (bench/CMakeLists.txt).
