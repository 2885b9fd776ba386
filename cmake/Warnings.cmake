# Every target of ours compiles clean under these; a new warning is a fault to mend, not to silence.
add_library(marvane_warnings INTERFACE)
target_compile_options(marvane_warnings INTERFACE -Wall -Wextra -Wpedantic
                       $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
if(DEFINED ENV{CI})
  target_compile_options(marvane_warnings INTERFACE -Werror)
endif()
