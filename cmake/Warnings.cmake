# Warnings are on everywhere and must stay clean.
add_library(zelbrin_warnings INTERFACE)
target_compile_options(zelbrin_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
option(ZELBRIN_WERROR "Treat warnings as errors" ON)
if(ZELBRIN_WERROR)
  target_compile_options(zelbrin_warnings INTERFACE -Werror)
endif()
