# The installed layout (Debian's: /usr/bin, /usr/libexec/quarnel, /usr/share/quarnel)
# and the names the desktop knows Quarnel by. The programs find their helper and
# the pristine settings relative to their own folder, so an install under any
# prefix or DESTDIR works as it is.
include(GNUInstallDirs)
set(QUARNEL_INSTALL_HELPERDIR ${CMAKE_INSTALL_LIBEXECDIR}/quarnel)
set(QUARNEL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quarnel)

file(RELATIVE_PATH QUARNEL_HELPER_FROM_PROGRAM
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quarnel)
set(QUARNEL_HELPER_FROM_PROGRAM "${QUARNEL_HELPER_FROM_PROGRAM}/")
file(RELATIVE_PATH QUARNEL_PRISTINE_FROM_PROGRAM
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/quarnel/master.db3)

# The desktop file, the icon and the AppStream component share this name.
set(QUARNEL_APP_ID org.quarnel.Quarnel)
set(QUARNEL_PACKAGE_CONTACT
    "Quarnel maintainers <maintainers@users.noreply.c-seed-cc97b16c.example>"
    CACHE STRING "Maintainer of the Debian package")
set(QUARNEL_PACKAGE_RELEASE 1)
