# cpack -G DEB in the build folder makes the Debian package; its run-time dependencies are
# worked out from the binaries.
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VENDOR "The Tavrel developers")
# The project has no mailbox yet: the reserved .invalid domain (RFC 6761) names the
# project without pointing at anybody else's host.
set(CPACK_PACKAGE_CONTACT "The Tavrel developers <developers@tavrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${TAVREL_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${TAVREL_DESCRIPTION_FILE})
set(CPACK_PACKAGE_INSTALL_DIRECTORY tavrel)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, xdg-utils")
# Qt's own texts (the folder browser, key names) in the language chosen; English without.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
