# Fails when a source outside ui/, platform/qt/, tests/ui, bench/ or fuzz/ includes a Qt header.
file(GLOB_RECURSE sources
     ${SOURCE_DIR}/common/*.h ${SOURCE_DIR}/common/*.cpp
     ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
     ${SOURCE_DIR}/tessmark/*.h ${SOURCE_DIR}/tessmark/*.cpp
     ${SOURCE_DIR}/hollowmill/*.h ${SOURCE_DIR}/hollowmill/*.cpp
     ${SOURCE_DIR}/shapebook/*.h ${SOURCE_DIR}/shapebook/*.cpp)
set(offenders "")
foreach(f IN LISTS sources)
  if(f MATCHES "/ui/" OR f MATCHES "/platform/qt/")
    continue()
  endif()
  file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q[A-Za-z]")
  if(hits)
    list(APPEND offenders ${f})
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Qt included outside ui/ and platform/qt/:\n  ${text}")
endif()
message(STATUS "No Qt includes outside ui/ and platform/qt/")
