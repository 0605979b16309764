# The table encodings against a plain copy of the same values (same run): bench_sflib.
add_executable(bench_sflib ${CMAKE_CURRENT_LIST_DIR}/SFLibBench.cpp)
target_link_libraries(bench_sflib PRIVATE zelbrin_library benchmark::benchmark zelbrin_warnings)
