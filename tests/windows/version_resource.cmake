# Checks that a Windows program carries its version resource with the
# project's version as the product version.
#   cmake -DPROGRAM=... -DVERSION=... -P version_resource.cmake
file(STRINGS ${PROGRAM} texts ENCODING UTF-16LE)
list(FIND texts "ProductVersion" at)
if(at LESS 0)
  message(FATAL_ERROR "${PROGRAM} has no version resource")
endif()
math(EXPR at "${at} + 1")
list(GET texts ${at} product_version)
if(NOT product_version STREQUAL VERSION)
  message(FATAL_ERROR "${PROGRAM}: product version ${product_version}, expected ${VERSION}")
endif()
message(STATUS "${PROGRAM}: version ${product_version}")
