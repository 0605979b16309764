# The server's lookups on a library on PostgreSQL against a bare libpq prepared point query on
# the same table (same run): bench_postgres. Needs a server: scripts/with-postgres.sh runs it.
add_executable(bench_postgres ${CMAKE_CURRENT_LIST_DIR}/PostgresBench.cpp)
target_link_libraries(bench_postgres PRIVATE zelbrin_server zelbrin_library PkgConfig::LIBPQ benchmark::benchmark
                                             zelbrin_warnings)
target_compile_definitions(bench_postgres PRIVATE ZELBRIN_BINARY_DIR="${PROJECT_BINARY_DIR}"
                                                  ZELBRIN_STAGE_DIR="${ZELBRIN_STAGE_DIR}")
if(TARGET zelbrin_starter_data)
  add_dependencies(bench_postgres zelbrin_starter_data)
endif()
