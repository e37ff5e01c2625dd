# Installing the programs and the Debian package (cpack -G DEB in a build
# folder gives koral_<version>_amd64.deb).
#
# The programs find their translation, manual and each other beside
# themselves, so an installation keeps that layout in one private folder,
# /usr/lib/koral, with links to the programs in /usr/bin. That folder is not
# the user's to write: the programs then keep their settings in the user's
# configuration folder (~/.config/koral).

include(GNUInstallDirs)

set(KORAL_INSTALL_PROGRAM_DIR lib/koral)
set(KORAL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KORAL_STAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${KORAL_STAGE_DIR}/bin)

# The package carries the version the programs report (--version, about box).
file(STRINGS ${PROJECT_SOURCE_DIR}/src/app/ProgramInfo.h koral_version_lines REGEX "kVersion(Major|Minor) = ")
string(REGEX REPLACE ".*kVersionMajor = ([0-9]+).*" "\\1" koral_version_major "${koral_version_lines}")
string(REGEX REPLACE ".*kVersionMinor = ([0-9]+).*" "\\1" koral_version_minor "${koral_version_lines}")
if(koral_version_minor LESS 10)
  set(koral_version_minor "0${koral_version_minor}")
endif()
set(KORAL_PACKAGE_VERSION "${koral_version_major}.${koral_version_minor}")

# The programs that exist in this build, each with a link in bin/.
foreach(program koral koral-panel-sim koral-trd koral-dde koral-cli trendo)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${KORAL_INSTALL_PROGRAM_DIR})
    file(CREATE_LINK ../${KORAL_INSTALL_PROGRAM_DIR}/${program} ${KORAL_STAGE_DIR}/bin/${program} SYMBOLIC)
    install(FILES ${KORAL_STAGE_DIR}/bin/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(EXISTS ${KORAL_PACKAGING_DIR}/man/${program}.1)
      set(man_page ${KORAL_STAGE_DIR}/man/${program}.1.gz)
      add_custom_command(
        OUTPUT ${man_page}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KORAL_STAGE_DIR}/man
        COMMAND gzip -9n -c ${KORAL_PACKAGING_DIR}/man/${program}.1 > ${man_page}
        DEPENDS ${KORAL_PACKAGING_DIR}/man/${program}.1)
      list(APPEND koral_packaging_outputs ${man_page})
      install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endif()
endforeach()

# The translation and the manual, beside the program as it looks for them.
if(TARGET koral)
  install(FILES ${KORAL_BIN_DIR}/koral_en.qm DESTINATION ${KORAL_INSTALL_PROGRAM_DIR} OPTIONAL)
  if(EXISTS ${PROJECT_SOURCE_DIR}/docs/manual)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/manual/ DESTINATION ${KORAL_INSTALL_PROGRAM_DIR})
  endif()
  install(FILES ${KORAL_PACKAGING_DIR}/koral.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
if(TARGET trendo)
  install(FILES ${KORAL_PACKAGING_DIR}/trendo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${KORAL_PACKAGING_DIR}/koral-trd.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

foreach(icon koral trendo)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${KORAL_PACKAGING_DIR}/icons/${size}x${size}/${icon}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${KORAL_PACKAGING_DIR}/icons/${icon}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()

# The panel's USB adapter for the desktop user and the group dialout.
install(FILES ${KORAL_PACKAGING_DIR}/udev/60-koral.rules DESTINATION lib/udev/rules.d)

# What Debian asks of every package's documentation folder.
set(koral_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/koral)
configure_file(${KORAL_PACKAGING_DIR}/changelog.in ${KORAL_STAGE_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${KORAL_STAGE_DIR}/changelog.gz
  COMMAND gzip -9n -c ${KORAL_STAGE_DIR}/changelog > ${KORAL_STAGE_DIR}/changelog.gz
  DEPENDS ${KORAL_STAGE_DIR}/changelog)
list(APPEND koral_packaging_outputs ${KORAL_STAGE_DIR}/changelog.gz)
install(FILES ${KORAL_STAGE_DIR}/changelog.gz ${KORAL_PACKAGING_DIR}/copyright DESTINATION ${koral_doc_dir})
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/koral-cli.service)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/koral-cli.service DESTINATION ${koral_doc_dir}/examples)
endif()

add_custom_target(koral_packaging_files ALL DEPENDS ${koral_packaging_outputs})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME koral)
set(CPACK_PACKAGE_VERSION ${KORAL_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR Metrona)
set(CPACK_PACKAGE_CONTACT "Metrona <koral@metrona.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop companion of the Koral measuring panel")
set(CPACK_PACKAGE_DESCRIPTION
    "Polls the Koral panel (temperature, humidity, pressure, data logger) over\n"
    "a serial port or an FTDI USB link, shows its live values, records them,\n"
    "downloads the logger memory and reads and writes the panel's settings.\n"
    "With koral-cli for machines without a screen, trendo for charts and a\n"
    "virtual panel for trying it out.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
