# Linking the test programs with their debug information is a large share of a build's time; lld
# does it several times faster than the default linker, so it is used wherever the compiler takes it.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" MARVANE_HAS_LLD)
if(MARVANE_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()
