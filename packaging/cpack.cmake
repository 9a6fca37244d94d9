# make package: a .deb (configured with CMAKE_INSTALL_BINDIR=games, where Debian keeps games) whose dependencies come from the libraries the executable links, plus the
# fonts it draws with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephyrcraft)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "A one-button 3D casual game. Tap to start, time a tap on the
swinging arrow, slide down the ramp, get launched, hold to fire the jetpack,
land, and get paid coins for the distance. Between runs, coins buy upgrades
and distance milestones unlock gears and jetpacks.")
set(CPACK_PACKAGE_CONTACT "Zephyrcraft developers <developers@zephyrcraft.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-comfortaa, fonts-lato")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
