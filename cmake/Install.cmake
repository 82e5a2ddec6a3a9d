# The installed program is one folder, <prefix>/lib/tavrel, laid out like the build's bin
# folder: the program, its move interpreter, the languages and the guide side by side, so
# the program finds them beside itself. <prefix>/bin/tavrel links to it; the program
# resolves the link to find its folder.
set(TAVREL_INSTALL_DIR lib/tavrel)

install(TARGETS tavrel tavrel-cmd RUNTIME DESTINATION ${TAVREL_INSTALL_DIR})
file(GLOB tavrel_languages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/localisation/lang/*.ini)
install(FILES ${tavrel_languages} ${PROJECT_SOURCE_DIR}/resources/guide.html
        DESTINATION ${TAVREL_INSTALL_DIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/resources/tavrel-launch DESTINATION ${TAVREL_INSTALL_DIR})

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ../${TAVREL_INSTALL_DIR}/tavrel ${CMAKE_BINARY_DIR}/install/tavrel SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/tavrel DESTINATION bin)

# The menu entry names the launcher by its full path, known only when installing.
install(CODE "
    set(TAVREL_INSTALL_FULL_DIR \"\${CMAKE_INSTALL_PREFIX}/${TAVREL_INSTALL_DIR}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/resources/tavrel.desktop.in\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/tavrel.desktop\" @ONLY)
")
foreach(size 48 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tavrel-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tavrel.png)
endforeach()

# cpack -G DEB in the build folder makes the Debian package; its run-time dependencies are
# worked out from the binaries.
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VENDOR "Tavrel developers")
set(CPACK_PACKAGE_CONTACT "Tavrel developers <tavrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Moves files on a timer")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tavrel)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, xdg-utils")
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
