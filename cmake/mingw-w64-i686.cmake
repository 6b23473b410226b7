# Cross-compiling for 32-bit Windows.
set(PS_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# SSE2 as the floor (every processor Windows 8 and later runs on has it): the
# pixel loops' SSE2 level is their baseline, and doubles are computed in SSE
# registers, not in the x87 unit's wider ones, so the 32-bit program gives
# the same bytes as the 64-bit one.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
