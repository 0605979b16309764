# The server's lookups against a bare SQLite program written in the benchmark: bench_lookup.
# It loads libzelbrin32.so as hosts do; the platform layer only writes the registry entry.
find_package(SQLite3 REQUIRED)
add_executable(bench_lookup ${CMAKE_CURRENT_LIST_DIR}/LookupBench.cpp)
target_link_libraries(bench_lookup PRIVATE zelbrin_platform SQLite::SQLite3 ${CMAKE_DL_LIBS} zelbrin_warnings)
target_include_directories(bench_lookup PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(bench_lookup PRIVATE ZELBRIN_BINARY_DIR="${PROJECT_BINARY_DIR}"
                                                ZELBRIN_STAGE_DIR="${ZELBRIN_STAGE_DIR}"
                                                ZELBRIN32_PATH="$<TARGET_FILE:zelbrin32>")
add_dependencies(bench_lookup zelbrin32)
if(TARGET zelbrin_starter_data)
  add_dependencies(bench_lookup zelbrin_starter_data)
endif()
# A smoke run for the test suite: the starter libraries, few keys, one repetition; it checks that
# the baseline and the server answer alike (times are printed, never judged).
add_test(NAME bench_lookup_smoke COMMAND bench_lookup --smoke)
set_tests_properties(bench_lookup_smoke PROPERTIES ENVIRONMENT "ZELBRIN_BENCH_DIR=${PROJECT_BINARY_DIR}/bench-smoke")
