# The codecs: JPEG and PNG adapters, the Exif orientation.
list(APPEND PS_CORE_SOURCES formats/exif.cpp formats/jpeg_io.cpp formats/png_io.cpp)
