# Where an installed tree keeps its parts (GNUInstallDirs), and the run paths that
# let it work from any prefix and when moved: the program finds the host library
# and the module relative to its own folder.
include(GNUInstallDirs)
set(BLENDCRAFT_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/blendcraft/modules)
set(BLENDCRAFT_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/blendcraft)
set(BLENDCRAFT_WEB_INSTALL_DIR ${CMAKE_INSTALL_DATAROOTDIR}/blendcraft/web)
file(RELATIVE_PATH BLENDCRAFT_LIB_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH BLENDCRAFT_MODULE_DIR_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${BLENDCRAFT_MODULE_INSTALL_DIR})
file(RELATIVE_PATH BLENDCRAFT_WEB_DIR_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${BLENDCRAFT_WEB_INSTALL_DIR})
file(RELATIVE_PATH BLENDCRAFT_LIB_FROM_MODULE_DIR /${BLENDCRAFT_MODULE_INSTALL_DIR} /${CMAKE_INSTALL_LIBDIR})
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
# Installing and packaging take what the build made and build nothing, so a
# package made while the tests run never relinks a program they are running.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
