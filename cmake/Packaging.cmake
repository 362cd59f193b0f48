# Installing and packaging the desktop app: `cmake --install` lays out the usual Debian tree
# (bin/rangebrush, libexec/rangebrush/rangebrush, share/rangebrush/resources, the desktop entry, icons, AppStream data, the
# manual and the doc folder) and `make package` turns it into build/rangebrush_VERSION_ARCH.deb
# with CPack's Debian generator. CPack packs the tree the normal build installs, so a package
# costs no second compile and writes nothing outside the build folder.
set(rb_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(rb_app_id org.rangebrush.RangeBrush)
include(GNUInstallDirs)

install(TARGETS rangebrush RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The full program the command hands its runs to, where the command looks for it (FullProgram).
install(TARGETS rangebrush_full RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/rangebrush)
install(FILES ${rb_pkg}/${rb_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${rb_pkg}/${rb_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(px 48 128 256 512)
  install(FILES ${rb_pkg}/icons/rangebrush-${px}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${px}x${px}/apps
    RENAME rangebrush.png)
endforeach()
install(FILES ${rb_pkg}/icons/rangebrush.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${rb_pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rangebrush)

# The manual and the changelog go in compressed, as Debian wants them (gzip -n: no name or time
# in the header, so the bytes depend only on the text).
find_program(RB_GZIP gzip REQUIRED)
set(rb_gz ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${rb_gz})
add_custom_command(OUTPUT ${rb_gz}/rangebrush.1.gz
  COMMAND ${RB_GZIP} -9nc ${rb_pkg}/rangebrush.1 > ${rb_gz}/rangebrush.1.gz
  DEPENDS ${rb_pkg}/rangebrush.1 VERBATIM)
add_custom_command(OUTPUT ${rb_gz}/changelog.gz
  COMMAND ${RB_GZIP} -9nc ${rb_pkg}/changelog > ${rb_gz}/changelog.gz
  DEPENDS ${rb_pkg}/changelog VERBATIM)
add_custom_target(rangebrush_docs ALL DEPENDS ${rb_gz}/rangebrush.1.gz ${rb_gz}/changelog.gz)
install(FILES ${rb_gz}/rangebrush.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${rb_gz}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rangebrush)

# The libraries the app opens while it runs are invisible to dpkg-shlibdeps, which reads only
# what a binary links. A program that is never installed links exactly those (their sonames are
# taken from the SharedLibrary::Open, LoadTable and LoadTableOnce calls in the engine's sources,
# so a newly opened library is picked up without a list to keep), and dpkg-shlibdeps reads it
# beside the app.
file(GLOB_RECURSE rb_engine_sources ${PROJECT_SOURCE_DIR}/engine/*.cpp)
set(rb_opened "")
foreach(src IN LISTS rb_engine_sources)
  file(STRINGS ${src} opens REGEX "SharedLibrary::(Open|LoadTable[A-Za-z]*<[^>]*>)\\(\\{\"[^\"]+\"")
  if(opens)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  endif()
  foreach(line IN LISTS opens)
    string(REGEX MATCH "SharedLibrary::(Open|LoadTable[A-Za-z]*<[^>]*>)\\(\\{\"([^\"]+)\"" _ "${line}")
    list(APPEND rb_opened ${CMAKE_MATCH_2})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES rb_opened)
list(SORT rb_opened)
add_executable(rangebrush_runtime_libraries ${rb_pkg}/RuntimeLibraries.cpp)
target_include_directories(rangebrush_runtime_libraries PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(rangebrush_runtime_libraries PRIVATE engine_sdl)
find_package(PkgConfig REQUIRED)
pkg_check_modules(RB_PACKAGE_PNG REQUIRED libpng)
target_include_directories(rangebrush_runtime_libraries PRIVATE ${RB_PACKAGE_PNG_INCLUDE_DIRS})
set(rb_opened_links "-Wl,--no-as-needed")
foreach(soname IN LISTS rb_opened)
  list(APPEND rb_opened_links "-l:${soname}")
endforeach()
target_link_libraries(rangebrush_runtime_libraries PRIVATE ${rb_opened_links})
rb_warnings(rangebrush_runtime_libraries)
set_target_properties(rangebrush_runtime_libraries PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rangebrush)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Range Brush developers <maintainers@rangebrush.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "paint poker pre-flop ranges on the hand chart")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://rangebrush.org/")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Range Brush is an editor for poker pre-flop ranges. The 169 starting hands
stand in the usual 13 x 13 chart; every hand and every suit combination holds
a mix of raise, call and fold. Pick a mix and the suits to paint, then press
and drag across the chart. Four range slots, undo and redo, English and
Japanese; every stroke is saved at once.
.
The same program reads and writes the slots from the command line (range
export, import, stats and render) in the weighted range notation other poker
tools use.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The labels are drawn in Noto Sans CJK JP, found through fontconfig when the window opens.
set(RB_PACKAGE_EXTRA_DEPENDS "fonts-noto-cjk")
set(RB_PACKAGE_SHLIBDEPS_DIR ${CMAKE_BINARY_DIR}/packaging/shlibdeps)
set(RB_PACKAGE_BINARIES
  "$<TARGET_FILE:rangebrush>;$<TARGET_FILE:rangebrush_full>;$<TARGET_FILE:rangebrush_runtime_libraries>")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake
  CONTENT "set(RB_PACKAGE_BINARIES \"${RB_PACKAGE_BINARIES}\")
set(RB_PACKAGE_SHLIBDEPS_DIR \"${RB_PACKAGE_SHLIBDEPS_DIR}\")
set(RB_PACKAGE_EXTRA_DEPENDS \"${RB_PACKAGE_EXTRA_DEPENDS}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/PackageDepends.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake)
include(CPack)

# The package built, listed, validated, linted and run from an unpacked root (a sanitised build
# is not packaged).
if(RB_TESTS AND NOT RB_SANITIZE)
  add_test(NAME test_package COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(test_package PROPERTIES TIMEOUT 300 LABELS package)
endif()
