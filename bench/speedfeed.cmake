# Showing another table on the speed/feed tab against a bare read and decode of the row (same
# run): bench_speedfeed.
if(TARGET zelbrin_editor_app)
  add_executable(bench_speedfeed ${CMAKE_CURRENT_LIST_DIR}/SpeedFeedBench.cpp)
  target_link_libraries(bench_speedfeed PRIVATE zelbrin_editor_app SQLite::SQLite3 benchmark::benchmark
                                                zelbrin_warnings)
  target_compile_definitions(bench_speedfeed PRIVATE ZELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                     ZELBRIN_BINARY_DIR="${PROJECT_BINARY_DIR}")
endif()
