# Fails when a source includes a header from a folder above its own, or from another program.
#
# The layers, lowest first. A folder may include its own layer and those below it; platform/qt/
# belongs to the platform layer. A program's ui/ folder is its top layer; Tessmark's is ranked
# again by feature, so its windows have an order of their own and no two feature folders include
# each other.
set(layers
    platform
    common
    tessmark/drawing tessmark/render tessmark/commands tessmark/geometry tessmark/files
    tessmark/toolpath tessmark/machining tessmark/shell
    tessmark/ui/frame tessmark/ui/files tessmark/ui/geometry tessmark/ui/toolpath
    tessmark/ui/machining tessmark/ui/shell
    hollowmill/kernel hollowmill/clearing hollowmill/app hollowmill/ui
    shapebook shapebook/ui)

# The layer of a repository path: its name and rank in `layers`, its program in `program`.
function(layer_of path out_rank out_program)
  set(program "")
  if(path MATCHES "^(tessmark|hollowmill|shapebook)/")
    set(program ${CMAKE_MATCH_1})
  endif()
  if(path MATCHES "^platform/")
    set(layer platform)
  elseif(path MATCHES "^common/")
    set(layer common)
  elseif(path MATCHES "^tessmark/ui/([a-z]+)/")
    set(layer tessmark/ui/${CMAKE_MATCH_1})
  elseif(path MATCHES "/ui/")
    set(layer ${program}/ui)
  elseif(path MATCHES "^shapebook/")
    set(layer shapebook)
  elseif(path MATCHES "^([a-z]+/[a-z]+)/")
    set(layer ${CMAKE_MATCH_1})
  else()
    set(layer "")
  endif()
  list(FIND layers "${layer}" rank)
  set(${out_rank} ${rank} PARENT_SCOPE)
  set(${out_program} "${program}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/common/*.h ${SOURCE_DIR}/common/*.cpp
     ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
     ${SOURCE_DIR}/tessmark/*.h ${SOURCE_DIR}/tessmark/*.cpp
     ${SOURCE_DIR}/hollowmill/*.h ${SOURCE_DIR}/hollowmill/*.cpp
     ${SOURCE_DIR}/shapebook/*.h ${SOURCE_DIR}/shapebook/*.cpp)
set(offenders "")
foreach(f IN LISTS sources)
  layer_of(${f} rank program)
  if(rank EQUAL -1)
    list(APPEND offenders "${f}: its folder has no place in the layers")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"([^\"]+)\"")
      continue()
    endif()
    set(target ${CMAKE_MATCH_1})
    if(NOT target MATCHES "^(platform|common|tessmark|hollowmill|shapebook)/")
      continue()
    endif()
    layer_of(${target} target_rank target_program)
    if(target_rank EQUAL -1)
      list(APPEND offenders "${f} includes ${target}, whose folder has no place in the layers")
    elseif(target_program AND NOT target_program STREQUAL program)
      list(APPEND offenders "${f} includes ${target} from another program")
    elseif(target_rank GREATER rank)
      list(APPEND offenders "${f} includes ${target} from a higher layer")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
message(STATUS "Every include follows the layers")
