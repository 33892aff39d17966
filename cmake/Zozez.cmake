# Build helpers shared by every directory: one static library per source
# directory, one GoogleTest executable per library, benchmarks and programs.

# Library name from the directory: Runtime/Serialize -> runtime_serialize.
function(zz_target_name_for_dir out dir)
  file(RELATIVE_PATH rel "${ZZ_ROOT}" "${dir}")
  string(TOLOWER "${rel}" rel)
  string(REGEX REPLACE "[/+.-]" "_" rel "${rel}")
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

function(zz_apply_flags target)
  target_compile_options(${target} PRIVATE ${ZZ_WARNINGS})
  # What is made below tests/ (support libraries, test players) is linked without debug
  # sections: compiling them would be wasted.
  file(RELATIVE_PATH rel "${ZZ_ROOT}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(rel MATCHES "^tests(/|$)")
    zz_drop_debug_info(${target})
  endif()
  target_include_directories(${target} PUBLIC "${ZZ_ROOT}" "${ZZ_GENERATED_DIR}")
  zz_defer_unity_batches(${target})
endfunction()

# Unity builds, batched here rather than by CMake: each batch includes its sources by their
# path below the root (or the generated folder), both on the include path, so a batch reads
# the same in every checkout and a fresh clone reuses the compiler cache. Batches are made at
# the end of the top directory, once every directory has set its source properties and added
# its sources (a test directory may add to another's program); a source that opts out
# (SKIP_UNITY_BUILD_INCLUSION), has options of its own, is generated or is not C++ is
# compiled alone. UNITY_BUILD_BATCH_SIZE on the target overrides CMAKE_UNITY_BUILD_BATCH_SIZE.
function(zz_defer_unity_batches target)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|SHARED_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${ZZ_ROOT}]] CALL zz_make_unity_batches [[${target}]])")
endfunction()

# Libraries whose sources keep file-local helpers under the same names, which meet in batches
# larger than 8 (the ci preset batches by 16: two batches of 8 compiled as one take a tenth to
# a quarter less time, the headers being read once).
set(ZZ_UNITY_BATCH_AT_MOST_8 game_hud game_meshes_sprites game_screens game_startup managed_engine runtime_image
    runtime_mono runtime_motive_evaluation)

function(zz_make_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT size)
    set(size ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  endif()
  if(NOT size)
    set(size 8)
  endif()
  if(target IN_LIST ZZ_UNITY_BATCH_AT_MOST_8 AND size GREATER 8)
    set(size 8)
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(kept "")
  set(batched "")
  foreach(src ${sources})
    if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(cpp|cc|cxx)$")
      list(APPEND kept "${src}")
      continue()
    endif()
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${source_dir}")
    set(alone OFF)
    foreach(property SKIP_UNITY_BUILD_INCLUSION GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                     INCLUDE_DIRECTORIES HEADER_FILE_ONLY)
      get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
      if(value AND NOT value STREQUAL "NOTFOUND")
        set(alone ON)
      endif()
    endforeach()
    if(path MATCHES "^${ZZ_GENERATED_DIR}/")
      set(alone ON)
    endif()
    file(RELATIVE_PATH rel "${ZZ_ROOT}" "${path}")
    if(alone OR rel MATCHES "^\\.\\./")
      list(APPEND kept "${src}")
    else()
      list(APPEND batched "${rel}")
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  set(folder "${binary_dir}/CMakeFiles/${target}.dir/Batches")
  set(index 0)
  set(content "")
  set(in_batch 0)
  foreach(rel ${batched})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL size)
      file(CONFIGURE OUTPUT "${folder}/batch_${index}.cxx" CONTENT "${content}")
      list(APPEND kept "${folder}/batch_${index}.cxx")
      math(EXPR index "${index} + 1")
      set(content "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    file(CONFIGURE OUTPUT "${folder}/batch_${index}.cxx" CONTENT "${content}")
    list(APPEND kept "${folder}/batch_${index}.cxx")
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
endfunction()

# zz_add_library([NAME n] SOURCES ... [DEPS ...] [SYSTEM ...])
# DEPS are our libraries (public); SYSTEM are outside libraries, only for platform/.
function(zz_add_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS;SYSTEM" ${ARGN})
  if(A_NAME)
    set(name ${A_NAME})
  else()
    zz_target_name_for_dir(name "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  set_property(GLOBAL APPEND PROPERTY ZZ_LIBRARIES ${name})
  zz_apply_flags(${name})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
  if(A_SYSTEM)
    target_link_libraries(${name} PUBLIC ${A_SYSTEM})
  endif()
endfunction()

# Objects every program links, whether referenced or not (global operator new).
set_property(GLOBAL PROPERTY ZZ_PROGRAM_OBJECTS "")
function(zz_add_program_objects)
  set_property(GLOBAL APPEND PROPERTY ZZ_PROGRAM_OBJECTS ${ARGN})
endfunction()

function(zz_link_program_objects target)
  get_property(objs GLOBAL PROPERTY ZZ_PROGRAM_OBJECTS)
  foreach(o ${objs})
    target_link_libraries(${target} PRIVATE ${o})
  endforeach()
endfunction()

# Test, benchmark and fuzz-replay programs are linked without the engine's debug sections: each
# of them links most of the engine, and writing and compressing its line tables took most of
# every link (one test program: 3 s with them, under half a second without).
# The game and the tools keep them; ZZ_TEST_PROGRAM_DEBUG_INFO keeps them everywhere.
option(ZZ_TEST_PROGRAM_DEBUG_INFO "Keep the engine's debug sections in test and benchmark programs" OFF)
set(ZZ_TEST_LINK_OPTIONS "")
if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$" AND NOT ZZ_SANITIZE AND NOT ZZ_FUZZ
   AND NOT ZZ_TEST_PROGRAM_DEBUG_INFO)
  set(ZZ_TEST_LINK_OPTIONS -Wl,--strip-debug)
endif()
function(zz_use_test_link_flags target)
  target_link_options(${target} PRIVATE ${ZZ_TEST_LINK_OPTIONS})
endfunction()
# Code of the benchmarks and of the tests' compute-heavy helpers keeps the engine's
# optimisation but not its debug information, which their programs' link drops.
function(zz_drop_debug_info target)
  if(ZZ_TEST_LINK_OPTIONS)
    target_compile_options(${target} PRIVATE -g0)
  endif()
endfunction()

# zz_add_executable(NAME n SOURCES ... [DEPS ...])
# Programs made below tests/, bench/ or fuzz/ (test players, seed writers) link as tests do.
function(zz_add_executable)
  cmake_parse_arguments(A "" "NAME;OUTPUT_DIR" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  zz_apply_flags(${A_NAME})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
  file(RELATIVE_PATH rel "${ZZ_ROOT}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(rel MATCHES "^(tests|bench|fuzz)(/|$)")
    zz_use_test_link_flags(${A_NAME})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZZ_PROGRAMS ${A_NAME})
  if(A_OUTPUT_DIR)
    set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${A_OUTPUT_DIR}")
  endif()
endfunction()

# Test programs compile their own code without debug information and unoptimised (the engine
# they link keeps the build's flags; the test code is mostly calls into it, and -O0 compiles it
# about a quarter faster than -O1, which was a quarter faster than -O2) and read GoogleTest from
# the precompiled header of the test support library.
set(ZZ_TEST_COMPILE_OPTIONS "")
if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$" AND NOT ZZ_SANITIZE AND NOT ZZ_FUZZ)
  set(ZZ_TEST_COMPILE_OPTIONS -g0 -O0)
endif()
# GCC 12 reports std::string concatenations in the tests and benchmarks as out of bounds,
# overflowing or overlapping once their headers come precompiled (known false positives of its
# middle-end checks); the engine keeps the warnings.
set(ZZ_TEST_WARNING_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(ZZ_TEST_WARNING_OPTIONS -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
  list(APPEND ZZ_TEST_COMPILE_OPTIONS ${ZZ_TEST_WARNING_OPTIONS})
endif()
function(zz_use_test_flags target)
  target_compile_options(${target} PRIVATE ${ZZ_TEST_COMPILE_OPTIONS})
  if(TARGET zz_test_support AND NOT target STREQUAL "zz_test_support")
    target_precompile_headers(${target} REUSE_FROM zz_test_support)
  endif()
endfunction()

# Support sources that many test programs or benchmarks list, or that do the tests' heavy
# computing (searching sounds in a mix, pictures in a frame): each is compiled once, with the
# engine's optimisation (without debug information), into an object library of its own, which
# every program listing it links instead. The library is made for the first program that lists
# it, with that program's dependencies.
set(ZZ_SHARED_SUPPORT_SOURCES
  tests/source/talmor/core/CloudStandIn.cpp
  tests/source/talmor/identity/IdentityStandIn.cpp
  tests/integration/PlayerRunSupport.cpp
  tests/integration/ClipSearch.cpp
  tests/game/core/contraption/ContraptionTestSupport.cpp
  bench/GameBenchSupport.cpp)
function(zz_take_shared_sources kind sources_var libs_var)
  set(kept "")
  set(libs "")
  foreach(src ${${sources_var}})
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH rel "${ZZ_ROOT}" "${path}")
    list(FIND ZZ_SHARED_SUPPORT_SOURCES "${rel}" index)
    if(index LESS 0)
      list(APPEND kept "${src}")
      continue()
    endif()
    get_filename_component(stem "${rel}" NAME_WE)
    string(TOLOWER "zz_shared_${kind}_${stem}" lib)
    if(NOT TARGET ${lib})
      add_library(${lib} OBJECT "${path}")
      zz_apply_flags(${lib})
      if(kind STREQUAL "test")
        zz_drop_debug_info(${lib})
        target_compile_options(${lib} PRIVATE ${ZZ_TEST_WARNING_OPTIONS})
        target_link_libraries(${lib} PRIVATE ${ARGN} zz_test_support GTest::gmock)
      else()
        zz_drop_debug_info(${lib})
        target_link_libraries(${lib} PRIVATE ${ARGN} benchmark::benchmark)
      endif()
    endif()
    list(APPEND libs ${lib})
  endforeach()
  set(${sources_var} ${kept} PARENT_SCOPE)
  set(${libs_var} ${libs} PARENT_SCOPE)
endfunction()

# Test programs are unity-batched in larger batches than the engine: most of a test file's
# compile time goes to the engine and GoogleTest headers it reads, which a batch reads once.
set(ZZ_TEST_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per unity batch of a test program")

# A test's time-out only catches a hang: its own figure (what it needs on an idle machine, with
# room) times this scale, so that a busy or 2-core machine never reaches it.
set(ZZ_TEST_TIMEOUT_SCALE 4 CACHE STRING "Factor on every test's time-out")

# zz_add_test(NAME n SOURCES ... [DEPS ...] [LABELS ...] [TIMEOUT s] [COST s])
# One GoogleTest executable; tests are discovered before the run, not at build.
# COST, the seconds its longest tests take on an idle machine, starts its tests first in a run
# without CTest's own times (a fresh build), so that they do not end the run alone.
function(zz_add_test)
  cmake_parse_arguments(A "" "NAME;TIMEOUT;COST" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ZZ_BUILD_TESTS)
    return()
  endif()
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${ZZ_TEST_TIMEOUT_SCALE}")
  zz_take_shared_sources(test A_SOURCES shared ${A_DEPS})
  add_executable(${A_NAME} ${A_SOURCES})
  set_target_properties(${A_NAME} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ZZ_TEST_UNITY_BATCH_SIZE})
  zz_apply_flags(${A_NAME})
  zz_use_test_flags(${A_NAME})
  target_link_libraries(${A_NAME} PRIVATE ${shared} ${A_DEPS} zz_test_support GTest::gmock)
  zz_use_test_link_flags(${A_NAME})
  set_property(GLOBAL APPEND PROPERTY ZZ_PROGRAMS ${A_NAME})
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  set(properties TIMEOUT ${A_TIMEOUT})
  if(A_COST)
    list(APPEND properties COST ${A_COST})
  endif()
  gtest_discover_tests(${A_NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    PROPERTIES ${properties})
  # Lists (labels, environment) do not survive the discovery arguments: set them after.
  set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_labels.cmake")
  file(WRITE "${labels_file}"
    "if(${A_NAME}_TESTS)\n"
    "  set_tests_properties(\${${A_NAME}_TESTS} PROPERTIES LABELS \"${A_LABELS}\"\n"
    "    ENVIRONMENT \"ZZ_SOURCE_DIR=${ZZ_ROOT};ZZ_BUILD_DIR=${CMAKE_BINARY_DIR}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
endfunction()

# zz_add_benchmark(NAME n SOURCES ... [DEPS ...] [SMOKE_FILTER regex]); built, and run once by
# CTest (bench.<n>, label "bench") with the shortest minimum time, which passes when the
# program exits 0 and reports no error; a program whose shortest run is slow names its
# cheapest cases in SMOKE_FILTER. Speed is never judged there.
function(zz_add_benchmark)
  cmake_parse_arguments(A "" "NAME;SMOKE_FILTER" "SOURCES;DEPS" ${ARGN})
  if(NOT ZZ_BUILD_BENCHMARKS)
    return()
  endif()
  zz_take_shared_sources(bench A_SOURCES shared ${A_DEPS})
  add_executable(${A_NAME} ${A_SOURCES})
  zz_apply_flags(${A_NAME})
  target_link_libraries(${A_NAME} PRIVATE ${shared} ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  zz_drop_debug_info(${A_NAME})
  if(TARGET zz_bench_headers)
    target_compile_options(${A_NAME} PRIVATE ${ZZ_TEST_WARNING_OPTIONS})
    target_precompile_headers(${A_NAME} REUSE_FROM zz_bench_headers)
  endif()
  zz_use_test_link_flags(${A_NAME})
  set_property(GLOBAL APPEND PROPERTY ZZ_PROGRAMS ${A_NAME})
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  if(ZZ_BUILD_TESTS)
    add_test(NAME bench.${A_NAME}
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${A_NAME}> "-DFILTER=${A_SMOKE_FILTER}"
                     -DTEMP=${CMAKE_BINARY_DIR}/Testing/bench/${A_NAME} -P ${ZZ_ROOT}/bench/support/RunOnce.cmake
             WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
    math(EXPR timeout "300 * ${ZZ_TEST_TIMEOUT_SCALE}")
    set_tests_properties(bench.${A_NAME} PROPERTIES LABELS bench TIMEOUT ${timeout}
                         SKIP_REGULAR_EXPRESSION "bench skipped: no rendering context")
  endif()
endfunction()

# Call once at the end: every program gets the objects registered above.
# The targets with their folders, sources and what they link, for the include check
# (tools/IncludeCheck): called at the end of the top directory, before the unity batches
# replace the sources.
function(zz_write_include_layers path)
  get_property(libraries GLOBAL PROPERTY ZZ_LIBRARIES)
  get_property(programs GLOBAL PROPERTY ZZ_PROGRAMS)
  set(text "")
  set(queue ${libraries} ${programs})
  set(listed ${queue})
  while(queue)
    list(POP_FRONT queue t)
    get_target_property(type ${t} TYPE)
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    get_target_property(links ${t} LINK_LIBRARIES)
    string(APPEND text "target ${t} ${type} ${dir}\n")
    foreach(s ${sources})
      if(NOT s MATCHES "\\$<")
        get_filename_component(abs "${s}" ABSOLUTE BASE_DIR "${dir}")
        string(APPEND text "source ${abs}\n")
      endif()
    endforeach()
    if(links)
      foreach(l ${links})
        if(TARGET ${l})
          get_target_property(imported ${l} IMPORTED)
          if(NOT imported)
            string(APPEND text "link ${l}\n")
            # Support libraries of the tests and objects are listed too, for what they link.
            if(NOT l IN_LIST listed)
              list(APPEND listed ${l})
              list(APPEND queue ${l})
            endif()
          endif()
        endif()
      endforeach()
    endif()
  endwhile()
  file(CONFIGURE OUTPUT "${path}" CONTENT "${text}" @ONLY)
endfunction()

function(zz_finish_programs)
  get_property(progs GLOBAL PROPERTY ZZ_PROGRAMS)
  foreach(p ${progs})
    zz_link_program_objects(${p})
  endforeach()
endfunction()

# The start-up list of engine classes (RegisterAllClasses) is generated from what
# each library declares here, so adding a class library never edits a central list:
#   zz_register_engine_classes(FUNCTION RegisterPhysicsClasses)
# in the library's CMakeLists.txt, after its zz_add_library. The top level generates
# the list once every area is added.
function(zz_register_engine_classes)
  cmake_parse_arguments(A "" "FUNCTION;TARGET" "" ${ARGN})
  if(NOT A_TARGET)
    zz_target_name_for_dir(A_TARGET "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set_property(GLOBAL APPEND PROPERTY ZZ_ENGINE_CLASS_REGISTRATIONS "${A_TARGET}:${A_FUNCTION}")
endfunction()

function(zz_generate_register_all_classes)
  get_property(entries GLOBAL PROPERTY ZZ_ENGINE_CLASS_REGISTRATIONS)
  set(declarations "")
  set(calls "")
  set(libraries "")
  foreach(entry ${entries})
    string(REPLACE ":" ";" fields "${entry}")
    list(GET fields 0 library)
    list(GET fields 1 function)
    string(APPEND declarations "void ${function}();\n")
    string(APPEND calls "    ${function}();\n")
    list(APPEND libraries ${library})
  endforeach()
  set(source "${ZZ_GENERATED_DIR}/RegisterAllClasses.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT
"// Generated by cmake/Zozez.cmake: each library's class registration.
#include \"Runtime/BaseClasses/RegisterAllClasses.h\"

@declarations@
void RegisterAllClasses()
{
@calls@}
" @ONLY)
  add_library(zz_register_all_classes STATIC "${source}")
  zz_apply_flags(zz_register_all_classes)
  list(REMOVE_DUPLICATES libraries)
  target_link_libraries(zz_register_all_classes PUBLIC ${libraries})
endfunction()


# zz_add_proto_library(NAME n PROTOS a.proto ...)
# Compiles .proto files with Debian's protoc at build time into the build tree
# (generated/<dir>/a.pb.h) and makes a static library on protobuf-lite. The
# files must say `option optimize_for = LITE_RUNTIME;`. Generated code is built
# without our warning flags; include it as "<dir>/a.pb.h".
function(zz_add_proto_library)
  cmake_parse_arguments(A "" "NAME" "PROTOS" ${ARGN})
  find_program(ZZ_PROTOC protoc REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZZ_PROTOBUF_LITE REQUIRED IMPORTED_TARGET protobuf-lite)
  file(RELATIVE_PATH rel "${ZZ_ROOT}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(out_dir "${ZZ_GENERATED_DIR}/${rel}")
  file(MAKE_DIRECTORY "${out_dir}")
  set(sources "")
  foreach(proto ${A_PROTOS})
    get_filename_component(base "${proto}" NAME_WE)
    set(src "${out_dir}/${base}.pb.cc")
    set(hdr "${out_dir}/${base}.pb.h")
    add_custom_command(
      OUTPUT "${src}" "${hdr}"
      COMMAND "${ZZ_PROTOC}" "--proto_path=${CMAKE_CURRENT_SOURCE_DIR}"
              "--cpp_out=${out_dir}" "${CMAKE_CURRENT_SOURCE_DIR}/${proto}"
      DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${proto}"
      COMMENT "protoc ${rel}/${proto}"
      VERBATIM)
    list(APPEND sources "${src}")
  endforeach()
  add_library(${A_NAME} STATIC ${sources})
  set_target_properties(${A_NAME} PROPERTIES UNITY_BUILD OFF)
  target_include_directories(${A_NAME} PUBLIC "${ZZ_GENERATED_DIR}")
  target_link_libraries(${A_NAME} PUBLIC PkgConfig::ZZ_PROTOBUF_LITE)
endfunction()
