# Warnings are on everywhere and must stay clean.
add_library(zelbrin_warnings INTERFACE)
target_compile_options(zelbrin_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
option(ZELBRIN_WERROR "Treat warnings as errors" ON)
if(ZELBRIN_WERROR)
  target_compile_options(zelbrin_warnings INTERFACE -Werror)
endif()
# GCC 12 at -O3 (Release) inlines deep enough into std::string and std::variant to report
# overlapping copies (-Wrestrict) and unset members (-Wmaybe-uninitialized) that cannot happen;
# the other build types keep both warnings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zelbrin_warnings INTERFACE
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Release>>:-Wno-restrict -Wno-maybe-uninitialized>)
endif()
