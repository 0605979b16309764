# The global change over 100,000 tables against a bare loop on the same file (same run):
# bench_globalchange.
add_executable(bench_globalchange ${CMAKE_CURRENT_LIST_DIR}/GlobalChangeBench.cpp)
target_link_libraries(bench_globalchange PRIVATE zelbrin_library SQLite::SQLite3 benchmark::benchmark zelbrin_warnings)
target_compile_definitions(bench_globalchange PRIVATE ZELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                      ZELBRIN_BINARY_DIR="${PROJECT_BINARY_DIR}")
