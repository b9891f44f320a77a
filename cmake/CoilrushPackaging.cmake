# Installing the game like any desktop game, and its Debian package.
#
#   cmake --install build --prefix ~/.local      a tree under a prefix
#   cd build && cpack -G DEB                     coilrush_<version>_<arch>.deb
#
# The program finds its pictures and sounds at <its folder>/../share/coilrush/,
# so the installed tree works wherever it is put, and keeps the best score in
# the player's own data folder.

include(GNUInstallDirs)

# Debian puts games in /usr/games (policy 11.11; lintian rejects a package of
# section games without it), and /usr/games is on every Debian user's PATH.
# A prefix of one's own may want bin instead: -DCOILRUSH_INSTALL_GAMESDIR=bin.
set(COILRUSH_INSTALL_GAMESDIR "games" CACHE STRING
    "Folder under the prefix for the program (one level deep: the data is looked up at ../share)")
# Reverse-DNS name of the desktop entry and the AppStream component.
set(COILRUSH_APP_ID "io.github.coilrush.coilrush" CACHE STRING "Desktop and AppStream id")

if(COILRUSH_INSTALL_GAMESDIR MATCHES "/" OR NOT CMAKE_INSTALL_DATAROOTDIR STREQUAL "share")
  message(FATAL_ERROR "The game looks for its data at <program folder>/../share/coilrush: "
                      "COILRUSH_INSTALL_GAMESDIR must be one folder deep and "
                      "CMAKE_INSTALL_DATAROOTDIR must be 'share'")
endif()

set(COILRUSH_DATA_DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/coilrush)
set(COILRUSH_DOC_DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/coilrush)
set(COILRUSH_ICON_SIZES 16 24 32 48 64 128 256)
set(COILRUSH_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(COILRUSH_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
# Directories made along the way are world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

configure_file(${COILRUSH_PACKAGING_DIR}/coilrush.desktop.in
               ${COILRUSH_PACKAGING_OUT}/${COILRUSH_APP_ID}.desktop @ONLY)
configure_file(${COILRUSH_PACKAGING_DIR}/coilrush.metainfo.xml.in
               ${COILRUSH_PACKAGING_OUT}/${COILRUSH_APP_ID}.metainfo.xml @ONLY)

# Manual pages and Debian changelogs are shipped compressed, without a time
# stamp in the gzip header so that the package is the same on every build.
find_program(COILRUSH_GZIP gzip REQUIRED)
set(COILRUSH_COMPRESSED_FILES)
foreach(pair "coilrush.6;coilrush.6.gz" "changelog;changelog.gz")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${COILRUSH_PACKAGING_OUT}/${target}
    COMMAND ${COILRUSH_GZIP} -9 -n -c ${COILRUSH_PACKAGING_DIR}/${source}
            > ${COILRUSH_PACKAGING_OUT}/${target}
    DEPENDS ${COILRUSH_PACKAGING_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND COILRUSH_COMPRESSED_FILES ${COILRUSH_PACKAGING_OUT}/${target})
endforeach()
add_custom_target(coilrush_packaging_files ALL DEPENDS ${COILRUSH_COMPRESSED_FILES})
# ./run.sh builds only the game; its tree can still be installed as it is.
add_dependencies(coilrush coilrush_packaging_files)

# ---- What gets installed ----------------------------------------------------

# Installing and packaging build what they install and nothing else: not
# `all`, which holds the tests, the benchmarks and, on request, the site.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${PROJECT_BINARY_DIR}\"
                                      --target coilrush COMMAND_ERROR_IS_FATAL ANY)")
install(TARGETS coilrush RUNTIME DESTINATION ${COILRUSH_INSTALL_GAMESDIR})
# Relocations resolved and made read-only at start-up, as Debian builds its
# own programs.
target_link_options(coilrush PRIVATE LINKER:-z,relro,-z,now)

# The pictures and sounds the game loads, and the pictures of its window icon.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/
        DESTINATION ${COILRUSH_DATA_DESTINATION}
        PATTERN "icons" EXCLUDE)
foreach(size IN ITEMS 16 32 48 64 128)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/coilrush-${size}.png
          DESTINATION ${COILRUSH_DATA_DESTINATION}/icons)
endforeach()

foreach(size IN LISTS COILRUSH_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/coilrush-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
          RENAME coilrush.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/coilrush.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)

install(FILES ${COILRUSH_PACKAGING_OUT}/${COILRUSH_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${COILRUSH_PACKAGING_OUT}/${COILRUSH_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${COILRUSH_PACKAGING_OUT}/coilrush.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${COILRUSH_PACKAGING_DIR}/copyright ${COILRUSH_PACKAGING_OUT}/changelog.gz
        DESTINATION ${COILRUSH_DOC_DESTINATION})

# ---- The Debian package -----------------------------------------------------

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "coilrush")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Coilrush developers")
set(CPACK_PACKAGE_CONTACT "Coilrush developers <coilrush@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "snake game with fruit, skulls and four levels of speed")
# The long description, as dpkg shows it: lines of under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Coilrush is a desktop snake game. Steer the snake across the board with the"
  "arrow keys, eat apples, pineapples and watermelons for one, two and five"
  "points, and keep clear of the skulls that jump to a new place every four"
  "seconds. Running into a skull or into the snake's own body ends the game."
  ""
  "Four levels, picked from a menu with the mouse, grow faster and bring more"
  "skulls; a game climbs to the next level as its score grows. The best score"
  "is kept for each player and opens the later levels on the menu.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Depends is worked out by dpkg-shlibdeps from the libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
