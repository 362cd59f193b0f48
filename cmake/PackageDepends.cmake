# Read by cpack (CPACK_PROJECT_CONFIG_FILE): the package's Depends, computed by one
# dpkg-shlibdeps run over the program and the list of the libraries it opens while it runs
# (Packaging.cmake), so that each library package appears once with the highest version any of
# them needs. CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS would read only the program.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(RB_DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
file(REMOVE_RECURSE ${RB_PACKAGE_SHLIBDEPS_DIR})
# dpkg-shlibdeps wants to run in a source tree; an empty control file is enough.
file(WRITE ${RB_PACKAGE_SHLIBDEPS_DIR}/debian/control "")
set(rb_args "")
foreach(binary IN LISTS RB_PACKAGE_BINARIES)
  list(APPEND rb_args "-e${binary}")
endforeach()
execute_process(COMMAND ${RB_DPKG_SHLIBDEPS} -O ${rb_args}
  WORKING_DIRECTORY ${RB_PACKAGE_SHLIBDEPS_DIR}
  OUTPUT_VARIABLE rb_out ERROR_VARIABLE rb_err RESULT_VARIABLE rb_rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rb_rc EQUAL 0 OR NOT rb_out MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps could not compute the package's dependencies:\n${rb_err}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" rb_depends "${rb_out}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${rb_depends}, ${RB_PACKAGE_EXTRA_DEPENDS}")
