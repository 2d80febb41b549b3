# Run by CPack once the package's files are staged (CPACK_PRE_BUILD_SCRIPTS):
# the package's Depends are what dpkg-shlibdeps finds for its programs and
# the window module, each library once. CPack's own dependency scan is off
# because with it CPack also writes postinst and postrm scripts that call
# ldconfig for any shared object below usr/lib; the window module in
# usr/lib/plotix is no library of the loader's, so nothing needs ldconfig.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(elf_files)
foreach(file IN LISTS staged)
  if(NOT IS_SYMLINK "${file}")
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND elf_files "${file}")
    endif()
  endif()
endforeach()
set(work "${CPACK_TEMPORARY_DIRECTORY}/../plotix-shlibdeps")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps --ignore-missing-info -O ${elf_files}
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${work}")
if(NOT result EQUAL 0 OR NOT output MATCHES "shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}")
endif()
string(REGEX REPLACE "^.*shlibs:Depends=" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${output}")
# libvterm and libjpeg are opened when the first text screen is made and the
# first JPEG is read (src/console/vterm_calls.h, src/system/jpeg_calls.h): no
# program links them, so the scan cannot find them.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libvterm0, libjpeg62-turbo")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
