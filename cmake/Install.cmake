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

# The menu entry and the user unit name the launcher by its full path, known only when
# installing. The unit is installed, never enabled: each user turns it on.
install(CODE "
    set(TAVREL_INSTALL_FULL_DIR \"\${CMAKE_INSTALL_PREFIX}/${TAVREL_INSTALL_DIR}\")
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/resources/tavrel.desktop.in\"
        \"\${root}/share/applications/tavrel.desktop\" @ONLY)
    configure_file(\"${PROJECT_SOURCE_DIR}/resources/tavrel.service.in\"
        \"\${root}/lib/systemd/user/tavrel.service\" @ONLY)
")
foreach(size 48 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tavrel-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tavrel.png)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/Documents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake)
