# cpack -G DEB: a Debian package of what cmake --install puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnel)
set(CPACK_PACKAGE_VENDOR "Quarnel maintainers")
set(CPACK_PACKAGE_CONTACT ${QUARNEL_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk cataloguer for drives, discs and folders")
set(CPACK_PACKAGE_DESCRIPTION
    "Quarnel walks a drive or a folder into a catalog (one SQLite file), with a
description and a thumbnail for each file it knows, and lets you browse, search
and export the catalogs without the original media. The package holds the
desktop program and quarnel-cli, its command-line front end.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUARNEL_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time for pictures and movies, not linked (describers/TalFreeImageLibrary,
# TalFfmpegLibrary).
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${QUARNEL_DECODER_PACKAGES})
# Loaded at run time for audio and video descriptions, not linked.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libmediainfo0v5)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
