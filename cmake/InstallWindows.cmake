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
