# Cross-compiling for Windows with the posix-thread mingw-w64 compilers; the
# toolchain file of each architecture sets PS_MINGW_ARCH and includes this.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${PS_MINGW_ARCH})
set(CMAKE_C_COMPILER ${PS_MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${PS_MINGW_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${PS_MINGW_ARCH}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PS_MINGW_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The cross-built libjpeg-turbo, libpng and GoogleTest (scripts/setup).
if(PS_DEPS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${PS_DEPS_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${PS_DEPS_PREFIX})
endif()
set(ZLIB_USE_STATIC_LIBS ON)
set(ZLIB_LIBRARY /usr/${PS_MINGW_ARCH}-w64-mingw32/lib/libz.a CACHE FILEPATH "static zlib")
set(ZLIB_INCLUDE_DIR /usr/${PS_MINGW_ARCH}-w64-mingw32/include CACHE PATH "zlib headers")
