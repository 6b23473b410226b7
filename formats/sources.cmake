# The codecs: JPEG and PNG adapters.
list(APPEND PS_CORE_SOURCES formats/jpeg_io.cpp formats/png_io.cpp)
