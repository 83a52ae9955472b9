# kv_library(<name> [DEPS <targets>...])
#   A static library of every .cpp in the calling folder; the repository root is the include root,
#   so headers are included as "platform/format_settings.h", "mysql/sql/tokenizer.h", ...
function(kv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# kv_test(<name> [DEPS <targets>...] [SOURCES <files>...])
#   A GoogleTest program of every .cpp in the calling folder (or the given SOURCES); each test case is
#   registered with ctest. Tests find fixtures through KV_FIXTURES and the test server through the
#   KV_TEST_* environment variables that scripts/test.sh sets.
function(kv_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KV_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  # Timeouts only end a test that hangs: a loaded machine (three times its cores busy) runs a test of
  # a minute unloaded in several.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 300 PROPERTIES TIMEOUT 1200)
endfunction()

# kv_fuzzer(<name> SOURCE <file> DEPS <targets>...)
#   A libFuzzer target (only with KV_BUILD_FUZZERS); scripts/fuzz.sh builds and runs them.
function(kv_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
  if(NOT KV_BUILD_FUZZERS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
