# Installation and the Debian package: the program and its Kermit wrapper in
# bin/, the default PLOTIX.opt and plotix.ini in share/plotix/, the desktop
# entry, the icon (drawn by PLOTIX itself) and the manual pages.
#
#   cmake --install build --prefix ~/.local      (or /usr/local, the default)
#   (cd build && cpack -G DEB)                   (plotix_VERSION_ARCH.deb)
#
# The program finds share/plotix/ relative to its own bin/, and so does the
# wrapper: keep the default bin and share directories.
include(GNUInstallDirs)

install(TARGETS plotix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS tools/plotix-kermit DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window, when it is a module the program loads (<exe dir>/../lib/plotix/).
if(TARGET plotix_window)
  if(NOT DEFINED PLOTIX_WINDOW_MODULE_INSTALL_DIR)
    set(PLOTIX_WINDOW_MODULE_INSTALL_DIR lib/plotix)
  endif()
  install(TARGETS plotix_window LIBRARY DESTINATION ${PLOTIX_WINDOW_MODULE_INSTALL_DIR})
endif()

# The icon: PLOTIX renders packaging/icon.48, whose frame spans calculator
# columns 34 to 95; the square of columns 33 to 96 (all 64 rows) is cut out,
# at scale 1 (128 x 128) and 2 (256 x 256).
add_executable(png_crop tools/png_crop.cpp)
target_compile_options(png_crop PRIVATE ${PLOTIX_WARNINGS})
target_link_libraries(png_crop PRIVATE PNG::PNG)
set(PLOTIX_ICON_DRAWING ${CMAKE_SOURCE_DIR}/packaging/icon.48)
set(PLOTIX_ICONS)
foreach(scale 1 2)
  math(EXPR size "128 * ${scale}")
  math(EXPR left "2 * 33 * ${scale}")  # a calculator pixel is 2 x 2 screen pixels
  set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
  add_custom_command(
    OUTPUT ${dir}/plotix.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND plotix --render ${PLOTIX_ICON_DRAWING} ${dir}/canvas.png --scale ${scale}
    COMMAND png_crop ${dir}/canvas.png ${dir}/plotix.png ${left} 0 ${size} ${size}
    DEPENDS plotix png_crop ${PLOTIX_ICON_DRAWING}
    COMMENT "Drawing the ${size} x ${size} icon")
  list(APPEND PLOTIX_ICONS ${dir}/plotix.png)
  install(FILES ${dir}/plotix.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual pages, compressed as Debian wants them.
find_program(PLOTIX_GZIP gzip)
set(PLOTIX_MANUALS)
foreach(page plotix plotix-kermit)
  set(source ${CMAKE_SOURCE_DIR}/packaging/${page}.1)
  if(PLOTIX_GZIP)
    set(manual ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(
      OUTPUT ${manual}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${PLOTIX_GZIP} -9n -c ${source} > ${manual}
      DEPENDS ${source}
      COMMENT "Compressing the manual page ${page}.1")
  else()
    set(manual ${source})
  endif()
  list(APPEND PLOTIX_MANUALS ${manual})
  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(plotix_install_files ALL DEPENDS ${PLOTIX_ICONS} ${PLOTIX_MANUALS})

install(FILES packaging/plotix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The copyright and licences, and the changelog (compressed, as Debian wants it).
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(PLOTIX_GZIP)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND ${PLOTIX_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(plotix_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES packaging/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES run/plotix.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/plotix)

# The default PLOTIX.opt names the wrapper without a folder: PLOTIX finds it
# beside itself under any prefix.
install(FILES packaging/PLOTIX.opt DESTINATION ${CMAKE_INSTALL_DATADIR}/plotix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plotix)
set(CPACK_PACKAGE_VENDOR PLOTIX)
set(CPACK_PACKAGE_CONTACT "PLOTIX maintainers <plotix@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drawing editor for the HP 48SX calculator's display")
set(CPACK_PACKAGE_DESCRIPTION "PLOTIX draws dots, lines, arcs and notes on an enlarged replica of the
HP 48SX calculator's 131 x 64 display and saves the drawing as a User RPL
program that draws the same picture on the calculator. It sends drawings to
the calculator with C-Kermit. A Linux port of an MS-DOS editor.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Depends: dpkg-shlibdeps over the staged program and window module
# (packaging/deb_depends.cmake, which also keeps CPack from adding ldconfig
# calls that nothing needs).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/deb_depends.cmake)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ckermit)
include(CPack)
