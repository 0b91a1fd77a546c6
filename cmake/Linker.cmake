# lld links the large test and benchmark programs several times faster than
# the default linker, with the same result; it is used when installed
# (scripts/install-deps.sh installs it). -DZV_LLD=OFF keeps the default linker.
option(ZV_LLD "Link with lld when it is installed" ON)
if(ZV_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ZV_HAVE_LLD)
  if(ZV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
