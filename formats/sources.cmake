# The file formats are built by two groups of files: the JPEG/PNG adapters
# (adapters.cmake) and the loader with the plug-in host (host.cmake).
foreach(part adapters host)
  if(EXISTS ${CMAKE_SOURCE_DIR}/formats/${part}.cmake)
    include(${CMAKE_SOURCE_DIR}/formats/${part}.cmake)
  endif()
endforeach()
