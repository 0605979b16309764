# The server's lookups against their baselines (same run): bench_server.
add_executable(bench_server ${CMAKE_CURRENT_LIST_DIR}/ServerBench.cpp)
target_link_libraries(bench_server PRIVATE zelbrin_server zelbrin_library benchmark::benchmark zelbrin_warnings)
target_compile_definitions(bench_server PRIVATE ZELBRIN_BINARY_DIR="${PROJECT_BINARY_DIR}"
                                                ZELBRIN_STAGE_DIR="${ZELBRIN_STAGE_DIR}")
if(TARGET zelbrin_starter_data)
  add_dependencies(bench_server zelbrin_starter_data)
endif()
