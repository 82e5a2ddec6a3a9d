# On Windows the program is one folder a user unpacks anywhere: tavrel.exe, its mover
# tavrel-cmd.exe, the languages and the guide beside it, the licence texts in `licences`,
# with the DLLs and plugins that WindowsProgramFolder.cmake puts there.
install(TARGETS tavrel tavrel-cmd RUNTIME DESTINATION .)
file(GLOB tavrel_languages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/localisation/lang/*.ini)
install(FILES ${tavrel_languages} ${PROJECT_SOURCE_DIR}/resources/guide.html DESTINATION .)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsLicences.cmake)

# cpack -G ZIP in the build folder makes tavrel-<version>-win64.zip, whose one top folder
# is the program folder.
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VENDOR "Tavrel developers")
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

# `cmake --build <build> --target installer` makes tavrel-<version>-win64.msi beside the zip:
# the installer for one user, without administrator rights (packaging/tavrel.wxs.in), made
# with wixl from Debian's msitools out of the program folder as it installs.
find_program(TAVREL_WIXL wixl)
if(TAVREL_WIXL)
    set(tavrel_installer_stage ${CMAKE_BINARY_DIR}/installer/Tavrel)
    add_custom_target(installer
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${tavrel_installer_stage}
        COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${tavrel_installer_stage}
        COMMAND ${CMAKE_COMMAND} -DSTAGE=${tavrel_installer_stage}
                -DMSI=${CMAKE_BINARY_DIR}/tavrel-${PROJECT_VERSION}-win64.msi
                -DVERSION=${PROJECT_VERSION} -DWIXL=${TAVREL_WIXL} -DSOURCES=${PROJECT_SOURCE_DIR}
                -P ${PROJECT_SOURCE_DIR}/cmake/MakeWindowsInstaller.cmake
        VERBATIM)
    add_dependencies(installer tavrel tavrel-cmd)
endif()
